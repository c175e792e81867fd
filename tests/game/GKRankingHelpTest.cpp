// The ranking rules page: the two service answers fill their parts in either order, failures
// and rank 0 keep the placeholders, and the texts stay inside the panel in both languages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageLook.h"
#include "ScreenFixture.h"
#include "bridge/GKAndroidCpp.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Sprite.h"
#include "social/GKRankingHelp.h"
#include "support/RenderHelpers.h"

namespace {

// The host's names for the two requests, used both to count the calls and to find the id that an
// answer must carry.
constexpr char kAward[] = "QBAsyncGetRankingAward";
constexpr char kBetter[] = "QBAsyncGetRankingBetterAward";
// The amounts under "1100" are the ones the page must show, 120 and 840; the 1 under "1101" must
// not turn up. Hour 9 and minute 5 become "09:05", and week 3 is Wednesday.
constexpr char kAwardJson[] =
    R"({"daily":{"1100":120,"1101":1},"weekly":{"1100":840},"rewardTime":{"hour":9,"minute":5,"week":3}})";
constexpr char kBetterJson[] =
    R"({"daily":{"ranking":7,"rewards":{"1100":150}},"weekly":{"ranking":7,"rewards":{"1100":1050}}})";

class GKRankingHelpTest : public screen_test::ScreenFixture {
 protected:
  // Tag 1001 lets a test ask the screen whether the page is still there without touching a page
  // pointer that may no longer be valid.
  GKRankingHelp* open(int rank) {
    GKRankingHelp* page = GKRankingHelp::create(rank);
    if (page) screen_->addChild(page, 20, 1001);
    return page;
  }
  // Answers the newest award request, so with two pages open it is the later one that gets the
  // reply. The frame afterwards lets the page take it in before anything is read.
  static void answerAward(bool ok, const std::string& json = kAwardJson) {
    GKAndroidCpp::toIns()->QBAsyncGetRankingAwardCallback(shell_test::host().lastRequestId(kAward),
                                                          ok, json);
    frame();
  }
  // ok tells whether the request succeeded, hasBetter whether there is a rank above the player's.
  // Success without a better rank switches the page to its first place text, while a failure
  // leaves it as it was.
  static void answerBetter(bool ok, bool hasBetter, const std::string& json = kBetterJson) {
    GKAndroidCpp::toIns()->QBAsyncGetRankingBetterAwardCallback(
        shell_test::host().lastRequestId(kBetter), ok, hasBetter, json);
    frame();
  }
  static int waits(GKRankingHelp* page) { return GKGameHelper::GetInstance()->getWaitCount(page); }

