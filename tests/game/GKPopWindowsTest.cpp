// The small message windows: what each kind shows in both languages, and what its buttons do.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "screens/GKPopWindows.h"
#include "shell/GKConstants.h"

namespace {

// The press sound expected of the Close buttons and of kind 11's Okay. The other buttons in
// kButtons are expected to stay silent.
constexpr char kBtn[] = "SoundFiles/Eff_Btn.mp3";

class GKPopWindowsTest : public screen_test::ScreenFixture {
 protected:
  // The window goes on the fixture's screen at z-order 20 and is held by that screen from then on.
  // A null from create is returned as it is, without being added, so that a test can assert on it.
  GKPopWindows* open(int kind) {
    GKPopWindows* w = GKPopWindows::create(kind);
    if (w) screen_->addChild(w, 20);
    return w;
  }
  // A window without a menu gives an empty set. Because the result is a set, it compares equal to
  // the expected names in whatever order the buttons were added.
  static std::set<std::string> buttonNames(GKPopWindows* w) {
    std::set<std::string> names;
    if (!w->getMenu()) return names;
    for (floe::Node* n : w->getMenu()->getChildren()) names.insert(n->getName());
    return names;
  }
  // Null when the window has no menu as well as when no button carries the name, so callers assert
  // on it before tapping.
  static floe::MenuItem* buttonOf(GKPopWindows* w, const std::string& name) {
    return w->getMenu() ? w->getMenu()->getChildByName<floe::MenuItem*>(name) : nullptr;
  }
  // Looks among the window node's own children. Null stands for a missing window and for a missing
  // label alike, and a test may use it to prove that a label is absent.
  static floe::Label* labelOf(GKPopWindows* w, const std::string& name) {
    return w->getWindow() ? w->getWindow()->getChildByName<floe::Label*>(name) : nullptr;
  }
  // Compares addresses and never looks into w, so it can be asked about a window that has already
  // left the screen.
  bool isOpen(GKPopWindows* w) const {
    const auto& c = screen_->getChildren();
    return std::find(c.begin(), c.end(), w) != c.end();
  }
};

// Cuts each run of spaces to a single one, so "a   b" and "a b" compare equal. Line breaks are
// kept, so text wrapped at another place still fails. Working byte by byte does not harm the
// Chinese texts, as no byte of a multi-byte UTF-8 character equals a space.
std::string squeezed(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch == ' ' && !out.empty() && out.back() == ' ') continue;
    out += ch;
  }
  return out;
}

// What one kind must show in one language. The message's x is not listed because it is always half
// the window's width. middleBottom picks the expected anchor: true means y is the lower edge of
// the text, false means it is the middle.
struct MessageCase {
  int kind;
  const char* language;
  const char* text;
  const char* font;
  float size;
  float y;
  bool middleBottom;
  floe::Size window;
  std::set<std::string> buttons;
};

// These sets have to stay above kMessages. Objects in one source file are initialised in the order
// they are declared, and the table copies the sets while it is being built.
const std::set<std::string> kTwo = {"Left", "Right"};
const std::set<std::string> kClose = {"Close"};
const std::set<std::string> kLogin = {"Close", "Sign", "Login"};
constexpr char kCn[] = "FontFiles/Chinese.TTF";
constexpr char kEn[] = "FontFiles/AGENCYB.TTF";

