#pragma once
// Files of the application: read-only assets under one asset root, and the writable directory
// for everything the application saves. Reading and writing may be called from worker threads;
// the setters are meant for start-up.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "floe/base/Value.h"

namespace floe {

class FileUtils {
 public:
  static FileUtils* getInstance();

  // Absolute, ends with '/'. Resolved on first use: $FLOE_ASSET_ROOT, else the first existing
  // "assets" folder beside the executable or beside the shared library holding the engine.
  std::string getAssetRoot() const;
  // "" goes back to the automatic choice above (re-reading the environment).
  void setAssetRoot(const std::string& path);

  // Absolute names come back unchanged when the file exists; relative ones are looked up under
  // the asset root. "" when the file does not exist or a relative name climbs out of the root
  // with "..".
  std::string fullPathForFilename(const std::string& filename) const;
  bool isFileExist(const std::string& filename) const;
  bool isDirectoryExist(const std::string& dirname) const;

  // Empty (and a log line) when the file cannot be read.
  std::vector<uint8_t> getDataFromFile(const std::string& filename) const;
  std::string getStringFromFile(const std::string& filename) const;

  // Write targets: absolute paths as given, relative ones under the writable path. Missing parent
  // folders are created. The bytes go to a temporary file in the same folder which then replaces
  // the target, so the target always holds either its old or its complete new content.
  bool writeDataToFile(const uint8_t* data, size_t size, const std::string& path) const;
  bool writeDataToFile(const std::vector<uint8_t>& data, const std::string& path) const;
  bool writeStringToFile(const std::string& text, const std::string& path) const;
  bool createDirectories(const std::string& path) const;
  // True when the file is gone afterwards (also when it was never there).
  bool removeFile(const std::string& path) const;

  // Ends with '/', created on demand. Default: $XDG_DATA_HOME/<appName>/, else
  // ~/.local/share/<appName>/. "" goes back to the default.
  std::string getWritablePath() const;
  void setWritablePath(const std::string& path);
  std::string getAppName() const;
  void setAppName(const std::string& name);

  // XML property lists (dict, array, string, integer, real, true/false, data as a string of the
  // decoded bytes, date as its text). Integers beyond the int range come back as doubles.
  // Malformed input, or a top-level value of the other kind, gives an empty result and a log
  // line naming the source.
  ValueMap getValueMapFromFile(const std::string& filename) const;
  ValueVector getValueVectorFromFile(const std::string& filename) const;
  ValueMap getValueMapFromData(const uint8_t* data, size_t size) const;
  ValueMap getValueMapFromData(const std::vector<uint8_t>& data) const;
  ValueVector getValueVectorFromData(const uint8_t* data, size_t size) const;

  // Containers deeper than this make a property list malformed.
  static constexpr int kMaxPlistDepth = 256;

 private:
  FileUtils() = default;
  std::string resolveWritePath(const std::string& path) const;
  const std::string& assetRootLocked() const;
  Value plistFromFile(const std::string& filename, Value::Type kind) const;

  mutable std::mutex mutex_;
  mutable std::string assetRoot_;
  std::string writablePath_;
  std::string appName_ = "floe";
};

}  // namespace floe