  // What the page shows, in reading order.
  struct Shown {
    std::string time, rule2, rule3, rank, day, week, target, targetDay, targetWeek;
    bool targetLine, firstPlace;
  };
  static Shown shown(GKRankingHelp* p) {
    return {p->getDayTime()->getString(),     p->getRule2()->getString(),
            p->getRule3()->getString(),       p->getMyRankLabel()->getString(),
            p->getMyDayCoins()->getString(),  p->getMyWeekCoins()->getString(),
            p->getTargetRank()->getString(),  p->getTargetDayCoins()->getString(),
            p->getTargetWeekCoins()->getString(), p->getTargetGroup()->isVisible(),
            p->getFirstGroup()->isVisible()};
  }
};

struct Language {
  const char* code;
  const char* rule2;  // as first shown (the default weekday)
  const char* rule3;
  // Expected once kAwardJson, whose week is 3, has been taken in.
  const char* rule2Wednesday;
  const char* rule3Wednesday;
};

const Language kLanguages[] = {
    {"zh", "周六的奖励特别丰富，千万不要忘记\n来领取哦！", "每周六开启新的比赛，刷新对手与榜\n单，愉快的开始新的一周吧！",
     "周三的奖励特别丰富，千万不要忘记\n来领取哦！", "每周三开启新的比赛，刷新对手与榜\n单，愉快的开始新的一周吧！"},
    {"en", "The weekly bonus on Saturday\nis even bigger!", "A brand-new ranking starts\nevery Saturday!",
     "The weekly bonus on Wednesday\nis even bigger!", "A brand-new ranking starts\nevery Wednesday!"},
};

// The two flags match the two requests, so a test can check the half still waiting while the other
// is already filled. The player's own rank belongs to the award half: it reads "0" until that
// answer comes, even on a page opened with rank 12.
void expectPlaceholders(GKRankingHelp* page, const Language& l, bool awardPart, bool targetPart) {
  // Gathering the texts into one list makes a mismatch print all six together.
  const auto s = [&] {
    return std::vector<std::string>{page->getDayTime()->getString(), page->getRule2()->getString(),
                                    page->getRule3()->getString(), page->getMyRankLabel()->getString(),
                                    page->getMyDayCoins()->getString(), page->getMyWeekCoins()->getString()};
  }();
  if (awardPart) {
    EXPECT_EQ(s, (std::vector<std::string>{"00:00", l.rule2, l.rule3, "0", "300", "600"}));
  }
  if (targetPart) {
    EXPECT_EQ(page->getTargetRank()->getString(), "50");
    EXPECT_EQ(page->getTargetDayCoins()->getString(), "300");
    EXPECT_EQ(page->getTargetWeekCoins()->getString(), "600");
    EXPECT_TRUE(page->getTargetGroup()->isVisible());
    EXPECT_FALSE(page->getFirstGroup()->isVisible());
  }
}

TEST_F(GKRankingHelpTest, RankZeroAsksNothingAndKeepsEveryPlaceholder) {
  for (const Language& l : kLanguages) {
    SCOPED_TRACE(l.code);
    TearDown();
    SetUp();
    start(l.code);
    GKRankingHelp* page = open(0);
    ASSERT_NE(page, nullptr);
    // A frame is run first so that a request put off until then would be counted as well.
    frame();
    EXPECT_EQ(shell_test::host().callCount(kAward), 0u);
    EXPECT_EQ(shell_test::host().callCount(kBetter), 0u);
    EXPECT_EQ(waits(page), 0);
    expectPlaceholders(page, l, true, true);
  }
}

// Each language runs twice, once per order, on a fresh fixture. After the first answer the other
// half must still show placeholders, which proves that neither answer writes into the other's
// part.
TEST_F(GKRankingHelpTest, AnswersInEitherOrderFillTheirParts) {
  for (const Language& l : kLanguages) {
    for (bool awardFirst : {true, false}) {
      SCOPED_TRACE(std::string(l.code) + (awardFirst ? " award first" : " better first"));
      TearDown();
      SetUp();
      start(l.code);
      GKRankingHelp* page = open(12);
      // The size is asserted before the call is indexed. The rank travels to the host as text,
      // hence "12".
      ASSERT_EQ(shell_test::host().calls(kAward).size(), 1u);
      EXPECT_EQ(shell_test::host().calls(kAward)[0].args[1], "12");
      EXPECT_EQ(shell_test::host().calls(kBetter)[0].args[1], "12");
      EXPECT_EQ(waits(page), 2) << "one wait overlay per request";
      EXPECT_NE(page->getChildByName("GKWaitingLayer"), nullptr);
      if (awardFirst) {
        answerAward(true);
        EXPECT_EQ(waits(page), 1);
        expectPlaceholders(page, l, false, true);
        answerBetter(true, true);
      } else {
        answerBetter(true, true);
        EXPECT_EQ(waits(page), 1);
        expectPlaceholders(page, l, true, false);
        answerAward(true);
      }
      EXPECT_EQ(waits(page), 0);
      // Hour and minute are padded to two digits, so 9 and 5 give "09:05" and not "9:5".
      EXPECT_EQ(page->getDayTime()->getString(), "09:05");
      EXPECT_EQ(page->getRule2()->getString(), l.rule2Wednesday);
      EXPECT_EQ(page->getRule3()->getString(), l.rule3Wednesday);
      EXPECT_EQ(page->getMyRankLabel()->getString(), "12");
      EXPECT_EQ(page->getMyDayCoins()->getString(), "120");
      EXPECT_EQ(page->getMyWeekCoins()->getString(), "840");
      // The target line comes from the better answer alone: rank 7, with 150 for the day and 1050
      // for the week.
      EXPECT_EQ(page->getTargetRank()->getString(), "7");
      EXPECT_EQ(page->getTargetDayCoins()->getString(), "150");
      EXPECT_EQ(page->getTargetWeekCoins()->getString(), "1050");
      EXPECT_TRUE(page->getTargetGroup()->isVisible());
      EXPECT_FALSE(page->getFirstGroup()->isVisible());
    }
  }
}

TEST_F(GKRankingHelpTest, FailedAnswersKeepThePlaceholdersOfTheirPart) {
  for (const Language& l : kLanguages) {
    SCOPED_TRACE(l.code);
    TearDown();
    SetUp();
    start(l.code);
    GKRankingHelp* page = open(12);
    // The default JSON is complete and valid, so only the false flag can keep its values off the
    // page.
    answerAward(false);
    // hasBetter is true here although the request failed. The failure has to win, leaving the
    // target line visible with its placeholders.
    answerBetter(false, true);
    EXPECT_EQ(waits(page), 0);
    expectPlaceholders(page, l, true, true);
    // An answer claiming a better rank without naming one leaves the target line as it is.
    GKRankingHelp* second = open(12);
    // This page was opened last, so its request is the one answered. The unreadable text still
    // ends that wait, and the one left belongs to its unanswered award request.
    answerBetter(true, true, "not json");
    EXPECT_EQ(waits(second), 1);
    expectPlaceholders(second, l, false, true);
  }
}

TEST_F(GKRankingHelpTest, WeekdaysOfTheServiceAndImpossibleTimes) {
  start("en");
  GKRankingHelp* page = open(3);
  // Only the time is sent, without any rewards. Week 0 has to read Sunday; with 3 as Wednesday and
  // 6 as Saturday, the service's weekdays run from 0 to 6.
  answerAward(true, R"({"rewardTime":{"hour":23,"minute":59,"week":0}})");
  EXPECT_EQ(page->getDayTime()->getString(), "23:59");
  EXPECT_EQ(page->getRule3()->getString(), "A brand-new ranking starts\nevery Sunday!");
  // A time no clock shows keeps the last good one; an unknown weekday is named by nothing.
  page->freshUI(7, 24, 60);
  EXPECT_EQ(page->getDayTime()->getString(), "23:59");
  EXPECT_EQ(page->getRule2()->getString(), "The weekly bonus on \nis even bigger!");
  // The arguments are weekday, hour and minute. A known weekday brings the name back after the
  // blank left by 7.
  page->freshUI(6, 0, 0);
  EXPECT_EQ(page->getRule2()->getString(), "The weekly bonus on Saturday\nis even bigger!");
}

TEST_F(GKRankingHelpTest, NoBetterRankShowsTheFirstPlaceText) {
  for (const Language& l : kLanguages) {
    SCOPED_TRACE(l.code);
    TearDown();
    SetUp();
    start(l.code);
    GKRankingHelp* page = open(1);
    // The JSON is empty because no target exists to be named; the flag alone decides that the
    // first place text replaces the target line.
    answerBetter(true, false, "{}");
    EXPECT_FALSE(page->getTargetGroup()->isVisible());
    ASSERT_TRUE(page->getFirstGroup()->isVisible());
    std::vector<floe::Label*> texts;
    // Collects the labels inside the group. There must be exactly one, so no leftover piece of the
    // target line can show beside the congratulation.
    page_look::labelsUnder(page->getFirstGroup(), texts);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->getString(), std::string(l.code) == "zh"
                                         ? "恭喜获得排行榜第一名~"
                                         : "Congrats! You're No. 1 in the ranking!");
    page_look::expectTextsInside(page->getFirstGroup(), 4);
  }
}

