// Every window at every phone size in both languages: no label's ink cut by the edge of its
// own picture (the picture drawn at that size's output scale), no text outside its window or
// button or off the screen, no two texts over each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ChallengeFixture.h"
#include "SocialFixture.h"
#include "ads/GKAdLayer.h"
#include "ads/GKPlatformADLayer.h"
#include "bridge/GKRankRecords.h"
#include "floe/armature/ArmatureDataManager.h"
#include "floe/base/Random.h"
#include "floe/render/TextureCache.h"
#include "floe/ui/TextInput.h"
#include "floe/ui/Widget.h"
#include "game/GKGameScene.h"
#include "screens/GKResultLayer.h"
#include "shell/GKConstants.h"
#include "shell/GKMainScene.h"
#include "social/GKChallengeNoResult.h"
#include "social/GKChallengeResult.h"
#include "social/GKMailLayer.h"
#include "social/GKRankingLayer.h"
#include "social/GKVSLayer.h"
#include "bridge/GKAndroidCpp.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/render/Texture2D.h"
#include "game/GKDashStart.h"
#include "screens/GKModal.h"
#include "screens/GKPauseLayer.h"
#include "screens/GKPopWindows.h"
#include "screens/GKProductor.h"
#include "screens/GKRelive.h"
#include "screens/GKSettingLayer.h"
#include "social/GKChallengeHelp.h"
#include "social/GKRankAward.h"
#include "social/GKRankingHelp.h"
#include "support/RenderHelpers.h"
#include "support/WorkerFrames.h"

