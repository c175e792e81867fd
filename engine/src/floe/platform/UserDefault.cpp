/*
 * Keeps string key-value settings in memory and saves them to an SQLite file. Opening loads every
 * row into values_, which answers all reads; setters change values_ at once and record the change
 * in pending_. flush writes pending_ in one transaction, and the destructor calls it before
 * closing the database. A file that proves unreadable is renamed and a new one started, and if no
 * database can be opened the settings still work in memory.
 */
#include "floe/platform/UserDefault.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdio>

#include "floe/base/Log.h"
#include "floe/base/Value.h"
#include "floe/platform/FileUtils.h"

namespace floe {
namespace {

// As a function-local static, the instance is also destroyed at normal program exit, which flushes
// pending changes.
std::unique_ptr<UserDefault>& instanceSlot() {
  static std::unique_ptr<UserDefault> instance;
  return instance;
}

std::string& pathOverride() {
  static std::string path;
  return path;
}

// lstat does not follow links, so a dangling symbolic link still counts as a name in use.
bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// Files SQLite keeps beside the database; they belong to it and move with it.
const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// Statement that finalizes itself.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  int rc = SQLITE_OK;
  Statement(sqlite3* db, const char* sql) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  // Finalizing null is a no-op, so a failed prepare needs no special case.
  ~Statement() { sqlite3_finalize(stmt); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
};

int exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

}  // namespace

UserDefault* UserDefault::getInstance() {
  std::unique_ptr<UserDefault>& slot = instanceSlot();
  if (!slot) {
    std::string path = pathOverride();
    if (path.empty()) path = FileUtils::getInstance()->getWritablePath() + "UserDefault.sqlite";
    slot.reset(new UserDefault(std::move(path)));
  }
  return slot.get();
}

void UserDefault::destroyInstance() { instanceSlot().reset(); }

void UserDefault::setFilePathForTests(const std::string& path) {
  // A live instance keeps the path it was built with; dropping it makes the next getInstance open
  // the new one.
  destroyInstance();
  pathOverride() = path;
}

UserDefault::UserDefault(std::string path) : path_(std::move(path)) { open(); }

UserDefault::~UserDefault() {
  flush();
  closeDatabase();
}

void UserDefault::closeDatabase() {
  if (db_) {
    // The v2 close tolerates statements not yet finalized: tryOpen can get here while its check or
    // select still exists, and SQLite frees the connection once they are gone.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

UserDefault::OpenResult UserDefault::tryOpen(std::string& error) {
  values_.clear();
  auto failed = [&](int rc) {
    // The message belongs to the connection, so it is copied before closing. db_ is null if SQLite
    // could not allocate one.
    error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    closeDatabase();
    values_.clear();
    // The low byte is the primary code: SQLITE_CORRUPT_VTAB, 267, becomes 11, SQLITE_CORRUPT. Only
    // CORRUPT lets open() move the file; a locked or inaccessible one stays in place.
    switch (rc & 0xFF) {
      case SQLITE_NOTADB:
      case SQLITE_CORRUPT:
      case SQLITE_FORMAT:
      case SQLITE_ERROR:  // readable, but not a store of ours
        return OpenResult::CORRUPT;
      default:
        return OpenResult::UNAVAILABLE;
    }
  };

  int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) return failed(rc);
  sqlite3_busy_timeout(db_, 2000);
  if ((rc = exec(db_, "PRAGMA journal_mode=DELETE")) != SQLITE_OK) return failed(rc);
  if ((rc = exec(db_, "PRAGMA synchronous=FULL")) != SQLITE_OK) return failed(rc);
  {
    // Stops at the first problem found. The inner scope finalizes the statement before the table
    // is created.
    Statement check(db_, "PRAGMA quick_check(1)");
    if (check.rc != SQLITE_OK) return failed(check.rc);
    rc = sqlite3_step(check.stmt);
    if (rc != SQLITE_ROW) return failed(rc);
    const unsigned char* verdict = sqlite3_column_text(check.stmt, 0);
    std::string text = verdict ? reinterpret_cast<const char*>(verdict) : "";
    if (text != "ok") {
      closeDatabase();
      error = "integrity check: " + text;
      return OpenResult::CORRUPT;
    }
  }
  rc = exec(db_, "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value BLOB NOT NULL)");
  if (rc != SQLITE_OK) return failed(rc);

  Statement select(db_, "SELECT key, value FROM entries");
  if (select.rc != SQLITE_OK) return failed(select.rc);
  while ((rc = sqlite3_step(select.stmt)) == SQLITE_ROW) {
    // Pointer plus byte count keeps embedded zeros. SQLite returns null for a zero-length blob,
    // hence the fallback to an empty string.
    const char* key = static_cast<const char*>(sqlite3_column_blob(select.stmt, 0));
    int keySize = sqlite3_column_bytes(select.stmt, 0);
    const char* value = static_cast<const char*>(sqlite3_column_blob(select.stmt, 1));
    int valueSize = sqlite3_column_bytes(select.stmt, 1);
    values_[std::string(key ? key : "", key ? static_cast<size_t>(keySize) : 0)] =
        std::string(value ? value : "", value ? static_cast<size_t>(valueSize) : 0);
  }
  // Anything but DONE is a read error, and failed() discards the rows loaded so far.
  if (rc != SQLITE_DONE) return failed(rc);
  return OpenResult::OK;
}

void UserDefault::moveAside() {
  std::string aside = path_ + ".corrupt";
  // Earlier copies are kept by trying ".corrupt", then ".corrupt.2", ".corrupt.3" and so on up to
  // 999.
  for (int n = 2; exists(aside) && n < 1000; ++n) aside = path_ + ".corrupt." + std::to_string(n);
  if (std::rename(path_.c_str(), aside.c_str()) != 0) {
    log("UserDefault: cannot move %s aside; keeping the values in memory only", path_.c_str());
    return;
  }
  // A journal left behind could be replayed into the new database of the same name. The suffix
  // goes after the new name, where SQLite looks for it.
  for (const char* suffix : kCompanionSuffixes) {
    std::string companion = path_ + suffix;
    if (exists(companion)) std::rename(companion.c_str(), (aside + suffix).c_str());
  }
  log("UserDefault: moved the unreadable store to %s", aside.c_str());
}

void UserDefault::open() {
  // SQLite takes an empty file for a new database: a store cut to zero bytes would be replaced
  // without a word. It is unreadable like any other broken store.
  struct stat info;
  if (::stat(path_.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) {
    log("UserDefault: %s is empty (zero bytes), not a readable store", path_.c_str());
    moveAside();
  }
  std::string error;
  OpenResult result = tryOpen(error);
  if (result == OpenResult::CORRUPT) {
    log("UserDefault: %s is not a readable store (%s)", path_.c_str(), error.c_str());
    moveAside();
    // Retried only if the rename freed the path; otherwise the same broken file would be opened
    // again.
    if (!exists(path_)) result = tryOpen(error);
  }
  if (result != OpenResult::OK) {
    log("UserDefault: cannot open %s (%s); values are kept in memory only", path_.c_str(),
        error.c_str());
  }
}

// Null means the key is absent, which keeps it distinct from a stored empty string.
const std::string* UserDefault::find(const std::string& key) const {
  auto it = values_.find(key);
  return it == values_.end() ? nullptr : &it->second;
}

std::string UserDefault::getStringForKey(const std::string& key, const std::string& defaultValue) const {
  const std::string* v = find(key);
  return v ? *v : defaultValue;
}

void UserDefault::setStringForKey(const std::string& key, const std::string& value) {
  values_[key] = value;
  pending_[key] = value;
}

// The default covers only a missing key; text that is present goes through Value whatever it
// holds.
int UserDefault::getIntegerForKey(const std::string& key, int defaultValue) const {
  const std::string* v = find(key);
  return v ? Value(*v).asInt() : defaultValue;
}

void UserDefault::setIntegerForKey(const std::string& key, int value) {
  setStringForKey(key, Value(value).asString());
}

bool UserDefault::getBoolForKey(const std::string& key, bool defaultValue) const {
  const std::string* v = find(key);
  return v ? Value(*v).asBool() : defaultValue;
}

void UserDefault::setBoolForKey(const std::string& key, bool value) {
  setStringForKey(key, value ? "true" : "false");
}

float UserDefault::getFloatForKey(const std::string& key, float defaultValue) const {
  const std::string* v = find(key);
  return v ? Value(*v).asFloat() : defaultValue;
}

void UserDefault::setFloatForKey(const std::string& key, float value) {
  setStringForKey(key, formatNumber(value));
}

double UserDefault::getDoubleForKey(const std::string& key, double defaultValue) const {
  const std::string* v = find(key);
  return v ? Value(*v).asDouble() : defaultValue;
}

void UserDefault::setDoubleForKey(const std::string& key, double value) {
  setStringForKey(key, formatNumber(value));
}

bool UserDefault::hasKey(const std::string& key) const { return find(key) != nullptr; }

void UserDefault::deleteValueForKey(const std::string& key) {
  values_.erase(key);
  // An empty optional marks a deletion for flush. It replaces an unsaved set of the same key, and
  // deleting a row that was never stored does no harm.
  pending_[key] = std::nullopt;
}

// All or nothing: on failure pending_ is left intact, so a later flush tries the same changes
// again.
bool UserDefault::flush() {
  if (pending_.empty()) return true;
  if (!db_) {
    log("UserDefault: %zu changes not saved: %s is not open", pending_.size(), path_.c_str());
    return false;
  }
  // Takes the write lock up front, so contention with another connection shows here, after the
  // busy timeout, and not midway through the changes.
  int rc = exec(db_, "BEGIN IMMEDIATE");
  if (rc == SQLITE_OK) {
    Statement upsert(db_, "INSERT OR REPLACE INTO entries (key, value) VALUES (?1, ?2)");
    Statement erase(db_, "DELETE FROM entries WHERE key = ?1");
    rc = upsert.rc != SQLITE_OK ? upsert.rc : erase.rc;
    for (auto it = pending_.begin(); rc == SQLITE_OK && it != pending_.end(); ++it) {
      sqlite3_stmt* stmt = it->second ? upsert.stmt : erase.stmt;
      // SQLite refuses to bind to a statement that has been stepped and not reset.
      sqlite3_reset(stmt);
      // SQLITE_STATIC makes SQLite use these bytes without copying. They live in pending_, which
      // stays unchanged until both statements are finalized.
      sqlite3_bind_text64(stmt, 1, it->first.data(), it->first.size(), SQLITE_STATIC, SQLITE_UTF8);
      if (it->second) {
        // data() is non-null even for an empty string, so that is stored as a zero-length blob and
        // not as NULL, which the column rejects.
        sqlite3_bind_blob64(stmt, 2, it->second->data(), it->second->size(), SQLITE_STATIC);
      }
      rc = sqlite3_step(stmt);
      rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
  }
  if (rc == SQLITE_OK) rc = exec(db_, "COMMIT");
  if (rc != SQLITE_OK) {
    log("UserDefault: flush of %s failed: %s", path_.c_str(), sqlite3_errmsg(db_));
    // Some errors make SQLite roll back by itself, and a failed BEGIN opens nothing; autocommit is
    // then on and there is no transaction to end.
    if (!sqlite3_get_autocommit(db_)) exec(db_, "ROLLBACK");
    return false;
  }
  pending_.clear();
  return true;
}

}  // namespace floe
