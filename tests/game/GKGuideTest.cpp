// The first-play tutorial: swiping between its five pages, the start button on the last one,
// leaving half-way, and the hand-over to the first real game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "floe/armature/ArmatureDataManager.h"
#include "floe/audio/AudioEngine.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/events/EventDispatcher.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/Image.h"
#include "floe/render/SpriteFrameCache.h"
#include "game/GKGameLayer.h"
#include "game/GKGameScene.h"
#include "game/GKGameUILayer.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "store/GKUserData.h"
#include "support/RenderHelpers.h"

namespace {

// Plays the tutorial with simulated touches and a hand-driven clock. Each test loads the atlases
// for a language, starts a game scene while the guide flag is set, then drags and reads the page
// in view from node positions and dot pictures. Leaving by the start button clears the flag in
// memory and in the store; leaving any other way keeps it, so the tutorial returns. Atlases must
// be loaded before the scene is created, and scene switches need a frame to take effect.
floe::EventDispatcher* dispatcher() { return floe::Director::getInstance()->getEventDispatcher(); }
void frame() { floe::Director::getInstance()->advance(1.0 / 60); }
void advance(double seconds) { floe::Director::getInstance()->advance(seconds); }

class GKGuideTest : public shell_test::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    useGeneratedAssets();
    floe::AudioEngine::setBackendKind(floe::AudioBackendKind::Silent);
    // With a width of 640 the screen centre is at x 320, the value pageInView compares against.
    floe::Director::getInstance()->setFrameSize(640, 1136);
    // These flags live in a singleton and would carry over from earlier tests. The guide flag set
    // last is what turns the next game scene into the tutorial.
    GKGlobal* global = GKGlobal::GetInstance();
    global->setCurrentScore(0);
    global->setIsGameOver(false);
    global->setIsRecovery(false);
    global->setIsInDash(false);
    global->setUsedRelive(false);
    global->setIsReplayGame(false);
    global->setIsGuideTime(true);
  }
  void TearDown() override {
    // The scenes go first, then the listeners left under the game's event names, so nothing from
    // this game hears events posted in a later test. The base class comes last, undoing the setup
    // in reverse.
    floe::Director::getInstance()->reset();
    for (const std::string& name : GKGameScene::gameEventNames()) dispatcher()->removeCustomEventListeners(name);
    for (const std::string& name : GKGameScene::platformEventNames()) dispatcher()->removeCustomEventListeners(name);
    GKGlobal::GetInstance()->setIsReplayGame(false);
    GKGlobal::GetInstance()->setIsGuideTime(false);
    floe::AudioEngine::end();
    ShellFixture::TearDown();
  }
  // What the main menu has loaded before a game while the tutorial is due.
  static void loadAtlases(const std::string& language) {
    // The language must be in place before initData and before a resource name is resolved, since
    // the pictures differ between languages.
    shell_test::setLanguage(language);
    GKGameHelper* helper = GKGameHelper::GetInstance();
    helper->initData();
    floe::armature::ArmatureDataManager::getInstance()->addArmatureFileInfo_GK(
        helper->rResouceArmName("ArmatureFile/loading"), true);
    // A failed ASSERT leaves only this helper, not the test that called it.
    for (const char* atlas : {"GameScene/GameSceneImage", "GameScene/GuideImage"})
      ASSERT_TRUE(floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(helper->rResoucePlistName(atlas)))
          << atlas;
  }
  // The game scene is a child of the running scene, not the scene itself. A plain scene gives
  // null, which is how a test sees that the game has been left.
  static GKGameScene* running() {
    floe::Scene* scene = floe::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    for (floe::Node* child : scene->getChildren())
      if (auto* game = dynamic_cast<GKGameScene*>(child)) return game;
    return nullptr;
  }
  GKGameLayer* startTutorial() {
    GKGameHelper::GetInstance()->goToNextScene(GKGameScene::createScene());
    // The requested scene becomes the running one only when the director advances, so running()
    // needs this frame first.
    frame();
    GKGameScene* scene = running();
    EXPECT_NE(scene, nullptr);
    return scene ? scene->getGameLayer() : nullptr;
  }
  static floe::Node* page(GKGameLayer* layer, int k) {
    floe::Node* strip = layer->getChildByName("GuideStrip");
    return strip ? strip->getChildByName("Guide" + std::to_string(k)) : nullptr;
  }
  // The page standing centred on the screen with its dot red and the others white; 0 if none.
  static int pageInView(GKGameLayer* layer) {
    // Positions decide which page is centred, then every dot must agree with it. A negative result
    // names the first wrong dot: -3 means that dot 3 has the wrong colour. Either way the result
    // matches no expected page.
    floe::SpriteFrameCache* frames = floe::SpriteFrameCache::getInstance();
    int centred = 0;
    for (int k = 1; k <= 5; ++k) {
      floe::Node* p = page(layer, k);
      if (!p) return 0;
      // A page's own position is relative to the strip; converting through the parent adds how far
      // the strip has been moved.
      const float x = p->getParent()->convertToWorldSpace(p->getPosition()).x;
      if (std::abs(x - 320.f) < 0.5f) centred = k;
    }
    for (int k = 1; k <= 5; ++k) {
      auto* dot = dynamic_cast<floe::Sprite*>(layer->getChildByName("Dot" + std::to_string(k)));
      if (!dot) return 0;
      const char* want = k == centred ? "Guide_RedDot.png" : "Guide_WhiteDot.png";
      if (dot->getSpriteFrame() != frames->getSpriteFrameByName(want)) return -k;
    }
    return centred;
  }
  // A horizontal drag through the dispatcher, then time for the strip to settle.
  static void drag(float dx) {
    // drag(-51) touches at x 320, moves through 294.5 and lifts at 269. The few units of upward
    // drift imitate a finger that is not quite level.
    const floe::Vec2 from(320, 500);
    dispatcher()->handleTouchBegan(1, from);
    dispatcher()->handleTouchMoved(1, from + floe::Vec2(dx / 2, 3));
    dispatcher()->handleTouchMoved(1, from + floe::Vec2(dx, 7));
    dispatcher()->handleTouchEnded(1, from + floe::Vec2(dx, 7));
    // Without this time the strip would still be sliding and no page would stand within half a
    // unit of the centre.
    advance(0.2);
  }
  // Searches depth first, the root included. A null root is allowed, so the result of page() can
  // be passed in unchecked.
  static floe::Node* findNamed(floe::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (floe::Node* child : root->getChildren())
      if (floe::Node* found = findNamed(child, name)) return found;
    return nullptr;
  }
  static void tapNode(const floe::Node* node) {
    ASSERT_NE(node, nullptr);
    const floe::Size s = node->getContentSize();
    // The middle of the node is worked out in its own coordinates and then converted, so the tap
    // lands on it wherever its parents have moved.
    const floe::Vec2 at = node->convertToWorldSpace(floe::Vec2(s.width / 2, s.height / 2));
    dispatcher()->handleTouchBegan(2, at);
    dispatcher()->handleTouchEnded(2, at);
  }
};