TEST_F(GKRankingHelpTest, AnswersAfterThePageClosedChangeNothing) {
  start("en");
  GKRankingHelp* page = open(12);
  // Closed with both requests still unanswered, so the two callbacks below arrive for a page that
  // has left the screen. The test has to get through them without the page coming back.
  page->removeFromParent();
  frame();
  answerAward(true);
  answerBetter(true, true);
  EXPECT_EQ(screen_->getChildByTag(1001), nullptr);
}

TEST_F(GKRankingHelpTest, CloseButtonPlaysTheButtonSoundAndTouchesStayOnThePage) {
  start("zh");
  // Rank 0 sends no requests, so no wait overlay is up and it is the page itself that stops the
  // tap.
  GKRankingHelp* page = open(0);
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(30, 30)));
  auto* menu = page->getPanel()->getChildByName<floe::Menu*>("Menu");
  ASSERT_NE(menu, nullptr);
  floe::MenuItem* close = menu->getChildByName<floe::MenuItem*>(GKRankingHelp::kClose);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->getPosition(), floe::Vec2(523, 465.5f));
  // Drops any sound made by opening the page, leaving only that of the press to compare.
  takeSounds();
  tap(close);
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
  // Looked up by tag, because the page may already be destroyed once it is closed.
  EXPECT_EQ(screen_->getChildByTag(1001), nullptr);
  EXPECT_TRUE(tapReachesScreen(floe::Vec2(30, 30)));
}

