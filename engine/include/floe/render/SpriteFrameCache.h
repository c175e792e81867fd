#pragma once
// Sprite frames by name, read from atlas property lists of the common packer formats:
//   0      x, y, width, height, offsetX, offsetY, originalWidth, originalHeight
//   1, 2   frame, offset, rotated (2 only), sourceColorRect, sourceSize
//   3      textureRect, spriteOffset, textureRotated, spriteSourceSize, spriteSize, aliases
// and metadata/textureFileName (or realTextureFileName), resolved beside the list. A list with
// anything malformed adds nothing and logs what was wrong. Main thread only.
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "floe/base/Value.h"

namespace floe {

class SpriteFrame;
class Texture2D;

class SpriteFrameCache {
 public:
  static SpriteFrameCache* getInstance();
  static void destroyInstance();

  // A list already loaded is not read again. Each returns whether the frames are now loaded.
  bool addSpriteFramesWithFile(const std::string& plist);
  bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
  // `textureFileName` is a path as the texture cache takes it (not relative to the list).
  bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFileName);
  // From an already parsed list (`source` names it in log lines and for removal).
  bool addSpriteFramesWithDictionary(const ValueMap& dict, Texture2D* texture,
                                     const std::string& source);
  bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

  // Replaces a frame of the same name.
  void addSpriteFrame(SpriteFrame* frame, const std::string& name);
  // Null, and a log line the first time a name is asked for in vain.
  SpriteFrame* getSpriteFrameByName(const std::string& name);
  bool hasSpriteFrame(const std::string& name) const { return frames_.count(name) != 0; }

  void removeSpriteFrameByName(const std::string& name);
  void removeSpriteFramesFromFile(const std::string& plist);
  void removeSpriteFramesFromTexture(Texture2D* texture);
  // Releases frames nobody else holds.
  void removeUnusedSpriteFrames();
  void removeSpriteFrames();
  size_t getSpriteFrameCount() const { return frames_.size(); }

 private:
  SpriteFrameCache() = default;
  ~SpriteFrameCache();
  bool loadFile(const std::string& plist, Texture2D* texture, const std::string& textureFile);
  void eraseFrame(const std::string& name);

  std::unordered_map<std::string, SpriteFrame*> frames_;
  // Frame names each list added, the list each frame came from, and the lists whose frames
  // are all still here.
  std::unordered_map<std::string, std::vector<std::string>> framesByFile_;
  std::unordered_map<std::string, std::string> frameFile_;
  std::unordered_set<std::string> loadedFiles_;
  std::unordered_set<std::string> missingLogged_;
};

}  // namespace floe