namespace {

// A portrait frame size. The tests hand it to the director as floats and print it as "640x1136" in
// front of a fault.
struct ScreenSize {
  int width;
  int height;
};
// 16:9 phones small and large, and 20:9 ones.
const ScreenSize kSizes[] = {{640, 1136}, {720, 1280},  {750, 1334},
                             {1080, 1920}, {1080, 2400}, {1440, 3200}};

// A window and the way to build it. `make` runs again for each size and language, since the texts
// are laid out anew for both, and `what` begins each fault's line. With `waitFor` null the window
// is measured after a single frame.
struct Window {
  const char* what;
  std::function<floe::Node*()> make;
  const char* waitFor = nullptr;  // a button that shows once the window is built
};

// The list is made once, at the first call, but it holds only functions. The windows themselves
// are built when the test calls `make`, after it has set the frame size and the language; nodes
// stored here would keep those of the first round.
const std::vector<Window>& windows() {
  static const std::vector<Window> list = {
      {"coin description", [] { return GKPopWindows::create(WINDOWS_COIN_DES); }},
      {"coins lacking", [] { return GKPopWindows::create(WINDOWS_COIN_LECK); }},
      {"no award", [] { return GKPopWindows::create(WINDOWS_NO_AWARD); }},
      {"guest", [] { return GKPopWindows::create(WINDOWS_CHALLENGE_GUEST); }},
      {"ranking closed", [] { return GKPopWindows::create(WINDOWS_RANK_LOCK); }},
      {"ranking open", [] { return GKPopWindows::create(WINDOWS_RANK_UNLOCKED); }},
      {"login for challenges", [] { return GKPopWindows::create(WINDOWS_LOGIN_TO_QB); }},
      {"login for coins", [] { return GKPopWindows::create(WINDOWS_LOGIN_USE_COIN); }},
      {"games offer", [] { return GKPopWindows::create(WINDOWS_DISPLAY_ADS); }},
      {"challenge running", [] { return GKPopWindows::create(WINDOWS_CHALLENGE_LOCKED); }},
      {"leave the game", [] { return GKPopWindows::create(WINDOWS_EXIT_GAME); }},
      {"staff", [] { return GKProductor::create(); }},
      {"relive offer", [] { return GKRelive::createSelf(); }},
      {"dash start", [] { return GKDashStart::create(); }},
      {"daily award", [] { return GKRankAward::create(30, 120); }},
      {"ranking rules", [] { return GKRankingHelp::create(7); }},
      {"challenge rules", [] { return GKChallengeHelp::create(); }},
      {"pause", [] { return GKPauseLayer::create(); }},
      {"settings", [] { return GKSettingLayer::create(); }, "Close"},
  };
  return list;
}

// `rect` is the part left after clipping, not the label's whole box, so every later comparison is
// about what can be seen. `label` is not owned and holds good only while the checked tree stands.
struct ShownText {
  const floe::Label* label;
  floe::Rect rect;  // world (design) units
  std::string path;
};

// Walks up to the root, because one hidden or fully transparent ancestor is enough to hide the
// node.
bool shown(const floe::Node* node) {
  for (const floe::Node* n = node; n; n = n->getParent())
    if (!n->isVisible() || n->getDisplayedOpacity() == 0) return false;
  return true;
}

// The content box starts at the node's own origin, so the node's transform alone carries position,
// scale and parents into the world box.
floe::Rect worldRect(const floe::Node* node) {
  const floe::Size s = node->getContentSize();
  return node->getNodeToWorldTransform().apply(floe::Rect(0.f, 0.f, s.width, s.height));
}

// Built from the node upwards, so each name goes in front. The topmost node, which has no parent,
// is left out: a label "b" in a node "a" under the scene gives "a/b".
std::string pathOf(const floe::Node* node) {
  std::string path;
  for (const floe::Node* n = node; n && n->getParent(); n = n->getParent()) {
    const std::string name = n->getName().empty() ? n->getTypeName() : n->getName();
    path = path.empty() ? name : name + "/" + path;
  }
  return path;
}

// False for the empty box that intersection() returns when two boxes lie apart.
bool hasArea(const floe::Rect& r) { return r.size.width > 0 && r.size.height > 0; }

// Boxes that lie apart give a size of zero, never a negative one: 0..10 and 20..30 give x0 = 20
// and x1 = 10, so the width is max(0, -10) = 0.
floe::Rect intersection(const floe::Rect& a, const floe::Rect& b) {
  const float x0 = std::max(a.getMinX(), b.getMinX()), x1 = std::min(a.getMaxX(), b.getMaxX());
  const float y0 = std::max(a.getMinY(), b.getMinY()), y1 = std::min(a.getMaxY(), b.getMaxY());
  return floe::Rect(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
}

// The part of the world a node's drawing can reach: the boxes of its clipping ancestors (a
// scrolled list shows its rows only inside its own box).
floe::Rect clipOf(const floe::Node* node) {
  // Begins with a box two million units a side around the origin, so a node with no clipping
  // ancestor keeps its whole box.
  floe::Rect clip(-1e6f, -1e6f, 2e6f, 2e6f);
  // Starts at the parent, since a widget's clipping limits its children and not itself.
  for (const floe::Node* n = node->getParent(); n; n = n->getParent()) {
    auto* widget = dynamic_cast<const floe::ui::Widget*>(n);
    // Narrowing the same box at each step makes nested lists add up: only what all of them let
    // through remains.
    if (widget && widget->isClippingChildren()) clip = intersection(clip, worldRect(n));
  }
  return clip;
}

// Each shown text with the part of its box its clipping ancestors let through; a text scrolled
// wholly out of its list is not shown.
void collectTexts(const floe::Node* node, std::vector<ShownText>& out) {
  if (auto* label = dynamic_cast<const floe::Label*>(node)) {
    if (shown(label) && !label->getString().empty()) {
      const floe::Rect seen = intersection(worldRect(label), clipOf(label));
      if (hasArea(seen)) out.push_back({label, seen, pathOf(label)});
    }
  }
  // Goes on below hidden nodes too; their labels are dropped by shown(), which looks at the
  // ancestors itself.
  for (const floe::Node* child : node->getChildren()) collectTexts(child, out);
}

// The window or button a text belongs to: its nearest ancestor that is one.
const floe::Node* containerOf(const floe::Node* node) {
  // The nearest one wins, so a label on a button inside a window has to fit the button and not
  // just the window around it.
  for (const floe::Node* n = node->getParent(); n; n = n->getParent()) {
    if (dynamic_cast<const floe::MenuItem*>(n)) return n;
    // A sprite with no width is passed over for the next ancestor, as no text could fit inside it.
    if (dynamic_cast<const floe::Scale9Sprite*>(n) && n->getContentSize().width > 0) return n;
  }
  // Null tells faultsUnder() to leave out the container check for this text.
  return nullptr;
}

// Columns of the label's picture (drawn at the current output scale) that hold ink.
int inkColumns(floe::Label* label) {
  floe::Texture2D* texture = label->getTexture();
  if (!texture) return 0;
  const std::vector<uint8_t>& px = texture->getPixels();
  const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
  // Four bytes are read for each pixel, so a shorter buffer counts as having no ink instead of
  // being read past its end.
  if (px.size() < size_t(w) * size_t(h) * 4) return 0;
  int columns = 0;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      // Looks at the fourth byte of the pixel, stored row by row: in a picture 10 wide, x = 2 and
      // y = 1 give (10 + 2) * 4 + 3 = 51. Values up to 40 are too faint to count as ink.
      if (px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 40) {
        ++columns;
        // One inked pixel is enough; going on would count the column again for each further one.
        break;
      }
    }
  }
  return columns;
}