const MessageCase kMessages[] = {
    {1, "zh", "   这是QB币. 在其他           \n游戏中登录获得更多", kCn, 36, 172, true, {562, 360}, kTwo},
    {1, "en", "    These are QB coins. Earn\nmore in other Quillbox games.", kEn, 43, 169, true, {562, 360}, kTwo},
    {2, "zh", "   QB币不足! 在其他           \n游戏中登录获得更多", kCn, 36, 172, true, {562, 360}, kTwo},
    {2, "en", "Not enough      QB coins. Earn\nmore in other Quillbox games.", kEn, 42, 169, true, {562, 360}, kTwo},
    {4, "zh", "结算时  分是没有奖励的哦~\n去玩一局吧！", kCn, 36, 128, true, {562, 360}, kClose},
    {4, "en", "A score of    earns no reward.\nPlay a game to win one!", kEn, 38, 127, true, {562, 360}, kClose},
    {5, "zh", "    还没登录, 不能挑战", kCn, 36, 178, false, {562, 356}, kClose},
    {5, "en", "Guests can't be challenged!", kEn, 48, 178, false, {562, 356}, kClose},
    {6, "zh", "排行榜未开启\n多玩几局获取排名！", kCn, 36, 116, false, {562, 356}, kClose},
    {6, "en", "Play a few more games\nto join the ranking!", kEn, 46, 120, false, {562, 356}, kClose},
    {7, "zh", "恭喜你进入了排行榜\n记得每天来领奖励哦~", kCn, 36, 173, true, {562, 360}, kTwo},
    {7, "en", "You're in the ranking!\nCome back daily for your bonus!", kEn, 38, 170, true, {562, 360}, kTwo},
    {8, "en", "Log in to unlock challenges!", kEn, 48, 228, false, {562, 360}, kLogin},
    {9, "zh", "登录才能使用QB币哦！", kCn, 38, 209, false, {562, 360}, kLogin},
    {9, "en", "Log in to use QB coins!", kEn, 48, 214, false, {562, 360}, kLogin},
    {11, "zh", "根据你在Tumblo中的最高分", kCn, 38, 254, false, {526, 570}, {"Close", "Okay"}},
    {11, "en", "Based on your best in Tumblo,", kEn, 38, 259, false, {526, 570}, {"Close", "Okay"}},
    {12, "zh", "以当前分数向对方\n发起的挑战还在进行中哟", kCn, 36, 116, false, {562, 356}, kClose},
    {12, "en", "You already sent this score.\nPlay again to send a new one!", kEn, 46, 120, false, {562, 356}, kClose},
};

TEST_F(GKPopWindowsTest, EachKindShowsItsMessageAndButtons) {
  // Empty at first, which matches no language, so the first row always starts the game.
  std::string started;
  for (const MessageCase& c : kMessages) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.language);
    // The language is chosen in start, so changing it takes a fresh fixture. TearDown comes first
    // because gtest has already run SetUp before the body; the last SetUp is paired with the
    // TearDown that gtest runs after it.
    if (started != c.language) {
      TearDown();
      SetUp();
      start(c.language);
      started = c.language;
    }
    GKPopWindows* w = open(c.kind);
    // An ASSERT ends the whole test and not just this row, which is wanted here because the lines
    // below dereference w.
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->getKind(), c.kind);
    ASSERT_NE(w->getWindow(), nullptr);
    EXPECT_EQ(w->getWindow()->getContentSize(), c.window);
    const float right = GKGameHelper::GetInstance()->getScreenRight();
    // Half of the right edge centres the window across the screen. Kind 11, with the tallest
    // window (570 against 360 or 356), is expected 8 units lower than the rest.
    EXPECT_EQ(w->getWindow()->getPosition(),
              floe::Vec2(right * 0.5f, c.kind == 11 ? 577.f : 585.f));
    floe::Label* message = labelOf(w, "Message");
    ASSERT_NE(message, nullptr);
    // Gaps left for pictures may grow to fit them; the words stay.
    EXPECT_EQ(squeezed(message->getString()), squeezed(c.text));
    const std::string font = message->getFontFilePath();
    // The label may report a longer path than the table holds, so only its tail is compared. This
    // relies on the path being at least as long as the expected name.
    EXPECT_EQ(font.substr(font.size() - std::string(c.font).size()), c.font);
    EXPECT_FLOAT_EQ(message->getFontSize(), c.size);
    EXPECT_FLOAT_EQ(message->getPositionY(), c.y);
    EXPECT_FLOAT_EQ(message->getPositionX(), c.window.width * 0.5f);
    EXPECT_EQ(message->getAnchorPoint(),
              c.middleBottom ? floe::Vec2::ANCHOR_MIDDLE_BOTTOM : floe::Vec2::ANCHOR_MIDDLE);
    if (c.middleBottom) {
      EXPECT_EQ(message->getHorizontalAlignment(), floe::TextHAlignment::CENTER);
    }
    EXPECT_EQ(message->getTextColor(), floe::Color4B(65, 67, 87, 255));
    EXPECT_EQ(buttonNames(w), c.buttons);
    // Every button lies inside its window.
    for (floe::Node* b : w->getMenu()->getChildren()) {
      // The box is in the coordinates of the button's parent, the menu. Comparing it with 0 to the
      // window's width and height therefore relies on the menu's origin lying at the window's
      // lower left corner. Half a unit is allowed for rounding.
      const floe::Rect box = b->getBoundingBox();
      EXPECT_TRUE(box.getMinX() >= -0.5f && box.getMaxX() <= c.window.width + 0.5f &&
                  box.getMinY() >= -0.5f && box.getMaxY() <= c.window.height + 0.5f)
          << b->getName();
    }
    // Neighbouring rows of the same language share a screen, as the English rows of kinds 7 and 8
    // do, so each window is taken off before the next opens.
    w->removeFromParent();
  }
}

