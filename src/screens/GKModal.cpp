/*
 * Provides the parts that modal screens are put together from: a listener that claims every touch,
 * a back-key listener, a dimmer and a window base. Both listeners are tied to the screen passed in
 * by scene-graph priority, so a screen drawn above it is asked first. The button form of the back
 * key searches the screen's node tree when the key is released, so it follows the buttons as they
 * are at that moment.
 */
#include "screens/GKModal.h"

#include <vector>

#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerKeyboard.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "shell/GKGameHelper.h"

floe::EventListenerTouchOneByOne* swallowAllTouches(floe::Node* screen) {
  auto* swallow = floe::EventListenerTouchOneByOne::create();
  swallow->setSwallowTouches(true);
  swallow->onTouchBegan = [](floe::Touch*, floe::Event*) { return true; };
  floe::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      swallow, screen);
  return swallow;
}

floe::EventListenerKeyboard* answerBackKey(floe::Node* screen, std::function<void()> onBack) {
  auto* listener = floe::EventListenerKeyboard::create();
  listener->onKeyReleased = [onBack = std::move(onBack)](floe::EventKeyboard::KeyCode key,
                                                         floe::Event* event) {
    if (key != floe::EventKeyboard::KeyCode::BACK) return;
    // Stopped before the callback is tested, so an empty `onBack` still keeps the key from the
    // screens below.
    event->stopPropagation();
    if (onBack) onBack();
  };
  floe::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
      listener, screen);
  return listener;
}

namespace {

// Climbs from the node to `top` and fails at the first hidden node, `top` included. Ancestors
// above `top` are not looked at.
bool shownUpTo(const floe::Node* node, const floe::Node* top) {
  for (const floe::Node* n = node; n; n = n->getParent()) {
    if (!n->isVisible()) return false;
    if (n == top) return true;
  }
  return true;
}

// A match that is hidden or disabled does not end the search: its children and later siblings are
// still tried, so a second button of the same name can be found.
floe::Node* findButtonUnder(floe::Node* node, floe::Node* top, const char* name) {
  for (floe::Node* child : node->getChildren()) {
    if (auto* item = dynamic_cast<floe::MenuItem*>(child)) {
      auto* menu = dynamic_cast<floe::Menu*>(node);
      // A disabled menu takes no taps, so no back key either.
      if (item->getName() == name && item->isEnabled() && (!menu || menu->isEnabled()) &&
          shownUpTo(item, top))
        return item;
    }
    if (floe::Node* found = findButtonUnder(child, top, name)) return found;
  }
  return nullptr;
}

}  // namespace

floe::Node* findShownButton(floe::Node* node, const char* name) {
  return node ? findButtonUnder(node, node, name) : nullptr;
}

floe::EventListenerKeyboard* answerBackKeyWithButton(floe::Node* screen,
                                                     std::initializer_list<const char*> buttons) {
  // The array behind an initializer_list ends with the call, while the lambda runs later, hence
  // the copy. Only the pointers are copied, so the names must outlive the listener, as string
  // literals do.
  std::vector<const char*> names(buttons);
  return answerBackKey(screen, [screen, names] {
    for (const char* name : names) {
      if (auto* item = dynamic_cast<floe::MenuItem*>(findShownButton(screen, name))) {
        // The tap may take the screen away.
        screen->retain();
        item->activate();
        screen->release();
        return;
      }
    }
  });
}

floe::LayerColor* addModalDimmer(floe::Node* screen, int z, const char* name) {
  // Fills the whole screen from the screen's origin, also below the design on a tall screen.
  floe::LayerColor* dimmer = floe::LayerColor::create(kModalDimColor);
  screen->addChild(dimmer, z, name);
  return dimmer;
}

floe::Scale9Sprite* addWindowBase(floe::Node* screen, const floe::Size& size,
                                  const floe::Vec2& position, const char* owner) {
  floe::Scale9Sprite* window =
      floe::Scale9Sprite::createWithSpriteFrameName("GameScene_WindowsBase.png");
  if (!window) {
    floe::log("%s: no window picture; drawn without its frame", owner);
    window = floe::Scale9Sprite::create();
  }
  window->setContentSize(size);
  window->setPosition(position);
  screen->addChild(window, 0, "BG");
  return window;
}
