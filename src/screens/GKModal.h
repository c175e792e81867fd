#pragma once
// What every screen of the game shares: it is modal, swallowing all touches while it is shown,
// and dims what lies below it.
#include "floe/base/Color.h"

namespace floe {
class EventListenerTouchOneByOne;
class Node;
}  // namespace floe

constexpr floe::Color4B kModalDimColor{15, 17, 39, 127};

// Claims and swallows every touch that reaches `screen` (scene-graph priority); returns the
// listener, which lives as long as the screen.
floe::EventListenerTouchOneByOne* swallowAllTouches(floe::Node* screen);
