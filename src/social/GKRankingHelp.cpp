/*
 * Builds the rules page with placeholder texts and numbers, then overwrites them as two separate
 * requests to the platform service are answered. init runs addUI before refreshData, because the
 * answers write straight into the labels addUI made. The award answer passes through onAwardAnswer
 * to the rules and the player's own line; the better-rank answer feeds the bottom line, which
 * shows one of two groups. Both lines are spaced anew after their numbers change, starting from
 * the positions kept in _homes, so shifts do not add up. A failed request leaves its labels as
 * they were.
 */
#include "social/GKRankingHelp.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>

#include "bridge/GKIosAndroid.h"
#include "bridge/GKRankRecords.h"
#include "floe/base/Log.h"
#include "floe/base/WeakRef.h"
#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "screens/GKModal.h"
#include "shell/GKGameHelper.h"
#include "social/GKRulesPage.h"

namespace {

constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
const floe::Color4B kRuleColour(98, 105, 134, 255);
const floe::Color4B kRankColour(255, 183, 27, 255);
const floe::Color4B kTargetColour(118, 125, 155, 255);
constexpr int kWaitZ = 100;
constexpr float kPanelWidth = 562.f;

// The weekly rules as written for the default weekday; the first weekday word is replaced by
// the one the service names.
constexpr char kRule2Cn[] = "周六的奖励特别丰富，千万不要忘记\n来领取哦！";
constexpr char kRule2En[] = "The weekly bonus on Saturday\nis even bigger!";
constexpr char kRule3Cn[] = "每周六开启新的比赛，刷新对手与榜\n单，愉快的开始新的一周吧！";
constexpr char kRule3En[] = "A brand-new ranking starts\nevery Saturday!";
// The default word has to occur in both rule texts of its language, since replaceFirst searches
// for it there. The Chinese word is only the character after 周, which itself stays in the text.
constexpr char kDefaultDayCn[] = "六";
constexpr char kDefaultDayEn[] = "Saturday";

bool chinese() { return GKGameHelper::GetInstance()->isChineseLanguage(); }
std::string languageFont() { return GKGameHelper::GetInstance()->getLanguageFont(); }

floe::Label* text(const std::string& s, const std::string& font, float size,
                  const floe::Color4B& colour) {
  floe::Label* label = floe::Label::createWithTTF(s, font, size);
  label->setTextColor(colour);
  return label;
}

// Returns null, after a log line, when the frame is not loaded. The callers then leave the picture
// out or, for the two groups of the bottom line, put an empty sprite in its place.
floe::Sprite* picture(const char* frame) {
  floe::Sprite* sprite = floe::Sprite::createWithSpriteFrameName(frame);
  if (!sprite) floe::log("GKRankingHelp: no picture \"%s\"", frame);
  return sprite;
}

// `base` with its first `word` replaced by `by`.
std::string replaceFirst(std::string base, const std::string& word, const std::string& by) {
  const size_t at = base.find(word);
  // Without this test an absent word would make replace throw std::out_of_range, because npos lies
  // past the end of the text.
  if (at != std::string::npos) base.replace(at, word.size(), by);
  return base;
}

// The bounding box counts in scale and anchor and is given in the parent's coordinates, so two
// nodes can only be compared through these edges when they share a parent.
float leftOf(const floe::Node* n) { return n->getBoundingBox().getMinX(); }
float rightOf(const floe::Node* n) { return n->getBoundingBox().getMaxX(); }

// Moves each node right, as far as needed, so that it starts `gap` after the one before it.
void keepApart(std::initializer_list<floe::Node*> row, float gap) {
  // The last node that was present. A null entry (a picture that could not be loaded) is skipped,
  // and the next node keeps its distance from the one before the hole.
  const floe::Node* previous = nullptr;
  for (floe::Node* n : row) {
    if (!n) continue;
    if (previous) {
      // With the previous node ending at 100, a gap of 4 and this node starting at 98, the overlap
      // is 6 and the node moves to 104. A node that starts at 110 gives -6 and stays. As the next
      // round measures from the moved node, one wide number can push the whole rest of the row.
      const float overlap = rightOf(previous) + gap - leftOf(n);
      if (overlap > 0.f) n->setPositionX(n->getPositionX() + overlap);
    }
    previous = n;
  }
}

}  // namespace

GKRankingHelp* GKRankingHelp::create(int myRank) {
  return floe::createAutoreleased<GKRankingHelp>(myRank);
}