struct GapCase {
  int kind;
  const char* language;
  const char* piece;   // node name in the window
  const char* before;  // the text of the first line before the gap
  const char* gap;     // the spaces left for the piece
};

// One message can have several rows: the Chinese text of kind 1 leaves a gap at its very start for
// Coin and another further along the same line for Quillbox.
const GapCase kGaps[] = {
    {1, "zh", "Coin", "", "   "},
    {1, "zh", "Quillbox", "   这是QB币. 在其他", "           "},
    {1, "en", "Coin", "", "    "},
    {2, "zh", "Coin", "", "   "},
    {2, "zh", "Quillbox", "   QB币不足! 在其他", "           "},
    {2, "en", "Coin", "Not enough", "      "},
    {4, "zh", "Zero", "结算时", "  "},
    {4, "en", "Zero", "A score of", "    "},
    {5, "zh", "TA", "", "    "},
};

TEST_F(GKPopWindowsTest, FilledInPiecesSitInTheGapsOfTheirSentence) {
  std::string started;
  for (const GapCase& c : kGaps) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.language + " " + c.piece);
    if (started != c.language) {
      TearDown();
      SetUp();
      start(c.language);
      started = c.language;
    }
    // Windows of earlier rows stay open underneath until the language changes. That does no harm,
    // since only the nodes of this window are measured.
    GKPopWindows* w = open(c.kind);
    floe::Label* message = labelOf(w, "Message");
    floe::Node* piece = w->getWindow()->getChildByName(c.piece);
    ASSERT_TRUE(message && piece);
    // Where the gap is on screen, measured with labels of the message's font.
    auto width = [&](const std::string& s) {
      // The content size does not include the node's scale, so the message's own scale is applied.
      // Without it the widths could not be compared with the bounding boxes, which do include it.
      return floe::Label::createWithTTF(s, message->getFontFilePath(), message->getFontSize())
                 ->getContentSize().width * message->getScaleX();
    };
    const floe::Rect box = message->getBoundingBox();
    const float lineLeft = box.getMidX() - width(message->getLines()[0]) * 0.5f;
    const std::string line = message->getLines()[0];
    std::string words(c.before);
    // Leading spaces are a gap themselves and may have grown, so their number cannot be matched
    // literally and they are dropped before the search. A text that is empty or all spaces ends up
    // empty.
    words.erase(0, words.find_first_not_of(' ') == std::string::npos ? words.size()
                                                                     : words.find_first_not_of(' '));
    const size_t found = words.empty() ? 0 : line.find(words);
    ASSERT_NE(found, std::string::npos) << line;
    // No words means that the gap opens the line. Otherwise it begins right after them: "Not
    // enough" is found at 0 and is 10 bytes long, so its gap begins at 10, and with the 6 spaces
    // of the table it stops at 16.
    const size_t gapBegin = words.empty() ? 0 : found + words.size();
    size_t gapStop = gapBegin;
    while (gapStop < line.size() && line[gapStop] == ' ') ++gapStop;
    EXPECT_GE(gapStop - gapBegin, std::string(c.gap).size()) << "the gap only grows";
    // Both ends are measured as the width of everything before them, so the differing widths of
    // the letters ahead of the gap are counted in.
    const float gapStart = lineLeft + width(line.substr(0, gapBegin));
    const float gapEnd = lineLeft + width(line.substr(0, gapStop));
    // The piece fits between the words on either side.
    const floe::Rect pieceBox = piece->getBoundingBox();
    EXPECT_GE(pieceBox.getMinX(), gapStart);
    EXPECT_LE(pieceBox.getMaxX(), gapEnd);
    // On the first line: in the upper half of the message.
    EXPECT_GE(piece->getPositionY(), box.getMidY() - 0.5f);
    EXPECT_LT(piece->getPositionY(), box.getMaxY());
    EXPECT_LE(box.size.width, 562) << "the message fits its window";
  }
}