// Whether ink reaches the picture's leftmost or rightmost column.
bool inkOnSides(floe::Label* label) {
  floe::Texture2D* texture = label->getTexture();
  if (!texture) return false;
  const std::vector<uint8_t>& px = texture->getPixels();
  const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
  // A picture one column wide has no separate left and right side to compare, so it never counts
  // as touching them.
  if (w < 2 || px.size() < size_t(w) * size_t(h) * 4) return false;
  for (int y = 0; y < h; ++y)
    for (int x : {0, w - 1})
      if (px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 40) return true;
  return false;
}

// Whether the picture cuts glyphs at its sides: ink reaches a side, and the same lines with a
// space on each side, drawn at the same scale beside it, show more inked columns.
bool inkCutByPicture(floe::Label* label) {
  // The cheap test comes first: a second picture is drawn only for labels whose ink touches a
  // side. The label needs a parent because the copy is placed beside it.
  if (!label->getParent() || !inkOnSides(label)) return false;
  std::string padded;
  // Takes the lines as the label broke them, so the copy breaks at the same places without a width
  // limit of its own. Lines "ab" and "cd" become " ab \n cd ".
  for (const std::string& line : label->getLines()) padded += (padded.empty() ? " " : "\n ") + line + " ";
  floe::Label* whole = floe::Label::createWithTTF(padded, label->getFontFilePath(), label->getFontSize());
  if (!whole) return false;
  // Spacing, alignment, scale and parent are those of the label, so that the two column counts
  // differ only by ink the label's picture lost.
  whole->setLineSpacing(label->getLineSpacing());
  whole->setAlignment(label->getHorizontalAlignment());
  whole->setScale(label->getScaleX(), label->getScaleY());
  whole->setPosition(label->getPosition());
  // The copy serves for measuring alone: it is hidden, and it is taken out again before the
  // function returns, leaving the tree as it was.
  whole->setVisible(false);
  label->getParent()->addChild(whole);
  const int cut = inkColumns(label);
  const int full = inkColumns(whole);
  whole->removeFromParent();
  // One column of difference is put down to rounding: 100 inked columns against 101 pass, 100
  // against 102 are a cut.
  return cut + 1 < full;
}

// Whether the label's picture has ink inside `world` (design units).
bool inkWithin(floe::Label* label, const floe::Rect& world) {
  floe::Texture2D* texture = label->getTexture();
  const floe::Size size = label->getContentSize();
  // The size is a divisor below, so a label without width or height has to leave here.
  if (!texture || size.width <= 0 || size.height <= 0) return false;
  // The picture lies in the label's own space, so the world box is brought there before it is
  // turned into pixels.
  const floe::Rect local = label->getWorldToNodeTransform().apply(world);
  const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
  // Pixels per design unit: a picture 200 pixels wide on a label 100 units wide gives 2.
  const float sx = float(w) / size.width, sy = float(h) / size.height;
  // Rounds outwards and then clamps to the picture. At 2 pixels a unit, 10..20 gives x0 = 20 and
  // x1 = 41, and x1 itself is not read.
  const int x0 = std::max(0, int(local.getMinX() * sx)), x1 = std::min(w, int(local.getMaxX() * sx + 1));
  // Rows run top to bottom.
  const int y0 = std::max(0, int((size.height - local.getMaxY()) * sy));
  // The box's lower edge gives the last row, because units count upwards and rows downwards. With
  // a height of 50 at 2 pixels a unit, 30..40 becomes rows 20 up to, but not including, 41.
  const int y1 = std::min(h, int((size.height - local.getMinY()) * sy + 1));
  const std::vector<uint8_t>& px = texture->getPixels();
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 40) return true;
  return false;
}

