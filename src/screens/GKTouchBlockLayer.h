#pragma once
// A full-screen colour layer that swallows every touch, and keeps the back key from what lies
// below, while its listeners are enabled; the common part of the no-touch and wait overlays.
// The listeners start disabled.
#include "floe/nodes/LayerColor.h"

namespace floe {
class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace floe

class GKTouchBlockLayer : public floe::LayerColor {
 public:
  ~GKTouchBlockLayer() override;

  void enableTouch();
  void disEnableTouch();
  virtual bool onTouchBegan(floe::Touch* touch, floe::Event* event);

 protected:
  // Registers the swallowing listener with this layer's scene-graph priority, disabled.
  void addTouchListener();

 private:
  floe::EventListenerTouchOneByOne* _touchListener = nullptr;
  floe::EventListenerKeyboard* _backListener = nullptr;
};
