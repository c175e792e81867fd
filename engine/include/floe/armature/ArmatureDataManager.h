#pragma once
// The armature data loaded so far, by file and by armature name. Files are read by content
// (ArmatureFormat.md) whatever their extension. Loading may also put the sprite sheets a file
// names into the sprite-frame cache: the manager's auto-load switch decides, and every form of
// add sets it (the plain forms to true, the _GK forms to the caller's flag).
//
// A file that cannot be read or is malformed adds nothing and logs why. A later file that
// defines an armature name already known replaces it; armatures already made keep the data
// they were made from. Main thread only, except for the worker it owns.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "floe/armature/ArmatureData.h"

namespace floe {

class Texture2D;
class WorkerQueue;

namespace armature {

class ArmatureDataManager {
 public:
  // Called on the main thread, in a later frame, with 1.0 when the load has finished: data
  // installed and, when auto-loading, its sheets in the sprite-frame cache. Also called when
  // the file turned out to be unreadable (the log says why), so a caller counting its loads
  // never waits forever. Not called when the file is removed (or the manager destroyed) before
  // the load finished.
  using AsyncCallback = std::function<void(float progress)>;

  static ArmatureDataManager* getInstance();
  // Drops pending asynchronous loads and all data. Sprite frames stay in their cache.
  static void destroyInstance();

  // Each returns whether the file's data is loaded afterwards (a file already loaded is not
  // read again).
  bool addArmatureFileInfo(const std::string& path);
  bool addArmatureFileInfo_GK(const std::string& path, bool autoLoadSpriteFiles);
  // Loads the given sheet, then the data (without the sheets the data names).
  bool addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                           const std::string& configFilePath);

  // The file is read and parsed on a worker thread, sheet images are decoded through the
  // texture cache's asynchronous loading; everything is installed on the main thread.
  void addArmatureFileInfoAsync(const std::string& path, AsyncCallback callback);
  void addArmatureFileInfoAsync_GK(const std::string& path, AsyncCallback callback,
                                   bool autoLoadSpriteFiles);

  // Forgets the file's armatures and animations (where no later file replaced them) and
  // removes the sheets its loading put into the sprite-frame cache, unless another loaded
  // file uses them too. Cancels a pending asynchronous load of the file.
  void removeArmatureFileInfo(const std::string& path);
  bool isArmatureFileInfoLoaded(const std::string& path) const { return files_.count(path) != 0; }

  void setAutoLoadSpriteFile(bool autoLoad) { autoLoadSpriteFile_ = autoLoad; }
  bool isAutoLoadSpriteFile() const { return autoLoadSpriteFile_; }

  // Null when unknown.
  std::shared_ptr<const ArmatureData> getArmatureData(const std::string& name) const;
  std::shared_ptr<const AnimationData> getAnimationData(const std::string& name) const;

  // Blocks until the worker has parsed everything posted so far (tests, shutdown). Results
  // still arrive through the main-thread queue.
  void waitForAsyncLoads();

 private:
  struct FileEntry {
    std::shared_ptr<const ArmatureFileData> data;
    std::vector<std::string> sheets;  // plists this file counts as a user of
  };
  struct NamedArmature {
    std::string path;
    std::shared_ptr<const ArmatureData> data;
  };
  struct NamedAnimation {
    std::string path;
    std::shared_ptr<const AnimationData> data;
  };
  struct SheetState {
    int users = 0;
    bool loadedByUs = false;
  };
  struct ParsedSheet;
  struct PendingLoad;

  ArmatureDataManager();
  ~ArmatureDataManager();
  bool addFile(const std::string& path, bool autoLoad);
  void install(const std::string& path, std::shared_ptr<const ArmatureFileData> data);
  // Counts the file as a user of the sheet and loads it now unless `deferred` (asynchronous
  // loads bring the texture themselves). True when the sheet still has to be loaded.
  bool useSheet(FileEntry& entry, const SpriteSheetData& sheet, bool deferred);
  void finishParse(const std::string& path, uint64_t id, bool ok,
                   std::shared_ptr<const ArmatureFileData> data,
                   std::shared_ptr<const std::vector<ParsedSheet>> sheets);
  void finishSheet(const std::string& path, uint64_t id, const ParsedSheet& sheet,
                   Texture2D* texture);
  void completePending(const std::string& path);

  std::unordered_map<std::string, FileEntry> files_;
  std::unordered_map<std::string, NamedArmature> armatures_;
  std::unordered_map<std::string, NamedAnimation> animations_;
  std::unordered_map<std::string, SheetState> sheets_;
  std::unordered_map<std::string, std::unique_ptr<PendingLoad>> pending_;
  uint64_t nextLoadId_ = 1;
  bool autoLoadSpriteFile_ = true;
  std::unique_ptr<WorkerQueue> worker_;
};

}  // namespace armature
}  // namespace floe