// Writes left, bottom, right and top edges, so that two boxes in one fault line can be compared
// edge by edge.
std::string rectText(const floe::Rect& r) {
  std::ostringstream s;
  s << "[" << r.getMinX() << "," << r.getMinY() << " .. " << r.getMaxX() << "," << r.getMaxY() << "]";
  return s.str();
}

// Adds to the social fixture the one check both tests share. It is static: it works from the given
// root and the director, not from the fixture's members.
class GKLayoutCheckTest : public social_test::SocialFixture {
 protected:
  // Every fault of the shown texts under `root`, one line each.
  static std::vector<std::string> faultsUnder(const floe::Node* root) {
    std::vector<std::string> faults;
    std::vector<ShownText> texts;
    // The texts are gathered before any check, because inkCutByPicture() adds and removes a node
    // in the same tree. A copy made for measuring thus never becomes a text to check.
    collectTexts(root, texts);
    constexpr float kSlack = 1.5f;  // design units of anti-aliased edge
    const floe::Director* director = floe::Director::getInstance();
    // The visible part of the design area, in the same units as the texts' boxes, so the two
    // compare directly.
    const floe::Rect screen(director->getVisibleOrigin().x, director->getVisibleOrigin().y,
                            director->getVisibleSize().width, director->getVisibleSize().height);
    for (const ShownText& t : texts) {
      // An edge may stand out by up to kSlack: 1 unit past the screen passes, 2 units are a fault.
      if (t.rect.getMinX() < screen.getMinX() - kSlack || t.rect.getMaxX() > screen.getMaxX() + kSlack ||
          t.rect.getMinY() < screen.getMinY() - kSlack || t.rect.getMaxY() > screen.getMaxY() + kSlack)
        faults.push_back(t.path + " \"" + t.label->getString() + "\" " + rectText(t.rect) + " leaves the screen " +
                         rectText(screen));
      // The const is cast away because the check puts a copy beside the label for a moment.
      if (inkCutByPicture(const_cast<floe::Label*>(t.label)))
        faults.push_back(t.path + " \"" + t.label->getString() + "\": ink cut by its picture");
      // A text outside any button or sized panel is held only to the screen and to the other
      // texts.
      if (const floe::Node* box = containerOf(t.label)) {
        const floe::Rect b = worldRect(box);
        if (t.rect.getMinX() < b.getMinX() - kSlack || t.rect.getMaxX() > b.getMaxX() + kSlack ||
            t.rect.getMinY() < b.getMinY() - kSlack || t.rect.getMaxY() > b.getMaxY() + kSlack)
          faults.push_back(t.path + " \"" + t.label->getString() + "\" " + rectText(t.rect) +
                           " leaves " + pathOf(box) + " " + rectText(b));
      }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      // Starting after i takes each pair once: three texts give 0-1, 0-2 and 1-2, and no text
      // meets itself.
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const floe::Rect& a = texts[i].rect;
        const floe::Rect& b = texts[j].rect;
        // Width and height of the shared box, negative when the texts lie apart. Boxes at 0..10
        // and 9..20 share 1 unit, which is within the slack and skipped.
        const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
        const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
        if (w <= kSlack || h <= kSlack) continue;
        // A piece set into the gap a sentence leaves for it shares the sentence's box, not its ink.
        const floe::Rect both(std::max(a.getMinX(), b.getMinX()), std::max(a.getMinY(), b.getMinY()), w, h);
        // Both texts need ink in the shared box. If one is blank there, the boxes cross but
        // nothing is drawn over anything.
        if (inkWithin(const_cast<floe::Label*>(texts[i].label), both) &&
            inkWithin(const_cast<floe::Label*>(texts[j].label), both))
          faults.push_back(texts[i].path + " \"" + texts[i].label->getString() + "\" and " + texts[j].path +
                           " \"" + texts[j].label->getString() + "\" overlap");
      }
    }
    return faults;
  }
};