TEST_F(GKGuideTest, DragsOfMoreThanFiftyTurnThePageAndTheEndsSnapBack) {
  loadAtlases("en");
  GKGameLayer* layer = startTutorial();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(pageInView(layer), 1);
  // The tutorial builds neither ice nor board; both appear only in the real game.
  EXPECT_TRUE(layer->getIces().empty());
  EXPECT_EQ(layer->getBoard(), nullptr);

  struct Step {
    float dx;
    int page;
  };
  // Each step starts from the page the previous one left. Exactly 50 either way snaps back, while
  // 51 turns one page: from page 1, -50 stays on 1 and -51 gives 2. Distance adds nothing more, as
  // -120 goes from 2 to 3 only.
  const std::vector<Step> steps = {
      {300, 1},  {51, 1},  // right on page 1
      {-50, 1}, {-51, 2}, {50, 2}, {-20, 2}, {51, 1}, {-51, 2}, {-120, 3}, {-51, 4}, {-51, 5},
      {-51, 5},  {-400, 5},  // left on page 5
      {50, 5},  {51, 4},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    drag(steps[i].dx);
    EXPECT_EQ(pageInView(layer), steps[i].page) << "step " << i << ", dx " << steps[i].dx;
  }
}

TEST_F(GKGuideTest, StartButtonWorksOnceTheLastPageIsInViewAndTheNextGameIsReal) {
  loadAtlases("zh");
  GKGameLayer* layer = startTutorial();
  ASSERT_NE(layer, nullptr);
  // Three drags lead from page 1 to page 4. The fourth swipe is written out below without a move
  // event, so the turn must come from the start and end points alone: 320 to 240 is -80.
  for (int i = 0; i < 3; ++i) drag(-80);
  dispatcher()->handleTouchBegan(1, floe::Vec2(320, 500));
  dispatcher()->handleTouchEnded(1, floe::Vec2(240, 500));
  // The strip has just settled on page 5; its wobble is still to come or running.
  advance(0.1);
  ASSERT_EQ(pageInView(layer), 5);
  floe::Node* start = findNamed(page(layer, 5), "Start");
  ASSERT_NE(start, nullptr);
  // Kept only to tell the tutorial's scene from the one that replaces it.
  GKGameScene* tutorial = running();
  tapNode(start);
  tapNode(start);  // a second tap before the switch starts no second game
  frame();

  GKGameScene* game = running();
  ASSERT_NE(game, nullptr);
  EXPECT_NE(game, tutorial);
  EXPECT_FALSE(GKGlobal::GetInstance()->getIsGuideTime());
  EXPECT_TRUE(GKGlobal::GetInstance()->getIsReplayGame());
  // The fallback is true, so false can only come from a value that was really stored.
  EXPECT_FALSE(GKUserData::GetInstance()->getBoolForKey("GuideTime", true));
  floe::SpriteFrameCache* frames = floe::SpriteFrameCache::getInstance();
  EXPECT_EQ(frames->getSpriteFrameByName("Guide_Pointer.png"), nullptr);
  EXPECT_NE(frames->getSpriteFrameByName("Guide_BtnStart.png"), nullptr);  // the result layer's, not the tutorial's

  advance(1.0);
  GKGameLayer* real = game->getGameLayer();
  ASSERT_NE(real, nullptr);
  EXPECT_NE(real->getBoard(), nullptr);
  EXPECT_FALSE(real->getIces().empty());
  EXPECT_EQ(real->getChildByName("GuideStrip"), nullptr);
  EXPECT_FALSE(game->getChildByName<GKGameUILayer*>("_UILayer")->getChildren().empty());

  // The flag comes back from the store on the next start.
  GKGlobal::GetInstance()->setIsGuideTime(true);
  // The true set just before must be overwritten by the stored false; without it the check would
  // pass on the old value in memory.
  GKGlobal::GetInstance()->initMyUserData();
  EXPECT_FALSE(GKGlobal::GetInstance()->getIsGuideTime());
}