TEST_F(GKPopWindowsTest, ChineseOnlyPiecesAndTheChallengeLoginLine) {
  start("en");
  EXPECT_EQ(labelOf(open(WINDOWS_COIN_DES), "Quillbox"), nullptr);
  EXPECT_EQ(labelOf(open(WINDOWS_CHALLENGE_GUEST), "TA"), nullptr);
  // The resource name may carry a directory in front, hence the search for the file name within
  // it.
  EXPECT_NE(open(WINDOWS_NO_AWARD)->getWindow()->getResourceName().find("Ranking_BGBase.png"),
            std::string::npos);

  TearDown();
  SetUp();
  start("zh");
  // The three parts of the challenge login line stand side by side, centred on the window.
  GKPopWindows* login = open(WINDOWS_LOGIN_TO_QB);
  std::vector<floe::Rect> parts;
  for (floe::Node* n : login->getWindow()->getChildren()) {
    // The parts are picked out by type and height instead of by name: labels of this window placed
    // above y 200. Another label added up there would change the count checked below.
    if (auto* l = dynamic_cast<floe::Label*>(n); l && l->getPositionY() > 200) {
      parts.push_back(l->getBoundingBox());
    }
  }
  ASSERT_EQ(parts.size(), 3u);
  // Children need not be stored in reading order, so the parts are sorted by their left edges
  // before neighbours are compared.
  std::sort(parts.begin(), parts.end(),
            [](const floe::Rect& a, const floe::Rect& b) { return a.getMinX() < b.getMinX(); });
  EXPECT_NEAR(parts[0].getMaxX(), parts[1].getMinX(), 0.01);
  EXPECT_NEAR(parts[1].getMaxX(), parts[2].getMinX(), 0.01);
  // The middle between the outermost edges has to be 281, half of a 562 wide window.
  EXPECT_NEAR((parts[0].getMinX() + parts[2].getMaxX()) * 0.5f, 281, 0.01);
}

TEST_F(GKPopWindowsTest, LoginWindowShowsTheBalanceReadWhenItWasBuilt) {
  // The balance has to be set before the window is created, because that is when the label takes
  // its text.
  shell_test::host().setCoins(37);
  start("en");
  GKPopWindows* w = open(WINDOWS_LOGIN_USE_COIN);
  floe::Label* balance = labelOf(w, "Balance");
  ASSERT_NE(balance, nullptr);
  EXPECT_EQ(balance->getString(), "37");
  shell_test::host().setCoins(80);
  // Running a frame gives an update of the label its chance to happen, so the unchanged 37 means
  // something.
  frame();
  EXPECT_EQ(balance->getString(), "37");
}

TEST_F(GKPopWindowsTest, RecommendedGamesOfferShowsTheCurrentScore) {
  GKGlobal::GetInstance()->setCurrentScore(4321);
  start("en");
  // English puts number and unit into one label, while Chinese uses two, Score and ScoreUnit,
  // whose spacing is checked further down.
  EXPECT_EQ(labelOf(open(WINDOWS_DISPLAY_ADS), "Score")->getString(), "4321 points");
  TearDown();
  SetUp();
  // Set again after the restart and before the window opens, so the test does not depend on the
  // score outliving the fixture.
  GKGlobal::GetInstance()->setCurrentScore(4321);
  start("zh");
  GKPopWindows* w = open(WINDOWS_DISPLAY_ADS);
  floe::Label* number = labelOf(w, "Score");
  floe::Label* unit = labelOf(w, "ScoreUnit");
  ASSERT_TRUE(number && unit);
  EXPECT_EQ(number->getString(), "4321");
  EXPECT_EQ(unit->getString(), "分");
  EXPECT_NEAR(unit->getBoundingBox().getMinX() - number->getBoundingBox().getMaxX(), 2, 0.01);
  // The pair is centred as a whole, with the 2 units between number and unit included: 263 is half
  // of 526, the window width listed for kind 11.
  EXPECT_NEAR((number->getBoundingBox().getMinX() + unit->getBoundingBox().getMaxX()) * 0.5f,
              263, 0.01);
}

TEST_F(GKPopWindowsTest, UnknownKindBuildsOnlyTheDimmer) {
  start("en");
  // Kind 3 has no message window. Creation still succeeds, with a null window and a single child,
  // and that child alone must keep taps from the screen.
  GKPopWindows* w = open(3);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getWindow(), nullptr);
  EXPECT_EQ(w->getChildrenCount(), 1u);
  EXPECT_FALSE(tapReachesScreen(floe::Vec2(320, 568)));
}

