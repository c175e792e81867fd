/*
 * Builds the rules page in one pass: a dimmed layer that takes the touches, a panel, and one
 * numbered badge with text for each entry of a table. The language picks the wording, font size
 * and positions. The "90%" of the third rule is a label of its own, set into that rule's second
 * line once the text has been laid out.
 */
#include "social/GKChallengeHelp.h"

#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "screens/GKModal.h"
#include "shell/GKGameHelper.h"
#include "social/GKRulesPage.h"

namespace {

struct Rule {
  float badgeYCn, badgeYEn;
  float textYCn, textYEn;
  const char* cn;
  const char* en;
};

// The order is the numbering: the first entry gets badge 1 and the name "Rule1". The wager rule
// must stay third, and the run of spaces in its English text is the room for the "90%" label.
const Rule kRules[] = {
    {285, 285, 264, 235, "拒绝沉默，来挑战吧",
     "Challenge your friends, or challenge\nplayers to make new ones!"},
    {240, 210, 184, 194, "所有发出和收到的挑战都存储在【挑\n战邮件】里",
     "All your challenges are kept in the mail."},
    {160, 165, 104, 114, "如果这是一场有挑战金的挑战，胜利\n者将获得双方挑战金的",
     "In a challenge with a wager, the winner\ngets        of both wagers."},
    {80, 85, 24, 34, "二十四小时内未被接受的挑战，挑战\n金将会被返还",
     "Your wager comes back if the challenge\nisn't accepted within 24 hours."},
};

}  // namespace

GKChallengeHelp* GKChallengeHelp::create() { return floe::createAutoreleased<GKChallengeHelp>(); }

bool GKChallengeHelp::init() {
  if (!floe::LayerColor::initWithColor(floe::Color4B(0, 0, 0, 50))) return false;
  addUI();
  return true;
}

GKChallengeHelp::~GKChallengeHelp() {
  floe::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

void GKChallengeHelp::addUI() {
  const bool zh = GKGameHelper::GetInstance()->isChineseLanguage();
  swallowAllTouches(this);
  answerBackKeyWithButton(this, {"Close"});
  rules_page::PanelLayout layout{floe::Size(562, 412), 0.537f, "挑战规则", "Challenge Rules", 0.f,
                             floe::Vec2(523, 370), "GKChallengeHelp"};
  floe::Scale9Sprite* panel = rules_page::addPanel(this, layout);
  _panel = panel;

  const float badgeX = zh ? 64.f : 69.f;
  const float textX = zh ? 98.f : 109.f;
  // Filled by the loop at number 3 and used afterwards without a check, so the table needs at
  // least three entries.
  floe::Label* wagerRule = nullptr;
  int number = 0;
  for (const Rule& r : kRules) {
    ++number;
    rules_page::addBadge(panel, number, floe::Vec2(badgeX, zh ? r.badgeYCn : r.badgeYEn),
                         "GKChallengeHelp");
    floe::Label* text = rules_page::addRuleText(
        panel, zh ? r.cn : r.en, zh ? 26.f : 32.f, floe::Vec2(textX, zh ? r.textYCn : r.textYEn),
        35.f, nullptr);
    text->setName("Rule" + std::to_string(number));
    if (number == 3) wagerRule = text;
  }

  floe::Label* share = floe::Label::createWithTTF("90%", "FontFiles/AGENCYB.TTF", zh ? 26.f : 28.f);
  share->setTextColor(floe::Color4B(98, 105, 134, 255));
  share->setName("Share");
  panel->addChild(share, 1);
  if (zh) {
    // The share ends the second line of the Chinese rule.
    const float x = rules_page::lineRight(wagerRule, 1) + 4.f + share->getContentSize().width * 0.5f;
    // Half the label's width is added because x is its centre: a line ending at 300 and a label 40
    // wide give 300 + 4 + 20 = 324. A rule that was not broken into two lines uses the fixed 381.
    share->setPosition(wagerRule->getLines().size() > 1 ? x : 381.f, 125);
  } else {
    rules_page::placeInGap(wagerRule, 1, share, 128, floe::Vec2(182, 128));
  }
}
