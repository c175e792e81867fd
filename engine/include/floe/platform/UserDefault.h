#pragma once
// Persistent key-value settings: byte strings under string keys, kept in SQLite at
// <writable path>/UserDefault.sqlite. Reads come from memory and see every write at once;
// writes wait until flush(), which commits them all in one transaction, so a process killed at
// any moment leaves the store as it was after one flush or the next. Main-thread only.
//
// The database runs with a rollback journal and synchronous=FULL: a flush is on disk when it
// returns (even across a power cut), and at rest the store is one self-contained file that can be
// moved aside whole. The write volume (a few keys per flush) is too small for WAL to pay off.
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

struct sqlite3;

namespace floe {

class UserDefault {
 public:
  static UserDefault* getInstance();
  // Flushes and closes; the next getInstance() opens the store again.
  static void destroyInstance();
  // Closes the current store (flushing it) and makes the next getInstance() open this file;
  // "" goes back to the default location. For tests and for hosts that keep the file elsewhere.
  static void setFilePathForTests(const std::string& path);

  ~UserDefault();

  std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;
  void setStringForKey(const std::string& key, const std::string& value);

  // Typed values are stored as C-locale text ("12", "1.5", "true"); reading converts the text as
  // Value does, so a key written with one type can be read with another.
  int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
  void setIntegerForKey(const std::string& key, int value);
  bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
  void setBoolForKey(const std::string& key, bool value);
  float getFloatForKey(const std::string& key, float defaultValue = 0.f) const;
  void setFloatForKey(const std::string& key, float value);
  double getDoubleForKey(const std::string& key, double defaultValue = 0.0) const;
  void setDoubleForKey(const std::string& key, double value);

  bool hasKey(const std::string& key) const;
  void deleteValueForKey(const std::string& key);

  // Commits the pending writes; false (logged, writes kept for the next flush) on failure.
  bool flush();

  const std::string& getFilePath() const { return path_; }
  // False when the file could not be opened at all; the values then live in memory only.
  bool isPersistent() const { return db_ != nullptr; }

 private:
  explicit UserDefault(std::string path);
  void open();
  enum class OpenResult { OK, CORRUPT, UNAVAILABLE };
  OpenResult tryOpen(std::string& error);
  void closeDatabase();
  void moveAside();
  const std::string* find(const std::string& key) const;

  std::string path_;
  sqlite3* db_ = nullptr;
  std::unordered_map<std::string, std::string> values_;
  // Writes since the last flush; nullopt marks a deletion.
  std::unordered_map<std::string, std::optional<std::string>> pending_;
};

}  // namespace floe
