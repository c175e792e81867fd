#pragma once
// The toolbox every screen uses: geometry in design units, language and localised strings,
// resource names, events, scene switching, the writable folder, avatars, text shortening,
// counted overlays and rendering a node into a picture file.
#include <functional>
#include <map>
#include <string>

#include "floe/base/Geometry.h"
#include "floe/base/Ref.h"
#include "floe/base/Value.h"

namespace floe {
class Node;
class Scene;
class Sprite;
}  // namespace floe

class GKGameHelper : public floe::Ref {
 public:
  // The game's design size in points.
  static constexpr float kDesignWidth = 640.f;
  static constexpr float kDesignHeight = 1136.f;
  // Drawn with when a label's font is missing.
  static constexpr const char* kFallbackFont = "FontFiles/Chinese.TTF";

  static GKGameHelper* GetInstance();

  void initData();
  void initLocalLanguage();
  void setWriteFilePath();

  // --- Geometry (design units) ---
  floe::Size getVisibleSize() const { return _visibleSize; }
  void setVisibleSize(const floe::Size& size) { _visibleSize = size; }
  floe::Vec2 getScreenLeftBottom() const;
  floe::Vec2 getScreenLeftTop() const;
  floe::Vec2 getScreenRightBottom() const;
  floe::Vec2 getScreenRightTop() const;
  floe::Vec2 getScreenCenter() const;
  float getScreenLeft() const;
  float getScreenRight() const;
  float getScreenBottom() const;
  float getScreenTop() const;
  // Top of the 640 x 1136 design. On a screen taller than the design the visible area reaches
  // above and below it (the design stays centred), so places given as a share of the design's
  // height are taken from here, while getScreenTop() is the screen's real top edge.
  float getDesignTop() const { return _designSize.height; }
  float getImageScale() const { return _imageScale; }

  // --- Language and text ---
  bool isChineseLanguage() const { return _language == 1; }
  std::string getLanguageFont() const;
  // key + "_CN" or "_EN"; an absent entry is "" (and remembered as such). The first "\n" pair
  // of characters becomes a line break.
  std::string getPlistString(const std::string& key);
  std::string getLanguageImage(const std::string& name) const;
  // Characters of a name laid out at most while finding where to cut it.
  static constexpr size_t kMaxMeasuredCharacters = 256;
  // The text, shortened by whole UTF-8 characters with "..." until a system-font label of
  // fontSize fits maxWidth; "" when maxWidth <= 0 or when not even "..." fits.
  std::string getLimitedLabel(const std::string& text, float maxWidth, float fontSize) const;

  // --- Resource names ---
  std::string rResouceImageName(const std::string& name) const;
  std::string rResoucePlistName(const std::string& name) const;
  std::string rResouceArmName(const std::string& name) const;
  std::string rResouceTmxName(const std::string& name) const;

  // --- Events and scenes ---
  // Dispatches at once: every listener of the name has run when this returns.
  void pushEvent(const std::string& name, floe::Ref* data);
  void goToNextScene(floe::Scene* scene);
  // A new scene holding `layer` — each screen's createScene(); null (logged, naming `what`)
  // when either cannot be made.
  static floe::Scene* sceneWithLayer(floe::Node* layer, const char* what);
  // The player chose to leave (the back key's question on the main menu): what going to the
  // background does (reminders scheduled, a running game saved), the store written, the loop
  // ended.
  void exitGame();

  // --- Files ---
  std::string getWriteFilePath() const { return _writePath; }
  // Renders node (drawn, then its children again on top) into "ShareImage.png" in the
  // writable folder; done(full path) runs once the file is written.
  void saveLayerAsImage(floe::Node* node, const std::function<void(const std::string&)>& done);

  // --- Avatars ---
  // The picture at path (an animated GIF, or a still PNG or JPEG, typed by content) stretched
  // to the size of the default avatar "GameScene_AvatarDefault.png"; that avatar itself when
  // the file is none of these or cannot be decoded. Never null.
  floe::Sprite* getUserIcon(const std::string& path);

  // --- Overlays, counted per node ---
  void addNoTouchLayer(floe::Node* node, int z);
  void deleteNoTouchLayer(floe::Node* node);
  void addWaitLayerNode(floe::Node* node, int z);
  void deleteWaitLayerNode(floe::Node* node);
  // How many requests hold an overlay on node (0 without entry).
  int getNoTouchCount(const floe::Node* node) const;
  int getWaitCount(const floe::Node* node) const;

 private:
  GKGameHelper();
  void forgetNode(floe::Node* node);

  floe::Size _visibleSize;
  floe::Size _designSize{kDesignWidth, kDesignHeight};
  floe::Vec2 _visibleOrigin;
  floe::ValueMap _languageStrings;
  std::string _writePath;
  std::string _imageFolder = "GameImage/";
  float _imageScale = 1.f;
  int _language = 2;
  std::map<floe::Node*, int> _noTouchCounts;
  std::map<floe::Node*, int> _waitCounts;
  int _destructionObserver = -1;
};
