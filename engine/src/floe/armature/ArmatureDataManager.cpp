/*
 * Loads armature files and their sprite sheets, hands out the data by name, and counts which files
 * use each sheet so that it can be unloaded with its last user. The synchronous calls do it all at
 * once. The asynchronous path reads and parses on a worker, then returns to the main thread to
 * install the data and request images, and finally runs the callbacks. Pending loads carry an id
 * and the manager an epoch, so results that arrive after a removal or a restart are ignored. The
 * manager's maps are touched on the main thread and not by the worker.
 */
#include "floe/armature/ArmatureDataManager.h"

#include <atomic>

#include "floe/armature/ArmatureDataReader.h"
#include "floe/base/Log.h"
#include "floe/base/Value.h"
#include "floe/core/Director.h"
#include "floe/core/Scheduler.h"
#include "floe/platform/FileUtils.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/TextureCache.h"
#include "floe/render/WorkerQueue.h"

namespace floe {
namespace armature {
namespace {
ArmatureDataManager*& instanceSlot() {
  static ArmatureDataManager* instance = nullptr;
  return instance;
}
// Bumped when the manager goes away, so results queued for it are dropped.
uint64_t g_epoch = 0;

// Runs on the worker as well as the main thread, so it must stay clear of the manager's state.
bool readFile(const std::string& path, ArmatureFileData& out) {
  FileUtils* fu = FileUtils::getInstance();
  if (fu->fullPathForFilename(path).empty()) {
    log("Armature: file \"%s\" not found; not loaded", path.c_str());
    return false;
  }
  const std::string text = fu->getStringFromFile(path);
  if (text.empty()) {
    log("Armature: file \"%s\" is empty or unreadable; not loaded", path.c_str());
    return false;
  }
  return readArmatureFile(text, path, out);
}
}  // namespace

struct ArmatureDataManager::ParsedSheet {
  SpriteSheetData sheet;
  ValueMap dict;
};

struct ArmatureDataManager::PendingLoad {
  // Distinguishes loads of the same path: if load 4 is removed and the path requested again as
  // load 5, results of 4 no longer match and are dropped.
  uint64_t id = 0;
  bool autoLoad = false;
  // Images still awaited; the load is complete when this returns to zero.
  int sheetsLeft = 0;
  // Set once the worker's result has reached the main thread.
  bool parsed = false;
  // Read by the worker when it reaches the sheets.
  std::shared_ptr<std::atomic<bool>> wantSheets;
  std::vector<AsyncCallback> callbacks;
};

ArmatureDataManager* ArmatureDataManager::getInstance() {
  ArmatureDataManager*& slot = instanceSlot();
  if (!slot) slot = new ArmatureDataManager();
  return slot;
}

void ArmatureDataManager::destroyInstance() {
  ArmatureDataManager*& slot = instanceSlot();
  delete slot;
  slot = nullptr;
}

ArmatureDataManager::ArmatureDataManager() : worker_(std::make_unique<WorkerQueue>("floe-armature")) {}

ArmatureDataManager::~ArmatureDataManager() {
  worker_.reset();
  ++g_epoch;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
  autoLoadSpriteFile_ = true;
  return addFile(path, true);
}

bool ArmatureDataManager::addArmatureFileInfo_GK(const std::string& path, bool autoLoadSpriteFiles) {
  autoLoadSpriteFile_ = autoLoadSpriteFiles;
  return addFile(path, autoLoadSpriteFiles);
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath,
                                              const std::string& plistPath,
                                              const std::string& configFilePath) {
  autoLoadSpriteFile_ = false;
  if (!addFile(configFilePath, false)) return false;
  // The entry is sure to exist here, since addFile succeeded.
  useSheet(files_[configFilePath], SpriteSheetData{plistPath, imagePath}, false);
  return true;
}

// A file already loaded is not read again, but its sheets are still brought in if an earlier call
// left them out.
bool ArmatureDataManager::addFile(const std::string& path, bool autoLoad) {
  auto it = files_.find(path);
  if (it == files_.end()) {
    auto data = std::make_shared<ArmatureFileData>();
    if (!readFile(path, *data)) return false;
    install(path, data);
    it = files_.find(path);
  }
  if (autoLoad) {
    FileEntry& entry = it->second;
    for (const SpriteSheetData& sheet : entry.data->sheets) useSheet(entry, sheet, false);
  }
  return true;
}

void ArmatureDataManager::install(const std::string& path,
                                  std::shared_ptr<const ArmatureFileData> data) {
  // An armature and its animation always come from the same file (bone indices match).
  for (const auto& arm : data->armatures) {
    armatures_[arm->name] = NamedArmature{path, arm};
    // If another file had supplied this name, its animation must go too, or it would be paired
    // with bones it was not made for.
    animations_.erase(arm->name);
  }
  for (const auto& anim : data->animations) animations_[anim->armature] = NamedAnimation{path, anim};
  // Starts with an empty sheet list, so callers install a path only when it has no entry yet. It
  // comes last because it moves data away.
  files_[path] = FileEntry{std::move(data), {}};
}

// Registers the file as a user of the sheet, once per file however often it is asked. True means
// that the caller must load the sheet itself, which happens only for a deferred call on a sheet
// not yet in the cache.
bool ArmatureDataManager::useSheet(FileEntry& entry, const SpriteSheetData& sheet, bool deferred) {
  for (const std::string& plist : entry.sheets)
    if (plist == sheet.plist) return false;
  entry.sheets.push_back(sheet.plist);
  SheetState& state = sheets_[sheet.plist];
  ++state.users;
  SpriteFrameCache* cache = SpriteFrameCache::getInstance();
  // A sheet that something else put in the cache is not marked as ours, so removing armature files
  // leaves it there.
  if (cache->isSpriteFramesWithFileLoaded(sheet.plist)) return false;
  if (deferred) return true;
  if (cache->addSpriteFramesWithFile(sheet.plist, sheet.image)) {
    state.loadedByUs = true;
  } else {
    log("Armature: sprite sheet \"%s\" (\"%s\") could not be loaded", sheet.plist.c_str(),
        sheet.image.c_str());
  }
  return false;
}

void ArmatureDataManager::addArmatureFileInfoAsync(const std::string& path, AsyncCallback callback) {
  addArmatureFileInfoAsync_GK(path, std::move(callback), true);
}

void ArmatureDataManager::addArmatureFileInfoAsync_GK(const std::string& path,
                                                      AsyncCallback callback,
                                                      bool autoLoadSpriteFiles) {
  autoLoadSpriteFile_ = autoLoadSpriteFiles;
  auto pending = pending_.find(path);
  if (pending != pending_.end()) {
    // Shares the load under way, which now also brings the sheets if this caller wants them.
    PendingLoad& load = *pending->second;
    load.callbacks.push_back(std::move(callback));
    if (autoLoadSpriteFiles && !load.parsed) {
      load.autoLoad = true;
      load.wantSheets->store(true);
    }
    return;
  }
  auto load = std::make_unique<PendingLoad>();
  const uint64_t id = nextLoadId_++;
  load->id = id;
  load->autoLoad = autoLoadSpriteFiles;
  load->wantSheets = std::make_shared<std::atomic<bool>>(autoLoadSpriteFiles);
  load->callbacks.push_back(std::move(callback));
  // The worker gets its own share of the flag, so the pending entry may be erased while the task
  // is still running.
  auto wantSheets = load->wantSheets;
  pending_[path] = std::move(load);

  // A file already loaded is not parsed again; only its sheets remain to be brought.
  std::shared_ptr<const ArmatureFileData> known;
  auto loaded = files_.find(path);
  if (loaded != files_.end()) known = loaded->second.data;
  Scheduler* scheduler = Director::getInstance()->getScheduler();
  const uint64_t epoch = g_epoch;
  worker_->post([path, id, epoch, known, wantSheets, scheduler] {
    std::shared_ptr<const ArmatureFileData> data = known;
    bool ok = true;
    if (!data) {
      auto parsed = std::make_shared<ArmatureFileData>();
      ok = readFile(path, *parsed);
      data = std::move(parsed);
    }
    auto sheets = std::make_shared<std::vector<ParsedSheet>>();
    // Read as late as possible, so a second caller can still add the sheets while the file is
    // being parsed.
    if (ok && wantSheets->load()) {
      for (const SpriteSheetData& sheet : data->sheets)
        sheets->push_back(ParsedSheet{sheet, FileUtils::getInstance()->getValueMapFromFile(sheet.plist)});
    }
    scheduler->performFunctionInMainThread([path, id, epoch, ok, data, sheets] {
      // Both tests are needed: the slot may be empty after destruction, or hold a newer manager
      // whose epoch differs.
      if (epoch == g_epoch && instanceSlot()) instanceSlot()->finishParse(path, id, ok, data, sheets);
    });
  });
}

void ArmatureDataManager::finishParse(const std::string& path, uint64_t id, bool ok,
                                      std::shared_ptr<const ArmatureFileData> data,
                                      std::shared_ptr<const std::vector<ParsedSheet>> sheets) {
  auto it = pending_.find(path);
  if (it == pending_.end() || it->second->id != id) return;
  PendingLoad& load = *it->second;
  load.parsed = true;
  if (!ok) {
    // Callers are told about a failed load in the same way as a finished one, with the same value,
    // so the callback alone does not show whether the armature exists.
    completePending(path);
    return;
  }
  // A synchronous call may have installed the path while the worker was busy; installing again
  // would wipe the sheet list that the user counts rely on.
  if (!files_.count(path)) install(path, data);
  FileEntry& entry = files_[path];
  if (load.autoLoad) {
    for (const SpriteSheetData& sheet : data->sheets) {
      const ParsedSheet* parsed = nullptr;
      for (const ParsedSheet& p : *sheets)
        if (p.sheet.plist == sheet.plist) parsed = &p;
      if (!parsed) {
        // Asked for after the worker had passed the sheets: loaded here instead.
        useSheet(entry, sheet, false);
        continue;
      }
      // A list that could not be read was logged by the reader; the sheet is skipped.
      if (parsed->dict.empty() || !useSheet(entry, sheet, true)) continue;
      ++load.sheetsLeft;
      const uint64_t epoch = g_epoch;
      // parsed points into the sheets vector, so the callback captures the shared pointer as well
      // to keep it alive until the image arrives.
      TextureCache::getInstance()->addImageAsync(
          sheet.image, [path, id, epoch, sheets, parsed](Texture2D* texture) {
            if (epoch == g_epoch && instanceSlot())
              instanceSlot()->finishSheet(path, id, *parsed, texture);
          });
    }
  }
  if (load.sheetsLeft == 0) completePending(path);
}

void ArmatureDataManager::finishSheet(const std::string& path, uint64_t id,
                                      const ParsedSheet& sheet, Texture2D* texture) {
  auto it = pending_.find(path);
  if (it == pending_.end() || it->second->id != id) return;
  SpriteFrameCache* cache = SpriteFrameCache::getInstance();
  if (!texture) {
    log("Armature: sprite sheet image \"%s\" could not be loaded", sheet.sheet.image.c_str());
  } else if (!cache->isSpriteFramesWithFileLoaded(sheet.sheet.plist) &&
             cache->addSpriteFramesWithDictionary(sheet.dict, texture, sheet.sheet.plist)) {
    sheets_[sheet.sheet.plist].loadedByUs = true;
  }
  // Counted down for a failed image too, otherwise the callbacks would never run.
  if (--it->second->sheetsLeft == 0) completePending(path);
}

void ArmatureDataManager::completePending(const std::string& path) {
  // Taking the entry out first keeps the callback list alive during the loop, while a callback
  // that requests the same path starts a new load instead of growing the list being walked.
  auto node = pending_.extract(path);
  if (node.empty()) return;
  // Callbacks may add or remove files, this one included.
  for (AsyncCallback& cb : node.mapped()->callbacks)
    if (cb) cb(1.0f);
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
  // Cancels a load under way; its callbacks are dropped without being called.
  pending_.erase(path);
  auto it = files_.find(path);
  if (it == files_.end()) return;
  FileEntry entry = std::move(it->second);
  files_.erase(it);
  for (const auto& arm : entry.data->armatures) {
    auto a = armatures_.find(arm->name);
    // The name may since have been taken over by another file, whose entry has to stay.
    if (a != armatures_.end() && a->second.path == path) armatures_.erase(a);
  }
  for (const auto& anim : entry.data->animations) {
    auto a = animations_.find(anim->armature);
    if (a != animations_.end() && a->second.path == path) animations_.erase(a);
  }
  for (const std::string& plist : entry.sheets) {
    auto s = sheets_.find(plist);
    // With two files sharing a sheet, removing the first lowers the count from 2 to 1 and keeps
    // it; removing the second reaches 0 and unloads it if it was loaded here.
    if (s == sheets_.end() || --s->second.users > 0) continue;
    if (s->second.loadedByUs) SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(plist);
    sheets_.erase(s);
  }
}

// Whoever holds the returned pointer keeps the data alive after its file is removed.
std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
  auto it = armatures_.find(name);
  return it == armatures_.end() ? nullptr : it->second.data;
}

std::shared_ptr<const AnimationData> ArmatureDataManager::getAnimationData(const std::string& name) const {
  auto it = animations_.find(name);
  return it == animations_.end() ? nullptr : it->second.data;
}

// Waits for the worker alone; installing data and running callbacks still depend on the
// scheduler's main-thread calls.
void ArmatureDataManager::waitForAsyncLoads() { worker_->waitIdle(); }

}  // namespace armature
}  // namespace floe
