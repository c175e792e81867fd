#pragma once
// What every screen of the game shares: it is modal, swallowing all touches while it is shown,
// and dims what lies below it.
#include <functional>

#include "floe/base/Color.h"
#include "floe/base/Geometry.h"

namespace floe {
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class LayerColor;
class Node;
class Scale9Sprite;
}  // namespace floe

constexpr floe::Color4B kModalDimColor{15, 17, 39, 127};

// Claims and swallows every touch that reaches `screen` (scene-graph priority); returns the
// listener, which lives as long as the screen.
floe::EventListenerTouchOneByOne* swallowAllTouches(floe::Node* screen);

// The back key while `screen` is the top-most screen that answers it: `onBack` runs and nothing
// under `screen` hears the key. An empty `onBack` only keeps the key from what lies below.
// The listener lives as long as the screen.
floe::EventListenerKeyboard* answerBackKey(floe::Node* screen, std::function<void()> onBack);

// The back key as a tap on the first of `buttons` (names of menu items under `screen`, in order
// of preference) that is shown and enabled; with none such the key is only kept from below.
floe::EventListenerKeyboard* answerBackKeyWithButton(floe::Node* screen,
                                                     std::initializer_list<const char*> buttons);

// The menu item named `name` under `node` (depth first) that is shown and enabled, or null.
floe::Node* findShownButton(floe::Node* node, const char* name);

// The dimmer over the whole visible area, added to `screen` at `z` under `name`.
floe::LayerColor* addModalDimmer(floe::Node* screen, int z = -1, const char* name = "GrayLayer");

// The common window base "GameScene_WindowsBase.png" sized `size` at `position`, added to
// `screen` as "BG" at z 0; without the picture (logged, naming `owner`) an empty nine-slice
// stands in, so the screen still lays out.
floe::Scale9Sprite* addWindowBase(floe::Node* screen, const floe::Size& size,
                                  const floe::Vec2& position, const char* owner);
