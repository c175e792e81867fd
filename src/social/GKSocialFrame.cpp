/*
 * Assembles a titled panel with a close and a help button and adds it to a given layer. The panel
 * comes first, then the bar, whose height places the title, and last the menu with its buttons.
 * Nothing is kept between calls: the returned struct only points at nodes that now belong to the
 * layer's tree.
 */
#include "social/GKSocialFrame.h"

#include <utility>

#include "audio/GKSoundHelper.h"
#include "floe/base/Log.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "shell/GKGameHelper.h"

namespace social_frame {
namespace {
constexpr char kBtnSound[] = "SoundFiles/Eff_Btn.mp3";
const floe::Size kPanelSize{kPanelWidth, kPanelHeight};
const floe::Vec2 kClosePosition{523, 694};
const floe::Vec2 kHelpPosition{438, 694};

void play() { GKSoundHelper::GetInstance()->playSound(kBtnSound, false); }

void addButton(floe::Menu* menu, const char* frame, const char* name, const floe::Vec2& position,
               const char* owner, std::function<void()> action) {
  // The sound is played before the action, since the action may take the whole layer, this button
  // included, off its parent.
  floe::MenuItemImage* item =
      floe::MenuItemImage::createWithSpriteFrameName(frame, frame, [action = std::move(action)](floe::Ref*) {
        play();
        action();
      });
  if (!item) {
    floe::log("%s: no picture %s; the button \"%s\" is left out", owner, frame, name);
    return;
  }
  item->setPosition(position);
  menu->addChild(item, 0, name);
}
}  // namespace

Frame addFrame(floe::Node* layer, const std::string& title, const char* owner, std::function<void()> onHelp) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  Frame frame;
  frame.panel = floe::Scale9Sprite::createWithSpriteFrameName("Ranking_BGBase.png");
  if (!frame.panel) {
    floe::log("%s: the panel Ranking_BGBase.png is missing; an empty one stands in", owner);
    frame.panel = floe::Scale9Sprite::create();
  }
  floe::Scale9Sprite* panel = frame.panel;
  panel->setContentSize(kPanelSize);
  panel->setPosition(helper->getScreenRight() * 0.5f, kPanelY);
  layer->addChild(panel, 0, "BG");

  // Stays 0 when the bar is missing, which puts the title's centre on the panel's top edge at 735.
  // With a bar 80 high it lies at 735 - 40 = 695, or 694 in Chinese.
  float barHeight = 0.f;
  if (floe::Scale9Sprite* bar = floe::Scale9Sprite::createWithSpriteFrameName("Ranking_TopBar.png")) {
    barHeight = bar->getContentSize().height;
    bar->setContentSize(floe::Size(kPanelSize.width, barHeight));
    bar->setAnchorPoint(floe::Vec2(0.5f, 1.f));
    bar->setPosition(kPanelSize.width * 0.5f, kPanelSize.height);
    panel->addChild(bar, 1, "TopBar");
  } else {
    floe::log("%s: no picture Ranking_TopBar.png", owner);
  }
  floe::Label* label = floe::Label::createWithTTF(title, helper->getLanguageFont(), chinese ? 36.f : 42.f);
  label->setPosition(kPanelSize.width * 0.5f, kPanelSize.height - barHeight * 0.5f - (chinese ? 1.f : 0.f));
  panel->addChild(label, 2, "Title");

  frame.menu = floe::Menu::create();
  // With the menu at the origin, button positions can be given in panel coordinates.
  frame.menu->setPosition(0, 0);
  panel->addChild(frame.menu, 1, "Menu");
  // The lambda holds a plain pointer and does not keep `layer` alive; the button itself hangs in
  // the tree below that layer.
  addButton(frame.menu, "GameScene_BtnClose.png", "Close", kClosePosition, owner, [layer] { layer->removeFromParent(); });
  addButton(frame.menu, "Ranking_BtnHelp.png", "Help", kHelpPosition, owner, std::move(onHelp));
  return frame;
}

}  // namespace social_frame
