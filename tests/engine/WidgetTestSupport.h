#pragma once
// Shared by the widget tests: a running scene on the virtual clock and a finger that touches
// through the event dispatcher in design coordinates, one move per frame.
#include <gtest/gtest.h>

#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/ui/TextInput.h"

namespace floe {
namespace testing_support {

class WidgetScene : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    director = Director::getInstance();
    director->reset();
    director->setFrameSize(640, 1136);
    director->setDesignResolutionSize(640, 1136, ResolutionPolicy::FIXED_HEIGHT);
    scene = Scene::create();
    director->runWithScene(scene);
    dispatcher = director->getEventDispatcher();
  }
  void TearDown() override {
    TextInput::getInstance()->detachAll();
    TextInput::getInstance()->setPlatformHandler(nullptr, nullptr);
    director->setRenderer(nullptr);
    director->reset();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) director->advance(kFrame);
  }
  void down(const Vec2& p) { dispatcher->handleTouchBegan(0, p); }
  void up(const Vec2& p) { dispatcher->handleTouchEnded(0, p); }
  // Moves the finger from `from` to `to` in `steps` moves, one frame apart; the finger stays
  // down.
  void slide(const Vec2& from, const Vec2& to, int steps) {
    for (int i = 1; i <= steps; ++i) {
      frames(1);
      dispatcher->handleTouchMoved(0, from + (to - from) * (float(i) / float(steps)));
    }
  }
  void drag(const Vec2& from, const Vec2& to, int steps) {
    down(from);
    slide(from, to, steps);
    up(to);
  }
  void tap(const Vec2& p) {
    down(p);
    frames(1);
    up(p);
  }

  Director* director = nullptr;
  EventDispatcher* dispatcher = nullptr;
  Scene* scene = nullptr;
};

}  // namespace testing_support
}  // namespace floe
