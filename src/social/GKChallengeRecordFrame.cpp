/*
 * Builds the common part of a challenge record screen in a single pass, from the dimmer up to a
 * menu whose buttons both report to the caller's handler. The places inside the panel are fixed
 * numbers that belong to the panel size set here, so a change of that size means changing them
 * too. Nothing is kept between calls: the returned pointers refer to nodes that now hang under the
 * screen.
 */
#include "social/GKChallengeRecordFrame.h"

#include "floe/base/Log.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "screens/GKModal.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "social/GKChallengeFace.h"

namespace face = challenge_face;

namespace challenge_record_frame {
namespace {
constexpr float kPanelWidth = 562.f;
constexpr float kPanelHeight = 464.f;
constexpr float kPanelHeightShare = 0.5141f;

// The name travels with the item: the screen's handler reads it back from the sender to choose the
// action, so it must match the handler's strings. One frame serves as both the normal and the
// pressed picture.
floe::MenuItem* addItem(floe::Menu* menu, const char* frame, const char* name, const floe::Color3B& tint, float x,
                        float y, const char* owner, const std::function<void(floe::Ref*)>& onItem) {
  floe::MenuItemImage* item = floe::MenuItemImage::createWithSpriteFrameName(frame, frame, onItem);
  if (!item) {
    floe::log("%s: the button \"%s\" cannot be made (%s missing)", owner, name, frame);
    // The substitute gets the same callback, name and place, so a caller can use the returned
    // pointer without a check.
    item = floe::MenuItemImage::create();
    item->setCallback(onItem);
  }
  item->setColor(tint);
  item->setPosition(x, y);
  menu->addChild(item, 0, name);
  return item;
}
}  // namespace

Frame addFrame(floe::Node* screen, const std::string& manifesto, float pointerX, const char* owner,
               const std::function<void(floe::Ref*)>& onItem) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  Frame frame;
  addModalDimmer(screen, -1, "GrayLayer");
  frame.panel = floe::Scale9Sprite::createWithSpriteFrameName("Ranking_BGBase.png");
  if (!frame.panel) {
    floe::log("%s: the panel Ranking_BGBase.png is missing; an empty one stands in", owner);
    frame.panel = floe::Scale9Sprite::create();
  }
  floe::Scale9Sprite* panel = frame.panel;
  panel->setContentSize(floe::Size(kPanelWidth, kPanelHeight));
  panel->setPosition(helper->getScreenRight() / 2, helper->getDesignTop() * kPanelHeightShare);
  screen->addChild(panel, 0, "BG");

  face::addBubble(panel, pointerX, owner);
  floe::Label* text = floe::Label::createWithSystemFont(manifesto, DEFAULT_FONT_NAME, 24);
  text->setTextColor(face::kText);
  text->setPosition(292, 217);
  panel->addChild(text, 1, "Manifesto");

  frame.menu = floe::Menu::create();
  frame.menu->setPosition(0, 0);
  panel->addChild(frame.menu, 0, "Menu");
  frame.sure = addItem(frame.menu, "Ranking_BtnBase_Long.png", "Sure", face::kPink, 281, 75, owner, onItem);
  // The item's tint has three channels, so the text colour is passed on without its alpha.
  addItem(frame.menu, "GameScene_BtnClose.png", "Close", floe::Color3B(face::kText.r, face::kText.g, face::kText.b),
          523, 422, owner, onItem);
  return frame;
}

}  // namespace challenge_record_frame