// Both languages, with long numbers from the service: every text stays inside the panel, the
// time sits in the gap of its sentence and the bottom lines' pieces do not run into each other.
TEST_F(GKRankingHelpTest, PageAsDrawnKeepsItsTextsInside) {
  for (const Language& l : kLanguages) {
    SCOPED_TRACE(l.code);
    TearDown();
    SetUp();
    // Lives for one round of the loop, so it is gone again before the next round tears the fixture
    // down.
    floe_test::HeadlessDirector director(640, 1136);
    start(l.code);
    // A plain backdrop behind everything else, at z-order -5, for the page to be drawn on.
    screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
    GKRankingHelp* page = open(1234);
    // Five-digit rewards and a four-digit rank make the texts wide, so that one running out of the
    // panel or into its neighbour would show.
    answerAward(true, R"({"daily":{"1100":12000},"weekly":{"1100":84000},"rewardTime":{"hour":21,"minute":30,"week":3}})");
    answerBetter(true, true, R"({"daily":{"ranking":1000,"rewards":{"1100":15000}}})");
    frame();
    const floe::Image* image = director.draw();
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(page_look::keep(image, std::string("ranking_help_") + l.code + ".png"));

    floe::Node* panel = page->getPanel();
    page_look::expectTextsInside(panel, 8);
    // The time between the words around its gap.
    floe::Label* rule1 = panel->getChildByName<floe::Label*>("Rule1");
    ASSERT_NE(rule1, nullptr);
    const floe::Rect time = page_look::boxIn(panel, page->getDayTime());
    EXPECT_GT(time.getMinX(), rule1->getPositionX());
    const std::string line = rule1->getString();
    // The gap for the time is the first place with two spaces in a row; single spaces between
    // words do not count. What stands before it is measured in the rule's own font and scale.
    const std::string head = line.substr(0, line.find("  "));
    const float headWidth =
        floe::Label::createWithTTF(head, rule1->getFontFilePath(), rule1->getFontSize())
            ->getContentSize().width * rule1->getScaleX();
    // The rule's x position is taken as its left edge, so adding the width of the words gives the
    // spot where the gap begins.
    EXPECT_GE(time.getMinX(), rule1->getPositionX() + headWidth);
    // Pieces of a bottom line apart.
    for (floe::Node* group : {static_cast<floe::Node*>(panel), static_cast<floe::Node*>(page->getTargetGroup())}) {
      std::vector<floe::Node*> pieces;
      for (floe::Node* n : group->getChildren()) {
        // Everything in the target group belongs to its line. The panel holds much more, so there
        // only nodes with y between 90 and 160 and x above 245 count: one at (300, 120) is taken,
        // one at (300, 160) is not.
        const bool low = group != panel || (n->getPositionY() < 160 && n->getPositionY() > 90 &&
                                             n->getPositionX() > 245);
        // The two groups are left out as nodes, since a group's box would cover its own pieces.
        // Hidden nodes are skipped because they cannot collide with anything on screen.
        if (low && n->isVisible() && n != page->getTargetGroup() && n != page->getFirstGroup() &&
            (dynamic_cast<floe::Label*>(n) || dynamic_cast<floe::Sprite*>(n)))
          pieces.push_back(n);
      }
      // Starting b after a compares each pair once and never a piece with itself.
      for (size_t a = 0; a < pieces.size(); ++a)
        for (size_t b = a + 1; b < pieces.size(); ++b)
          EXPECT_FALSE(page_look::overlap(pieces[a]->getBoundingBox(), pieces[b]->getBoundingBox()))
              << pieces[a]->getName() << " / " << pieces[b]->getName();
    }
    // The first place's line instead of the target line.
    page->freshMyWeekAward(0, 0, 0, true);
    // The page was just switched to first place by hand, after the target line had been filled. A
    // frame has to pass before it is drawn again.
    frame();
    // Kept under a name of its own, so the picture with the target line is not overwritten.
    EXPECT_TRUE(page_look::keep(director.draw(), std::string("ranking_help_first_") + l.code + ".png"));
    page_look::expectTextsInside(page->getFirstGroup(), 4);
  }
}

}  // namespace