bool GKRankingHelp::init(int myRank) {
  if (!floe::LayerColor::initWithColor(floe::Color4B(0, 0, 0, 50))) return false;
  addUI();
  refreshData(myRank);
  return true;
}

GKRankingHelp::~GKRankingHelp() {
  floe::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

std::string GKRankingHelp::weekdayName(int weekday) {
  // The Chinese entries are single characters because the rule texts already carry the 周 in front
  // of them; both tables start with Sunday at index 0.
  static const char* const kCn[] = {"日", "一", "二", "三", "四", "五", "六"};
  static const char* const kEn[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};
  // Checked before the tables are indexed. freshUI takes the empty result as the sign that no
  // weekday is known.
  if (weekday < 0 || weekday > 6) return "";
  return chinese() ? kCn[weekday] : kEn[weekday];
}

void GKRankingHelp::addUI() {
  const bool zh = chinese();
  swallowAllTouches(this);
  answerBackKeyWithButton(this, {"Close"});

  rules_page::PanelLayout layout{floe::Size(kPanelWidth, 508), 0.4912f, "排行榜规则", "Ranking Rules",
                             1.f, floe::Vec2(523, 465.5f), "GKRankingHelp"};
  floe::Scale9Sprite* panel = rules_page::addPanel(this, layout);
  _panel = panel;
  if (floe::Sprite* line = picture("Ranking_Line.png")) {
    line->setPosition(281, 184);
    panel->addChild(line);
  }

  const float badgeX = zh ? 64.f : 69.f;
  const float ruleX = zh ? 98.f : 109.f;
  const float ruleSize = zh ? 26.f : 32.f;
  rules_page::addBadge(panel, 1, floe::Vec2(badgeX, 380), "GKRankingHelp");
  rules_page::addBadge(panel, 2, floe::Vec2(badgeX, 337), "GKRankingHelp");
  rules_page::addBadge(panel, 3, floe::Vec2(badgeX, 257), "GKRankingHelp");

  // The run of spaces inside the sentence is the place for the time, which is a label of its own
  // in the number font and so can change without the sentence being rewritten.
  _rule1 = rules_page::addRuleText(
      panel,
      zh ? "每天     会根据您的表现发放奖励哦" : "The daily bonus arrives at        every day.",
      ruleSize, floe::Vec2(ruleX, zh ? 360.f : 361.f), 0.f, "Rule1");
  _dayTime = text("00:00", kNumberFont, 26, kRuleColour);
  _dayTime->setName("DayTime");
  panel->addChild(_dayTime, 1);
  rules_page::placeInGap(_rule1, 0, _dayTime, zh ? 378.f : 376.f,
                         zh ? floe::Vec2(174, 378) : floe::Vec2(368, 376));
  _rule2 = rules_page::addRuleText(panel, zh ? kRule2Cn : kRule2En, ruleSize,
                                   floe::Vec2(ruleX, zh ? 280.f : 286.f), 35.f, "Rule2");
  _rule3 = rules_page::addRuleText(panel, zh ? kRule3Cn : kRule3En, ruleSize,
                                   floe::Vec2(ruleX, zh ? 200.f : 206.f), 35.f, "Rule3");

  addMyLine();
  addTargetLine();
  // Has to run after both lines are built and before the first spacing: earlier it would miss
  // pieces, later it would store shifted positions as the homes.
  rememberHomes();
  spaceMyLine();
  spaceTargetLine();
}

void GKRankingHelp::addMyLine() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool zh = chinese();
  floe::Label* title =
      text(helper->getPlistString("RankingH_MyRank"), languageFont(), zh ? 21.f : 26.f, kRuleColour);
  title->setPosition(142, zh ? 151.f : 154.f);
  title->setName("MyRankTitle");
  _panel->addChild(title, 1);
  _myRank = text("0", kNumberFont, 56, kRankColour);
  _myRank->setPosition(142, 114);
  _myRank->setName("MyRank");
  _panel->addChild(_myRank, 1);
  if (floe::Sprite* divider = picture("Rule_Line.png")) {
    divider->setPosition(240, 130);
    _panel->addChild(divider);
  }

  // One caption with its coin and amount. The last two fields are addresses of members, so that a
  // single loop body can build both rows and still fill _myDayCoin, _myDayCoins, _myWeekCoin and
  // _myWeekCoins.
  struct Row {
    std::string caption;
    float textX, textY, coinY;
    const char* placeholder;
    const char* name;
    floe::Node** coin;
    floe::Label** amount;
  };
  const Row rows[] = {
      {helper->getPlistString("RankingH_Day"), zh ? 300.f : 280.f, zh ? 144.f : 150.f, 146.f, "300", "MyDayCoins",
       &_myDayCoin, &_myDayCoins},
      {helper->getPlistString("RankingH_Week"), zh ? 300.f : 259.f, zh ? 109.f : 115.f, 111.f, "600", "MyWeekCoins",
       &_myWeekCoin, &_myWeekCoins},
  };
  const float coinX = zh ? 406.f : 426.f;
  for (const Row& r : rows) {
    floe::Label* caption =
        text(r.caption, languageFont(), zh ? 24.f : 28.f, kRuleColour);
    caption->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE_LEFT);
    caption->setPosition(r.textX, r.textY);
    // Gives "MyDayCoinsTitle" and "MyWeekCoinsTitle", the names under which spaceMyLine looks the
    // captions up.
    caption->setName(std::string(r.name) + "Title");
    _panel->addChild(caption, 1);
    floe::Sprite* coin = picture("GameScene_Coin.png");
    // The member stays null when the picture is missing; the amount is still made and placed, and
    // spaceMyLine then leaves that row alone.
    if (coin) {
      coin->setScale(0.72f);
      coin->setPosition(coinX, r.coinY);
      _panel->addChild(coin, 1);
    }
    *r.coin = coin;
    floe::Label* amount = text(r.placeholder, kNumberFont, 26, kRuleColour);
    amount->setPosition(coinX + 35.f, r.coinY);
    amount->setName(r.name);
    _panel->addChild(amount, 1);
    *r.amount = amount;
  }
}

