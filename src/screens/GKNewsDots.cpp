/*
 * Marks menu buttons that have news with a dot and a wobble. addNewsDot() attaches a hidden dot
 * once; showNewsDots() later finds it by the name "Dot" and shows or hides it.
 */
#include "screens/GKNewsDots.h"

#include <utility>

#include "bridge/GKUserRecords.h"
#include "floe/base/Log.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Sprite.h"
#include "game/GKNodeAction.h"

void addNewsDot(floe::MenuItem* button, const std::string& frame, const char* owner) {
  if (!button) return;
  floe::Sprite* dot = floe::Sprite::createWithSpriteFrameName(frame);
  if (!dot) {
    floe::log("%s: the news dot %s is missing; \"%s\" shows no news", owner, frame.c_str(),
              button->getName().c_str());
    return;
  }
  const floe::Size b = button->getContentSize();
  const floe::Size d = dot->getContentSize();
  // Half the dot's size in from the top right corner: a 100 x 80 button with a 20 x 20 dot gives
  // (90, 70).
  dot->setPosition(b.width - d.width * 0.5f, b.height - d.height * 0.5f);
  dot->setVisible(false);
  button->addChild(dot, 1, "Dot");
}

void showNewsDots(floe::MenuItem* rankButton, floe::MenuItem* mailButton, const FreshUserBrief& brief) {
  const std::pair<floe::MenuItem*, bool> news[] = {{rankButton, brief.hasRankReward},
                                                   {mailButton, brief.hasChallengeMSG}};
  // A missing button is skipped. A missing dot does not stop the wobble, and a false flag hides
  // the dot without starting one.
  for (const auto& [button, flag] : news) {
    if (!button) continue;
    if (floe::Node* dot = button->getChildByName("Dot")) dot->setVisible(flag);
    if (!flag) continue;
    if (floe::FiniteTimeAction* shake = GKNodeAction::BtnAction(SHAKE_ROTATE)) button->runAction(shake);
  }
}
