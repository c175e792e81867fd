#pragma once
// What both in-house ad layers share: a darkened full-screen layer that swallows every touch,
// the ad picture sheet loaded asynchronously before the window is built, pictures fetched from
// their addresses that replace placeholders as they arrive, touchable game pictures that open
// their game on the platform, and the close button.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "floe/base/Color.h"
#include "floe/base/Geometry.h"
#include "floe/base/RefPtr.h"
#include "floe/events/EventListenerCustom.h"
#include "floe/nodes/LayerColor.h"

namespace floe {
class Event;
class EventCustom;
class EventListenerCustom;
class Label;
class Menu;
class MenuItem;
class Node;
class Scale9Sprite;
class Sprite;
class Texture2D;
class Touch;
}  // namespace floe

class GKAdLayerBase : public floe::LayerColor {
 public:
  ~GKAdLayerBase() override;

  void asyncLoadImage();
  void loadingCallBack(floe::Texture2D* texture, const std::string& name);
  // The listener of picture answers; the touch listener exists from creation on.
  void addEventLis();

  // Null until the sheet has loaded.
  floe::Scale9Sprite* getWindow() const { return _window; }
  floe::Menu* getMenu() const { return _menu; }
  // The sprites a touch opens a game from, in the order they are tested.
  const std::vector<floe::Sprite*>& getTouchSprites() const { return _touchables; }

 protected:
  // Where an answered picture goes: the window's child of that name, shown `size` wide.
  struct Target {
    std::string name;
    float size = 0;
    bool game = false;  // a game picture or icon (tagged, touchable) rather than the platform picture
  };

  // The colour layer over the visible area, the swallowing touch listener, the sheet request.
  bool initAdLayer();
  // Builds the children and requests the pictures, once the sheet is there.
  virtual void addUI() = 0;
  virtual bool findTarget(const std::string& address, Target& target) const = 0;
  virtual const char* ownerName() const = 0;

  // The window "BG" of `size` at `position`.
  floe::Scale9Sprite* addWindow(const floe::Size& size, const floe::Vec2& position);
  // The menu at the window's origin with the close button at `position`; `tinted` gives the white
  // picture the window's dark blue.
  floe::MenuItem* addCloseButton(const floe::Vec2& position, bool tinted);
  // The default avatar shown `side` × `side` at `position` in the window until its picture comes.
  floe::Sprite* addPlaceholder(const std::string& name, int tag, float side, const floe::Vec2& position,
                               int z);
  // A window picture from the sheet; null (logged) when missing.
  floe::Sprite* addFrame(floe::Node* parent, const std::string& frame, const floe::Vec2& position, int z);
  // A label in the language font; text that would not fit `room` is cut short with "...".
  floe::Label* addText(floe::Node* parent, const std::string& text, float fontSize, const floe::Vec2& anchor,
                       const floe::Vec2& position, const floe::Size& room, float lineSpacing,
                       const floe::Color4B& color);
  void addTouchable(floe::Sprite* sprite) { _touchables.push_back(sprite); }
  // The name of the `k`-th game's picture or icon from a printf format such as "Pic_%d".
  static std::string numberedName(const char* format, size_t k);
  // The first `count` entries of `list` (all of them when there are fewer).
  template <typename T>
  static std::vector<T> firstOf(const std::vector<T>& list, size_t count) {
    return std::vector<T>(list.begin(), list.begin() + static_cast<long>(std::min(list.size(), count)));
  }
  // Asks the platform for the picture at `address`; the answer comes back as "Event_LoadGameAvatar".
  static void requestPicture(const std::string& address);
  void close();

 private:
  void onPicture(floe::EventCustom* event);
  void place(const Target& target, const std::string& path);
  void onTouchEnded(floe::Touch* touch);
  void onSheetMissing();

  floe::Scale9Sprite* _window = nullptr;  // children
  floe::Menu* _menu = nullptr;
  std::vector<floe::Sprite*> _touchables;  // children of the window
  floe::RefPtr<floe::EventListenerCustom> _pictureListener;
  bool _holdsSheet = false;
  bool _closed = false;
};