// Goes through 6 sizes, 2 languages and 19 windows, 228 cases, each built from a fresh fixture.
// Faults are gathered over all of them so that one run lists every one; only a window that cannot
// be built ends the test early.
TEST_F(GKLayoutCheckTest, EveryWindowAtEveryPhoneSizeInBothLanguages) {
  std::vector<std::string> faults;
  for (const ScreenSize& size : kSizes) {
    for (const char* language : {"zh", "en"}) {
      for (const Window& w : windows()) {
        const std::string where = std::string(w.what) + ", " + language + ", " + std::to_string(size.width) +
                                  "x" + std::to_string(size.height) + ": ";
        // The size has to be set before the window is made, since its layout and the scale of its
        // label pictures follow from it.
        floe::Director::getInstance()->setFrameSize(float(size.width), float(size.height));
        start(language);
        floe::Node* window = w.make();
        ASSERT_NE(window, nullptr) << where;
        screen_->addChild(window, 10);
        frame();
        if (w.waitFor) {
          // Such a window takes more than one frame to finish. Measured sooner, its missing texts
          // would simply go unchecked.
          ASSERT_TRUE(floe_test::framesUntil([&] { return findShownButton(window, w.waitFor) != nullptr; }))
              << where << "never built";
        }
        refusePendingAnswers();
        for (const std::string& f : faultsUnder(window)) faults.push_back(where + f);
        // The framework sets the fixture up once for the whole test, so each case renews it by
        // hand. Ending on SetUp() leaves a live fixture for the next case and for the framework's
        // own TearDown(). The faults are plain strings by now and outlive the window.
        TearDown();
        SetUp();
      }
    }
  }
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  // The whole list goes into one message, each fault led by its window, language and size.
  EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << all;
}

// The full screens, each in the state a player meets it with its texts filled in: the main menu,
// a game in progress and the tutorial, the lists with rows, the challenge screens and the ads.
floe::Node* findNamed(floe::Node* root, const std::string& name) {
  if (!root) return nullptr;
  // The root itself may be the match. Otherwise the search goes depth first in child order, and
  // the first node of that name wins.
  if (root->getName() == name) return root;
  for (floe::Node* child : root->getChildren())
    if (floe::Node* found = findNamed(child, name)) return found;
  return nullptr;
}

// `make` returns the running scene for whole scenes but only the added layer for the others, so
// texts lying beneath such a layer are not checked with it.
struct FullScreen {
  const char* what;
  std::function<floe::Node*()> make;  // the root whose texts are checked
};

// Twelve rows with falling scores, row 3 having 99000 - 37 * 3 = 98889. That row carries uid 77,
// the id the test sets as the player's own. Rows 1 and 2 have long names, one in Latin letters and
// one in Chinese, to strain the name column.
std::string rankingAnswer() {
  std::string ranks = "[";
  for (int i = 1; i <= 12; ++i) {
    const bool me = i == 3;
    const std::string name = i == 1 ? "AVeryLongNicknameThatGoesOnAndOn"
                             : i == 2 ? "冰块大师冰块大师冰块大师"
                             : me     ? "Myself"
                                      : "Player " + std::to_string(i);
    ranks += std::string(i > 1 ? "," : "") + "{\"uid\":" + std::to_string(me ? 77 : 1000 + i) + ",\"name\":\"" +
             name + "\",\"score\":" + std::to_string(99000 - 37 * i) + ",\"rank\":" + std::to_string(i) +
             ",\"avatar\":\"\",\"guest\":false}";
  }
  // The time comes to 10800 + 1500 + 7 = 12307 seconds, that is 3 hours, 25 minutes and 7 seconds.
  return "{\"timeToWeekly\":" + std::to_string(3 * 3600 + 25 * 60 + 7) + ",\"ranks\":" + ranks + "]}";
}

// One record of each state the mail shows: running (sent, received), won, lost, out of time.
std::vector<ChallengeRecordInfo> mailRecords() {
  std::vector<ChallengeRecordInfo> list = {
      challenge_test::record(0, true, 10, 3725), challenge_test::record(0, false, 10, 59),
      challenge_test::record(1, true, 10, 0),    challenge_test::record(2, false, 10, 0),
      challenge_test::record(3, false, 10, 0)};
  // Gives the records the distinct ids 10 to 14, in list order.
  for (size_t i = 0; i < list.size(); ++i) list[i].challengeId = int(10 + i);
  list[1].nickname = "A rather long nickname indeed";
  return list;
}