// An empty string is an expectation too: the press must then cause no sound, no host call or
// neither of the two events.
struct ButtonCase {
  int kind;
  const char* button;
  const char* sound;      // "" for none
  const char* hostCall;   // "" for none
  const char* event;      // "" for none
};

const ButtonCase kButtons[] = {
    {1, "Left", "", "", ""},
    {1, "Right", "", "QBShowRecommendGame", ""},
    {2, "Right", "", "QBShowRecommendGame", ""},
    {4, "Close", kBtn, "", ""},
    {5, "Close", kBtn, "", ""},
    {6, "Close", kBtn, "", ""},
    {7, "Left", "", "", ""},
    {7, "Right", "", "", Event_ShowRankLayer},
    {8, "Sign", "", "QBShowRegisterLayer", ""},
    {8, "Login", "", "QBShowLoginLayer", ""},
    {9, "Sign", "", "QBShowRegisterLayer", ""},
    {9, "Login", "", "QBShowLoginLayer", ""},
    {9, "Close", kBtn, "", ""},
    {11, "Close", kBtn, "", ""},
    {11, "Okay", kBtn, "", Event_ShowQuillAds},
    {12, "Close", kBtn, "", ""},
};

TEST_F(GKPopWindowsTest, ButtonsDoTheirOneThingAndCloseTheWindow) {
  start("en");
  listen(Event_ShowRankLayer);
  listen(Event_ShowQuillAds);
  for (const ButtonCase& c : kButtons) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.button);
    GKPopWindows* w = open(c.kind);
    // The press takes the window off the screen, which may drop the last reference. The extra one
    // keeps the object alive, so its address cannot be reused by another node before isOpen
    // compares it.
    w->retain();
    floe::MenuItem* b = buttonOf(w, c.button);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(tapReachesScreen(floe::Vec2(30, 30))) << "the window swallows touches";
    // Opening the window may have left calls and sounds behind. Both records are emptied so that
    // only what the press causes is compared.
    shell_test::clearCalls();
    takeSounds();
    // Event counts run on through the whole test, so each row works with the difference from
    // before its press.
    const int rank = eventCount(Event_ShowRankLayer);
    const int ads = eventCount(Event_ShowQuillAds);
    tap(b);
    EXPECT_FALSE(isOpen(w));
    const std::vector<std::string> sounds = takeSounds();
    // *c.sound is the first character, which is zero for "", and then an empty list is expected.
    // Whole lists are compared, so a second sound fails as well.
    EXPECT_EQ(sounds, *c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
    EXPECT_EQ(shell_test::calls(),
              *c.hostCall ? std::vector<std::string>{c.hostCall} : std::vector<std::string>{});
    // Both events are checked for every button, so sending the wrong one fails too. Wrapping the
    // name in std::string compares the text and not the pointers.
    EXPECT_EQ(eventCount(Event_ShowRankLayer) - rank,
              std::string(c.event) == Event_ShowRankLayer ? 1 : 0);
    EXPECT_EQ(eventCount(Event_ShowQuillAds) - ads,
              std::string(c.event) == Event_ShowQuillAds ? 1 : 0);
    w->release();
    EXPECT_TRUE(tapReachesScreen(floe::Vec2(30, 30)));
  }
}

// A listener of the window's event may take the whole screen away mid-press.
class GKPopWindowsTeardownTest : public GKPopWindowsTest {
 protected:
  // The window is a child of this screen, so it and the pressed button leave together with it
  // while the press is still being handled.
  void onEvent(const std::string&) override { screen_->removeFromParent(); }
};

TEST_F(GKPopWindowsTeardownTest, AListenerRemovingTheScreenDuringThePressIsSafe) {
  start("en");
  listen(Event_ShowRankLayer);
  GKPopWindows* w = open(WINDOWS_RANK_UNLOCKED);
  tap(buttonOf(w, "Right"));
  // Work that the press put off until the next frame now runs with the screen already gone.
  // Getting through it is the real check; the count then shows that the event was sent exactly
  // once.
  frame();
  EXPECT_EQ(eventCount(Event_ShowRankLayer), 1);
}

}  // namespace