// The captions never move; they set the limit for the coins, and each amount then follows its
// coin. It runs once for the placeholders and again after every award answer.
void GKRankingHelp::spaceMyLine() {
  // Both coins stay one above the other, right of the longer caption.
  goHome(_panel);
  float coinLeft = 0.f;
  for (floe::Node* caption : {_panel->getChildByName("MyDayCoinsTitle"),
                              _panel->getChildByName("MyWeekCoinsTitle")}) {
    if (caption) coinLeft = std::max(coinLeft, rightOf(caption) + 8.f);
  }
  for (auto [coin, amount] : {std::make_pair(_myDayCoin, _myDayCoins),
                              std::make_pair(_myWeekCoin, _myWeekCoins)}) {
    // With a limit of 400 and a coin whose left edge is at 390, the coin moves 10 to the right. A
    // coin already past the limit keeps its home place.
    if (coin && leftOf(coin) < coinLeft) coin->setPositionX(coin->getPositionX() + coinLeft - leftOf(coin));
  }
  for (auto [coin, amount] : {std::make_pair(_myDayCoin, _myDayCoins),
                              std::make_pair(_myWeekCoin, _myWeekCoins)}) {
    if (!coin) continue;
    // The same offset of 35 as in addMyLine, taken from the coin's new place; keepApart then adds
    // whatever a wide amount still needs.
    amount->setPositionX(coin->getPositionX() + 35.f);
    keepApart({coin, amount}, 4.f);
  }
}