TEST_F(GKGuideTest, LeavingHalfWayShowsTheTutorialFromPageOneNextTime) {
  loadAtlases("en");
  GKGameLayer* layer = startTutorial();
  ASSERT_NE(layer, nullptr);
  drag(-80);
  drag(-80);
  ASSERT_EQ(pageInView(layer), 3);
  // An empty scene takes the game's place, leaving the tutorial without its start button ever
  // being pressed.
  GKGameHelper::GetInstance()->goToNextScene(floe::Scene::create());
  frame();
  ASSERT_EQ(running(), nullptr);

  // Set to false first, so that the true expected after loading cannot be left over from the
  // fixture.
  GKGlobal::GetInstance()->setIsGuideTime(false);
  GKGlobal::GetInstance()->initMyUserData();
  ASSERT_TRUE(GKGlobal::GetInstance()->getIsGuideTime());
  layer = startTutorial();
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(pageInView(layer), 1);
  EXPECT_TRUE(layer->getIces().empty());
  drag(-80);
  EXPECT_EQ(pageInView(layer), 2);
}

// Page 1 drawn off-screen in both languages; the text picture is the only difference.
TEST_F(GKGuideTest, FirstPageLooksTheSameInBothLanguagesButForItsText) {
  // When the variable is set, the pictures are written to that folder and can be looked at
  // afterwards; otherwise they go to the test's own directory.
  const char* folder = std::getenv("GUIDE_SCREENSHOTS");
  std::vector<std::vector<floe::Color4B>> textArea;
  for (const std::string language : {"zh", "en"}) {
    // Each language gets its own director, which lasts for one round of the loop, so the second
    // picture is not drawn over the first.
    floe_test::HeadlessDirector director(320, 568);
    loadAtlases(language);
    floe::Director::getInstance()->runWithScene(GKGameScene::createScene());
    frame();
    const floe::Image* image = director.draw();
    ASSERT_NE(image, nullptr);
    const std::string path = (folder ? std::string(folder) : dir_.path()) + "/guide_page1_" + language + ".png";
    EXPECT_TRUE(image->saveToFile(path)) << path;
    // Half size, origin top-left: design (x, y) is pixel (x / 2, 568 - y / 2). Page 1's left
    // edge is at design x 52, its centre at 580.
    auto at = [&](float x, float y) {
      // Design (56, 580) becomes pixel (28, 278), since 568 - 580 / 2 is 278.
      return floe_test::pixel(image, static_cast<int>(x / 2), static_cast<int>(568 - y / 2));
    };
    // x 56 is 4 units inside the page's left edge and x 20 lies outside it, so the two samples
    // compare page and backdrop at the same height.
    EXPECT_TRUE(floe_test::near(at(56, 580), floe::Color4B(250, 250, 254, 255), 12)) << language;
    EXPECT_FALSE(floe_test::near(at(56, 580), at(20, 580), 24)) << "the page stands out from the backdrop";
    std::vector<floe::Color4B> area;
    // Samples 36 columns by 11 rows, 396 points, over the text. Page coordinates become design
    // ones by adding the left edge 52 and matching the page's middle, 466.5, to 580: (120, 640) is
    // read at (172, 753.5).
    for (float x = 120; x <= 400; x += 8)
      for (float y = 640; y <= 700; y += 6) area.push_back(at(x + 52, y - 466.5f + 580));
    textArea.push_back(area);
  }
  int differing = 0;
  // Both areas were filled by the same loops, so equal indices are the same spot in each picture.
  // The tolerance of 24 keeps slight shade differences from counting as different text.
  for (size_t i = 0; i < textArea[0].size(); ++i) differing += !floe_test::near(textArea[0][i], textArea[1][i], 24);
  EXPECT_GT(differing, 10);
}

}  // namespace
