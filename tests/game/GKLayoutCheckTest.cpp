// Every window at every phone size in both languages: no label's ink cut by the edge of its
// own picture (the picture drawn at that size's output scale), no text outside its window or
// button or off the screen, no two texts over each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenFixture.h"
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
#include "support/WorkerFrames.h"

namespace {

struct ScreenSize {
  int width;
  int height;
};
// 16:9 phones small and large, and 20:9 ones.
const ScreenSize kSizes[] = {{640, 1136}, {720, 1280},  {750, 1334},
                             {1080, 1920}, {1080, 2400}, {1440, 3200}};

struct Window {
  const char* what;
  std::function<floe::Node*()> make;
  const char* waitFor = nullptr;  // a button that shows once the window is built
};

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

struct ShownText {
  const floe::Label* label;
  floe::Rect rect;  // world (design) units
  std::string path;
};

bool shown(const floe::Node* node) {
  for (const floe::Node* n = node; n; n = n->getParent())
    if (!n->isVisible() || n->getDisplayedOpacity() == 0) return false;
  return true;
}

floe::Rect worldRect(const floe::Node* node) {
  const floe::Size s = node->getContentSize();
  return node->getNodeToWorldTransform().apply(floe::Rect(0.f, 0.f, s.width, s.height));
}

std::string pathOf(const floe::Node* node) {
  std::string path;
  for (const floe::Node* n = node; n && n->getParent(); n = n->getParent()) {
    const std::string name = n->getName().empty() ? n->getTypeName() : n->getName();
    path = path.empty() ? name : name + "/" + path;
  }
  return path;
}

void collectTexts(const floe::Node* node, std::vector<ShownText>& out) {
  if (auto* label = dynamic_cast<const floe::Label*>(node)) {
    if (shown(label) && !label->getString().empty()) out.push_back({label, worldRect(label), pathOf(label)});
  }
  for (const floe::Node* child : node->getChildren()) collectTexts(child, out);
}

// The window or button a text belongs to: its nearest ancestor that is one.
const floe::Node* containerOf(const floe::Node* node) {
  for (const floe::Node* n = node->getParent(); n; n = n->getParent()) {
    if (dynamic_cast<const floe::MenuItem*>(n)) return n;
    if (dynamic_cast<const floe::Scale9Sprite*>(n) && n->getContentSize().width > 0) return n;
  }
  return nullptr;
}

// Columns of the label's picture (drawn at the current output scale) that hold ink.
int inkColumns(floe::Label* label) {
  floe::Texture2D* texture = label->getTexture();
  if (!texture) return 0;
  const std::vector<uint8_t>& px = texture->getPixels();
  const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
  if (px.size() < size_t(w) * size_t(h) * 4) return 0;
  int columns = 0;
  for (int x = 0; x < w; ++x) {
    for (int y = 0; y < h; ++y) {
      if (px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 40) {
        ++columns;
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
  if (w < 2 || px.size() < size_t(w) * size_t(h) * 4) return false;
  for (int y = 0; y < h; ++y)
    for (int x : {0, w - 1})
      if (px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 40) return true;
  return false;
}

// Whether the picture cuts glyphs at its sides: ink reaches a side, and the same lines with a
// space on each side, drawn at the same scale beside it, show more inked columns.
bool inkCutByPicture(floe::Label* label) {
  if (!label->getParent() || !inkOnSides(label)) return false;
  std::string padded;
  for (const std::string& line : label->getLines()) padded += (padded.empty() ? " " : "\n ") + line + " ";
  floe::Label* whole = floe::Label::createWithTTF(padded, label->getFontFilePath(), label->getFontSize());
  if (!whole) return false;
  whole->setLineSpacing(label->getLineSpacing());
  whole->setAlignment(label->getHorizontalAlignment());
  whole->setScale(label->getScaleX(), label->getScaleY());
  whole->setPosition(label->getPosition());
  whole->setVisible(false);
  label->getParent()->addChild(whole);
  const int cut = inkColumns(label);
  const int full = inkColumns(whole);
  whole->removeFromParent();
  return cut + 1 < full;
}

// Whether the label's picture has ink inside `world` (design units).
bool inkWithin(floe::Label* label, const floe::Rect& world) {
  floe::Texture2D* texture = label->getTexture();
  const floe::Size size = label->getContentSize();
  if (!texture || size.width <= 0 || size.height <= 0) return false;
  const floe::Rect local = label->getWorldToNodeTransform().apply(world);
  const int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
  const float sx = float(w) / size.width, sy = float(h) / size.height;
  const int x0 = std::max(0, int(local.getMinX() * sx)), x1 = std::min(w, int(local.getMaxX() * sx + 1));
  // Rows run top to bottom.
  const int y0 = std::max(0, int((size.height - local.getMaxY()) * sy));
  const int y1 = std::min(h, int((size.height - local.getMinY()) * sy + 1));
  const std::vector<uint8_t>& px = texture->getPixels();
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x)
      if (px[(size_t(y) * size_t(w) + size_t(x)) * 4 + 3] > 40) return true;
  return false;
}

std::string rectText(const floe::Rect& r) {
  std::ostringstream s;
  s << "[" << r.getMinX() << "," << r.getMinY() << " .. " << r.getMaxX() << "," << r.getMaxY() << "]";
  return s.str();
}

class GKLayoutCheckTest : public screen_test::ScreenFixture {
 protected:
  // Every fault of the shown texts under `root`, one line each.
  static std::vector<std::string> faultsUnder(const floe::Node* root, bool ink) {
    std::vector<std::string> faults;
    std::vector<ShownText> texts;
    collectTexts(root, texts);
    constexpr float kSlack = 1.5f;  // design units of anti-aliased edge
    const floe::Director* director = floe::Director::getInstance();
    const floe::Rect screen(director->getVisibleOrigin().x, director->getVisibleOrigin().y,
                            director->getVisibleSize().width, director->getVisibleSize().height);
    for (const ShownText& t : texts) {
      if (t.rect.getMinX() < screen.getMinX() - kSlack || t.rect.getMaxX() > screen.getMaxX() + kSlack ||
          t.rect.getMinY() < screen.getMinY() - kSlack || t.rect.getMaxY() > screen.getMaxY() + kSlack)
        faults.push_back(t.path + " \"" + t.label->getString() + "\" " + rectText(t.rect) + " leaves the screen " +
                         rectText(screen));
      if (ink && inkCutByPicture(const_cast<floe::Label*>(t.label)))
        faults.push_back(t.path + " \"" + t.label->getString() + "\": ink cut by its picture");
      if (const floe::Node* box = containerOf(t.label)) {
        const floe::Rect b = worldRect(box);
        if (t.rect.getMinX() < b.getMinX() - kSlack || t.rect.getMaxX() > b.getMaxX() + kSlack ||
            t.rect.getMinY() < b.getMinY() - kSlack || t.rect.getMaxY() > b.getMaxY() + kSlack)
          faults.push_back(t.path + " \"" + t.label->getString() + "\" " + rectText(t.rect) +
                           " leaves " + pathOf(box) + " " + rectText(b));
      }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      for (size_t j = i + 1; j < texts.size(); ++j) {
        const floe::Rect& a = texts[i].rect;
        const floe::Rect& b = texts[j].rect;
        const float w = std::min(a.getMaxX(), b.getMaxX()) - std::max(a.getMinX(), b.getMinX());
        const float h = std::min(a.getMaxY(), b.getMaxY()) - std::max(a.getMinY(), b.getMinY());
        if (w <= kSlack || h <= kSlack) continue;
        // A piece set into the gap a sentence leaves for it shares the sentence's box, not its ink.
        const floe::Rect both(std::max(a.getMinX(), b.getMinX()), std::max(a.getMinY(), b.getMinY()), w, h);
        if (inkWithin(const_cast<floe::Label*>(texts[i].label), both) &&
            inkWithin(const_cast<floe::Label*>(texts[j].label), both))
          faults.push_back(texts[i].path + " \"" + texts[i].label->getString() + "\" and " + texts[j].path +
                           " \"" + texts[j].label->getString() + "\" overlap");
      }
    }
    return faults;
  }

  static void refusePendingAnswers() {
    GKAndroidCpp* cpp = GKAndroidCpp::toIns();
    const int brief = shell_test::host().lastRequestId("QBAsyncRefreshUserBrief");
    if (brief >= 0) cpp->QBAsyncRefreshUserBriefCallback(brief, false, "");
    const int award = shell_test::host().lastRequestId("QBAsyncGetRankingAward");
    if (award >= 0) cpp->QBAsyncGetRankingAwardCallback(award, false, "");
    const int better = shell_test::host().lastRequestId("QBAsyncGetRankingBetterAward");
    if (better >= 0) cpp->QBAsyncGetRankingBetterAwardCallback(better, false, false, "");
    frame();
  }
};

TEST_F(GKLayoutCheckTest, EveryWindowAtEveryPhoneSizeInBothLanguages) {
  std::vector<std::string> faults;
  for (const ScreenSize& size : kSizes) {
    for (const char* language : {"zh", "en"}) {
      for (const Window& w : windows()) {
        const std::string where = std::string(w.what) + ", " + language + ", " + std::to_string(size.width) +
                                  "x" + std::to_string(size.height) + ": ";
        floe::Director::getInstance()->setFrameSize(float(size.width), float(size.height));
        start(language);
        floe::Node* window = w.make();
        ASSERT_NE(window, nullptr) << where;
        screen_->addChild(window, 10);
        frame();
        if (w.waitFor) {
          ASSERT_TRUE(floe_test::framesUntil([&] { return findShownButton(window, w.waitFor) != nullptr; }))
              << where << "never built";
        }
        refusePendingAnswers();
        for (const std::string& f : faultsUnder(window, true)) faults.push_back(where + f);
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