void GKRankingHelp::addTargetLine() {
  const bool zh = chinese();
  floe::Sprite* groups[2] = {picture("Rule_TargetBase.png"), picture("Rule_TargetBase.png")};
  // Iterates by reference so that the empty sprite is written back into the array. The members set
  // below are therefore never null, and labels can be added to them even without the picture.
  for (floe::Sprite*& group : groups) {
    if (!group) group = floe::Sprite::create();
    group->setPosition(281, 54);
    _panel->addChild(group, 1);
  }
  _targetGroup = groups[0];
  _targetGroup->setName("TargetGroup");
  _firstGroup = groups[1];
  _firstGroup->setName("FirstGroup");
  _firstGroup->setVisible(false);

  const float wordSize = zh ? 21.f : 26.f;
  auto word = [&](const char* s, float x, float y, const char* name) {
    floe::Label* label = text(s, languageFont(), wordSize, kTargetColour);
    label->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE_LEFT);
    label->setPosition(x, y);
    label->setName(name);
    _targetGroup->addChild(label);
    return label;
  };
  auto number = [&](const char* s, const floe::Color4B& colour, float x, float y, const char* name) {
    floe::Label* label = text(s, kNumberFont, 24, colour);
    label->setPosition(x, y);
    label->setName(name);
    _targetGroup->addChild(label);
    return label;
  };
  // A missing picture adds no child, so spaceTargetLine gets null for that name and keepApart
  // passes over it.
  auto coin = [&](float x, const char* name) {
    floe::Sprite* c = picture("GameScene_Coin.png");
    if (c) {
      c->setScale(0.72f);
      c->setPosition(x, 22);
      c->setName(name);
      _targetGroup->addChild(c);
    }
  };
  word(zh ? "达到排名" : "Ranking", zh ? 29.f : 35.f, zh ? 20.f : 22.f, "TargetWord1");
  _targetRank = number("50", kRankColour, zh ? 125.f : 121.f, zh ? 22.f : 21.f, "TargetRank");
  word(zh ? "日奖励" : "Bonus will be", zh ? 159.f : 162.f, zh ? 20.f : 22.f, "TargetWord2");
  coin(zh ? 243.f : 296.f, "TargetDayCoin");
  _targetDayCoins = number("300", kTargetColour, zh ? 276.f : 329.f, zh ? 22.f : 21.f, "TargetDayCoins");
  word(zh ? "周奖励" : "/", zh ? 309.f : 346.f, zh ? 20.f : 22.f, "TargetWord3");
  coin(zh ? 393.f : 380.f, "TargetWeekCoin");
  _targetWeekCoins = number("600", kTargetColour, zh ? 426.f : 415.f, zh ? 22.f : 21.f, "TargetWeekCoins");

  floe::Label* first = text(zh ? "恭喜获得排行榜第一名~" : "Congrats! You're No. 1 in the ranking!",
                            languageFont(), zh ? 21.f : 26.f, kTargetColour);
  const floe::Size band = _firstGroup->getContentSize();
  first->setPosition(band.width * 0.5f, band.height * 0.5f - 1.f);
  first->setName("FirstText");
  const float room = band.width - 40.f;
  if (room > 0.f && first->getContentSize().width > room) {
    first->setScale(room / first->getContentSize().width);
  }
  _firstGroup->addChild(first);
}

void GKRankingHelp::spaceTargetLine() {
  // Going home first lets the line close up again: after a long number is replaced by a short one,
  // the pieces return to the layout's places instead of staying pushed apart.
  goHome(_targetGroup);
  floe::Node* g = _targetGroup;
  keepApart({g->getChildByName("TargetWord1"), _targetRank, g->getChildByName("TargetWord2"),
             g->getChildByName("TargetDayCoin"), _targetDayCoins, g->getChildByName("TargetWord3"),
             g->getChildByName("TargetWeekCoin"), _targetWeekCoins},
            4.f);
}

// Stores the pieces that spacing can move. The pointers are not owned, so the listed children have
// to stay in the page for as long as goHome is used.
void GKRankingHelp::rememberHomes() {
  _homes.clear();
  for (floe::Node* n : {_myDayCoin, _myWeekCoin, static_cast<floe::Node*>(_myDayCoins),
                        static_cast<floe::Node*>(_myWeekCoins)}) {
    if (n) _homes.emplace_back(n, n->getPositionX());
  }
  for (floe::Node* n : _targetGroup->getChildren()) _homes.emplace_back(n, n->getPositionX());
}

void GKRankingHelp::goHome(const floe::Node* parent) {
  for (const auto& [node, x] : _homes) {
    // _homes holds the pieces of both lines. The parent tells them apart, the panel for the
    // player's line and _targetGroup for the bottom line, so spacing one does not disturb the
    // other.
    if (node->getParent() == parent) node->setPositionX(x);
  }
}