// The picture addresses are made from the id, so two games in one ad ask for different pictures.
QBGameAdsData adGame(int id, const std::string& name, const std::string& description) {
  QBGameAdsData g;
  g.gameid = id;
  g.name = name;
  g.icon = "http://icons/" + std::to_string(id);
  g.picture = "http://pictures/" + std::to_string(id);
  g.description = description;
  return g;
}

TEST_F(GKLayoutCheckTest, EveryFullScreenAtEveryPhoneSizeInBothLanguages) {
  // Returns the layer it was given, so a one-line entry below can build, add and return in one
  // expression.
  auto add = [this](floe::Node* layer, int z) {
    screen_->addChild(layer, z);
    frame();
    return layer;
  };
  // Gives the scene two frames and then returns what the director says is running, not the scene
  // passed in.
  auto runScene = [](floe::Scene* scene) -> floe::Node* {
    GKGameHelper::GetInstance()->goToNextScene(scene);
    frame();
    frame();
    return floe::Director::getInstance()->getRunningScene();
  };
  auto waitWindow = [](auto* layer) {
    // Stops after 200 turns, so a window that never comes gives false instead of hanging the test.
    for (int i = 0; i < 200 && !layer->getWindow(); ++i) {
      floe::TextureCache::getInstance()->waitForQuit();
      frame();
    }
    return layer->getWindow() != nullptr;
  };
  auto tutorialPage = [&](int k) -> floe::Node* {
    // The checks inside these functions are EXPECT and not ASSERT, because ASSERT returns without
    // a value and cannot stand in a function that returns a node.
    EXPECT_TRUE(floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        GKGameHelper::GetInstance()->rResoucePlistName("GameScene/GuideImage")));
    // Has to be set before the scene is created. The clean-up after each screen sets it back to
    // false.
    GKGlobal::GetInstance()->setIsGuideTime(true);
    floe::Node* scene = runScene(GKGameScene::createScene());
    advance(0.5);
    // Page k takes k - 1 drags, so page 1 takes none.
    for (int turn = 1; turn < k; ++turn) {
      const floe::Vec2 from(320, 500);
      // One finger, id 1, goes from x = 320 to 20 in two moves, drifting 7 units upwards as a real
      // drag might.
      dispatcher()->handleTouchBegan(1, from);
      dispatcher()->handleTouchMoved(1, from + floe::Vec2(-150, 3));
      dispatcher()->handleTouchMoved(1, from + floe::Vec2(-300, 7));
      dispatcher()->handleTouchEnded(1, from + floe::Vec2(-300, 7));
      // Half a second for the strip to come to rest before the next drag or the position check.
      advance(0.5);
    }
    floe::Node* strip = findNamed(scene, "GuideStrip");
    EXPECT_NE(strip, nullptr);
    if (!strip) return scene;
    for (int other = 1; other <= 5; ++other) {
      floe::Node* page = strip->getChildByName("Guide" + std::to_string(other));
      EXPECT_NE(page, nullptr) << other;
      if (!page) continue;
      // A node's position is given in its parent's space, so it is the parent that converts it.
      const float x = page->getParent()->convertToWorldSpace(page->getPosition()).x;
      // Shows that the drags really turned the strip. Without this a page still parked at the side
      // would be made visible and measured in the wrong place.
      if (other == k) {
        EXPECT_NEAR(x, 320.f, 0.5f) << "page " << k << " never came into view";
      }
      page->setVisible(other == k);
    }
    return scene;
  };
  // Made once, before the screens, with a long nickname and a text of fifteen characters to fill
  // their labels. The entry that uses it holds a reference.
  const ChallengeRecordInfo running = [] {
    ChallengeRecordInfo r = challenge_test::record(0, false, 20, 3661);
    r.nickname = "A rather long nickname indeed";
    r.manifesto = "一二三四五六七八九十一二三四五";
    return r;
  }();
  // Unlike windows(), this list lives inside the test, because its entries refer to the test's
  // helpers and fixture and must not outlast them.
  const std::vector<FullScreen> screens = {
      {"main menu",
       [&] {
         floe::Node* scene = runScene(GKMainScene::createScene());
         advance(3);  // the buttons and numbers fly in
         return scene;
       }},
      {"game in progress",
       [&] {
         GKGlobal* global = GKGlobal::GetInstance();
         global->setIsGuideTime(false);
         // The player second in the ranking: the rival above is named at the top of the board.
         RankUserInfo rival;
         rival.uid = 1001;
         rival.name = "A rather long nickname indeed";
         rival.score = 88888;
         rival.rank = 1;
         RankUserInfo me;
         me.uid = 77;
         me.name = "Myself";
         me.score = 500;
         me.rank = 2;
         // The same uid as `me` above; the two have to agree for that row to be the player's.
         global->setMyUserID(77);
         global->setRankData({rival, me});
         floe::Node* scene = runScene(GKGameScene::createScene());
         GKGameHelper::GetInstance()->pushEvent(Event_FreshGameTarget, nullptr);  // a ranking arrived
         advance(3);
         return scene;
       }},
      // Each page of the tutorial turned into view by drags; the pages parked beside the screen
      // are hidden so that only the page a player sees is checked.
      {"tutorial page 1", [&] { return tutorialPage(1); }},
      {"tutorial page 2", [&] { return tutorialPage(2); }},
      {"tutorial page 3", [&] { return tutorialPage(3); }},
      {"tutorial page 4", [&] { return tutorialPage(4); }},
      {"tutorial page 5", [&] { return tutorialPage(5); }},
      {"result",
       [&] {
         // Replaces the 1500 set before each screen, and has to come before the layer is created.
         GKGlobal::GetInstance()->setCurrentScore(13200);
         GKGlobal::GetInstance()->setIsHighScore(true);
         auto* result = GKResultLayer::createSelf();
         add(result, 15);
         // The menu is not there at once, so frames are run until it is, 200 at most.
         for (int i = 0; i < 200 && !result->getMenu(); ++i) {
           floe::TextureCache::getInstance()->waitForQuit();
           frame();
         }
         EXPECT_NE(result->getMenu(), nullptr);
         // The answer names the id of the last such request, so it can only be given once the
         // layer is up and has asked.
         GKAndroidCpp::toIns()->QBAsyncRefreshUserBriefCallback(
             shell_test::host().lastRequestId("QBAsyncRefreshUserBrief"), true,
             R"({"credit":3,"hasRankReward":false,"hasChallengeMSG":false})");
         frame();
         return result;
       }},
      {"ranking with rows",
       [&] {
         shell_test::setRankingOpened(true);
         shell_test::setUser(77, "http://avatars/me");
         GKGlobal::GetInstance()->setMyUserID(77);
         GKGlobal::GetInstance()->setAcountIn(true);
         GKGlobal::GetInstance()->firstShowRankHelp();
         auto* ranking = GKRankingLayer::create(30);
         add(ranking, 20);
         // Given after the layer is added, for the same reason: the id is that of the request now
         // waiting.
         GKAndroidCpp::toIns()->QBAsyncTakeAwardsAndGetRankingListCallback(
             shell_test::host().lastRequestId("QBAsyncTakeAwardsAndGetRankingList"), true, rankingAnswer());
         frame();
         // Each picture request is answered as failed, with no data, so the rows are measured
         // without downloaded avatars.
         answerPictureRequests([](const std::string&) { return std::make_pair(false, std::string()); });
         advance(2);
         return ranking;
       }},
      {"mail with rows",
       [&] {
         GKGlobal::GetInstance()->firstsShowChallengeHelp();
         auto* mail = GKMailLayer::create();
         add(mail, 25);
         // The mail waits for two separate answers, the recommended players and the records, each
         // matched to its own request id.
         GKAndroidCpp::toIns()->QBAsyncGetRecommendedTargetsCallback(
             shell_test::host().lastRequestId("QBAsyncGetRecommendedTargets"), true,
             R"([{"uid":500,"nickname":"Player0","avatar":""},{"uid":501,"nickname":"Player1","avatar":""}])");
         GKAndroidCpp::toIns()->QBAsyncGetChallengeRecordListCallback(
             shell_test::host().lastRequestId("QBAsyncGetChallengeRecordList"), true,
             challenge_test::recordListJson(mailRecords()));
         frame();
         answerPictureRequests([](const std::string&) { return std::make_pair(false, std::string()); });
         advance(3);
         return mail;
       }},
      {"challenge", [&] { return add(GKVSLayer::create(77, "A rather long nickname indeed", challenge_test::kTargetUrl), 10); }},
      {"challenge won", [&] { return add(GKChallengeResult::create(challenge_test::record(1, true, 20, 0)), 10); }},
      {"challenge lost", [&] { return add(GKChallengeResult::create(challenge_test::record(2, false, 20, 0)), 10); }},
      {"challenge running", [&] { return add(GKChallengeNoResult::create(running), 10); }},
      {"challenge out of time",
       [&] { return add(GKChallengeNoResult::create(challenge_test::record(3, false, 20, 0)), 10); }},
      {"games ad",
       [&] {
         auto* ad = GKAdLayer::create({adGame(1, "Snowball Run", "Roll downhill and grow."),
                                       adGame(2, "冰块大师冰块大师", "一二三四五六七八九十一二三四五")});
         add(ad, 101);
         EXPECT_TRUE(waitWindow(ad));
         return ad;
       }},
      {"platform ad",
       [&] {
         QBAdsData data;
         data.platforms.push_back(QBPlatformAdsData{"plat"});
         data.games = {adGame(1, "Snowball Run", "Roll downhill and grow.")};
         auto* ad = GKPlatformADLayer::create(data);
         add(ad, 101);
         EXPECT_TRUE(waitWindow(ad));
         return ad;
       }},
  };
  std::vector<std::string> faults;
  for (const ScreenSize& size : kSizes) {
    for (const char* language : {"zh", "en"}) {
      for (const FullScreen& s : screens) {
        const std::string where = std::string(s.what) + ", " + language + ", " + std::to_string(size.width) +
                                  "x" + std::to_string(size.height) + ": ";
        // LAYOUT_SCREENSHOTS names a folder to keep a picture of each screen in, for review.
        const char* folder = std::getenv("LAYOUT_SCREENSHOTS");
        // Stays empty unless a folder is named, and the later steps test it to know whether there
        // is anything to draw.
        std::unique_ptr<floe_test::HeadlessDirector> drawn;
        if (folder)
          drawn = std::make_unique<floe_test::HeadlessDirector>(size.width, size.height,
                                                                floe::ResolutionPolicy::FIT_DESIGN);
        floe::Director::getInstance()->setFrameSize(float(size.width), float(size.height));
        start(language);
        floe::armature::ArmatureDataManager::getInstance()->addArmatureFileInfo_GK(
            GKGameHelper::GetInstance()->rResouceArmName("ArmatureFile/loading"), true);
        GKGlobal::GetInstance()->setUserUrl(challenge_test::kMyUrl);
        GKGlobal::GetInstance()->setCurrentScore(1500);
        // The same seed before every screen, so anything random in it comes out alike in each
        // round and a fault can be met again.
        floe::randomSeed(3);
        floe::Node* root = s.make();
        ASSERT_NE(root, nullptr) << where;
        refusePendingAnswers();
        for (const std::string& f : faultsUnder(root)) faults.push_back(where + f);
        if (drawn) {
          // Drawn after the check and before any clean-up, while the screen still stands as it was
          // measured.
          const floe::Image* image = drawn->draw();
          std::string file = std::string(s.what) + "_" + language + "_" + std::to_string(size.width) + "x" +
                             std::to_string(size.height) + ".png";
          // The names hold spaces: "main menu" in English at 640x1136 is kept as
          // main_menu_en_640x1136.png.
          std::replace(file.begin(), file.end(), ' ', '_');
          EXPECT_TRUE(image && image->saveToFile(std::string(folder) + "/" + file)) << file;
        }
        floe::TextInput::getInstance()->detachAll();
        drawn.reset();
        floe::Director::getInstance()->reset();
        // Takes away listeners under the game's event names, so an event sent for the next screen
        // does not reach one left by this screen.
        for (const std::string& name : GKGameScene::gameEventNames()) dispatcher()->removeCustomEventListeners(name);
        for (const std::string& name : GKGameScene::platformEventNames())
          dispatcher()->removeCustomEventListeners(name);
        // Puts back the global values set for this round, so that the next screen does not open as
        // a tutorial page.
        GKGlobal::GetInstance()->setIsGuideTime(false);
        GKGlobal::GetInstance()->setUserUrl("");
        // As in the windows test, a fresh fixture for each of the 6 * 2 * 17 = 204 cases, ending
        // on SetUp() for the framework's last TearDown().
        TearDown();
        SetUp();
      }
    }
  }
  std::string all;
  for (const std::string& f : faults) all += "\n  " + f;
  EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:" << all;
}

}  // namespace