void GKRankingHelp::refreshData(int rank) {
  // An unranked player keeps the texts of addUI: rank 0, the default time and weekday, and the
  // placeholder coins.
  if (rank == 0) return;
  GKGameHelper* helper = GKGameHelper::GetInstance();
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  // The callbacks hold a plain this, which does not keep the page alive. The weak reference tells
  // them whether the page still exists, and it is tested before any member is touched.
  const auto alive = floe::weakRef(this);

  helper->addWaitLayerNode(this, kWaitZ);
  platform->QBAsyncGetRankingAward(rank, [this, alive, rank](bool ok, const RankingAwardInfo& info) {
    if (alive.expired()) {
      floe::log("GKRankingHelp: the award of rank %d was answered after the page had closed", rank);
      return;
    }
    onAwardAnswer(ok, rank, info.dailyRes1100, info.weeklyRes1100, info.rewardWeek,
                  info.rewardHour, info.rewardMinute);
  });

  helper->addWaitLayerNode(this, kWaitZ);
  // Independent of the award request: either answer may come first or fail without holding up the
  // other, and each has its own wait layer call to undo.
  platform->QBAsyncGetRankingBetterAward(
      rank, [this, alive, rank](bool ok, bool hasBetter, const RankingBetterAwardInfo& info) {
        if (alive.expired()) {
          floe::log("GKRankingHelp: the better rank than %d was answered after the page had closed",
                    rank);
          return;
        }
        // Taken away before the result is looked at, so that a failure does not leave the page
        // waiting.
        GKGameHelper::GetInstance()->deleteWaitLayerNode(this);
        if (!ok) {
          floe::log("GKRankingHelp: asking for the rank above %d failed; the target line keeps "
                    "what it shows", rank);
          return;
        }
        // Places count from 1, so a better rank below 1 cannot be shown. It is kept apart from
        // hasBetter being false, which means the player is first and brings up the congratulation.
        if (hasBetter && info.dailyBetterRank < 1) {
          floe::log("GKRankingHelp: the answer names no rank above %d (\"ranking\" %d); the "
                    "target line keeps what it shows", rank, info.dailyBetterRank);
        } else if (hasBetter) {
          freshMyWeekAward(info.dailyBetterRank, info.dailyRes1100, info.weeklyRes1100, false);
        } else {
          freshMyWeekAward(0, 0, 0, true);
        }
      });
}

void GKRankingHelp::onAwardAnswer(bool ok, int rank, int dailyCoins, int weeklyCoins, int weekday,
                                  int hour, int minute) {
  GKGameHelper::GetInstance()->deleteWaitLayerNode(this);
  if (!ok) {
    floe::log("GKRankingHelp: asking for the award of rank %d failed; the rules keep what they "
              "show", rank);
    return;
  }
  freshUI(weekday, hour, minute);
  freshMyDayAward(rank, dailyCoins, weeklyCoins);
}

void GKRankingHelp::freshUI(int weekday, int hour, int minute) {
  // An impossible time leaves the old text standing, while the weekday below is still handled: the
  // two parts of the answer are judged separately.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) {
    floe::log("GKRankingHelp: the award time %d:%d is no time of day; the time keeps \"%s\"", hour,
              minute, _dayTime->getString().c_str());
  } else {
    char time[16];
    // Pads both parts to two digits, so 9 and 5 become "09:05".
    std::snprintf(time, sizeof time, "%02d:%02d", hour, minute);
    _dayTime->setString(time);
  }
  const std::string name = weekdayName(weekday);
  if (name.empty()) floe::log("GKRankingHelp: weekday %d is outside 0 to 6; no weekday is named", weekday);
  const bool zh = chinese();
  const char* day = zh ? kDefaultDayCn : kDefaultDayEn;
  // Starts from the constant text and not from the label, whose default weekday may already have
  // been replaced by an earlier answer. Weekday 0 turns "on Saturday" into "on Sunday".
  _rule2->setString(replaceFirst(zh ? kRule2Cn : kRule2En, day, name));
  _rule3->setString(replaceFirst(zh ? kRule3Cn : kRule3En, day, name));
  // A longer weekday name must not push the rules past the panel.
  rules_page::fitWidth(_rule2, kPanelWidth, 18.f);
  rules_page::fitWidth(_rule3, kPanelWidth, 18.f);
}

void GKRankingHelp::freshMyDayAward(int rank, int dailyCoins, int weeklyCoins) {
  _myRank->setString(std::to_string(rank));
  _myDayCoins->setString(std::to_string(dailyCoins));
  _myWeekCoins->setString(std::to_string(weeklyCoins));
  spaceMyLine();
}

void GKRankingHelp::freshMyWeekAward(int targetRank, int dailyCoins, int weeklyCoins, bool isFirst) {
  // Exactly one of the two groups is visible. For the first place the other arguments are ignored
  // and the hidden numbers stay as they are.
  _targetGroup->setVisible(!isFirst);
  _firstGroup->setVisible(isFirst);
  if (isFirst) return;
  _targetRank->setString(std::to_string(targetRank));
  _targetDayCoins->setString(std::to_string(dailyCoins));
  _targetWeekCoins->setString(std::to_string(weeklyCoins));
  spaceTargetLine();
}
