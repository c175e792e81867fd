// The two in-house ad layers: which pictures they ask for and where the answers go, what a
// touch opens, how they close, that they share their sheet, and how they look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "ads/GKAdLayer.h"
#include "ads/GKAdSheet.h"
#include "ads/GKPlatformADLayer.h"
#include "bridge/GKAndroidCpp.h"
#include "bridge/GKRefValue.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/Image.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/TextureCache.h"
#include "shell/GKConstants.h"
#include "support/RenderHelpers.h"

namespace {

// Shows the two ad layers on a test screen while a fake host records picture requests and game
// launches. A test builds game data, shows a layer, waits until its sheet has loaded and its
// window exists, then answers the recorded requests by address. An answer travels through the host
// callback and reaches the open layers as an event, after which a placeholder may give way to a
// placed sprite. Taps, close events, listener counts and the texture caches are then checked. The
// request record keeps growing until it is cleared, so tests that show a second layer must mind
// what is still in it.
QBGameAdsData game(int id, const std::string& icon, const std::string& picture,
                   const std::string& name = "Snowball Run", const std::string& description = "Roll downhill and grow.") {
  QBGameAdsData g;
  g.gameid = id;
  g.name = name;
  g.icon = icon;
  g.description = description;
  g.picture = picture;
  return g;
}

struct Request {
  int id;
  std::string address;
};

class GKAdLayerTest : public screen_test::ScreenFixture {
 protected:
  // Waits for the layer's sheet; the window is built then.
  template <typename T>
  T* show(T* layer) {
    // EXPECT is used with an early return because an ASSERT cannot leave a function that returns a
    // value.
    EXPECT_NE(layer, nullptr);
    if (!layer) return nullptr;
    screen_->addChild(layer, 101);
    // Each round lets the pending texture loads finish and then runs a frame so the layer can hear
    // of it. The limit of 200 turns a sheet that never comes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 200 && !layer->getWindow(); ++i) {
      floe::TextureCache::getInstance()->waitForQuit();
      frame();
    }
    EXPECT_NE(layer->getWindow(), nullptr) << "the sheet never arrived";
    // Drops the sounds heard so far, so a test that calls takeSounds later sees just those its own
    // taps caused.
    takeSounds();
    return layer;
  }
  GKAdLayer* showGames(const std::vector<QBGameAdsData>& games) { return show(GKAdLayer::create(games)); }
  GKPlatformADLayer* showPlatform(const std::vector<QBGameAdsData>& games, const std::string& picture = "plat") {
    QBAdsData data;
    data.platforms.push_back(QBPlatformAdsData{picture});
    data.games = games;
    return show(GKPlatformADLayer::create(data));
  }
  static std::vector<Request> requests() {
    // Rebuilt from the host's record at each call: argument 0 is the numeric request id, argument
    // 1 the address. Answering a request does not remove it, so it stays listed until clearCalls.
    std::vector<Request> list;
    for (const auto& call : shell_test::host().calls("QBAsyncLoadURLImage"))
      list.push_back({std::stoi(call.args.at(0)), call.args.at(1)});
    return list;
  }
  static std::vector<std::string> addresses() {
    std::vector<std::string> list;
    for (const Request& r : requests()) list.push_back(r.address);
    return list;
  }
  // Answers every request for that address (the host hands back the address as it was asked).
  static void answer(const std::string& address, bool ok, const std::string& path) {
    // The loop runs over a list made before the first callback. It covers the requests of all
    // layers still in the record, closed ones too, so an address two layers asked for is answered
    // twice, each time with its own id.
    for (const Request& r : requests())
      if (r.address == address) GKAndroidCpp::toIns()->QBAsyncLoadURLImageCallback(r.id, ok, path, address);
    frame();
  }
  // A picture file in the temporary folder: four colours so it shows it is no placeholder.
  std::string picture(const std::string& name, int side = 64) {
    std::vector<uint8_t> px(size_t(side) * side * 4);
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) {
        // Four bytes per pixel, rows one after another. With side 64 the blue value runs from 0 to
        // (63 + 63) * 255 / 128 = 251, so it fits a byte; red changes at the middle column and
        // green at the middle row.
        uint8_t* p = px.data() + (size_t(y) * side + x) * 4;
        p[0] = uint8_t(x < side / 2 ? 230 : 40);
        p[1] = uint8_t(y < side / 2 ? 200 : 90);
        p[2] = uint8_t((x + y) * 255 / (2 * side));
        p[3] = 255;
      }
    floe::Image image;
    EXPECT_TRUE(image.initWithRawData(px.data(), side, side));
    const std::string path = dir_ / name;
    EXPECT_TRUE(image.saveToFile(path));
    return path;
  }
  static int gotoGames() { return int(shell_test::host().callCount("QBGotoGame")); }
  // Needs at least one recorded launch, since back() on an empty list is undefined. Callers tap
  // and check the count first, or have launched a game earlier in the test.
  static std::string lastGame() { return shell_test::host().calls("QBGotoGame").back().args.at(0); }
  static bool isPlaceholder(const floe::Node* node) {
    auto* sprite = dynamic_cast<const floe::Sprite*>(node);
    // A null node or one that is no sprite gives false, so a name that is no longer found in the
    // window counts as not being a placeholder.
    return sprite && sprite->getSpriteFrameName() == "GameScene_AvatarDefault.png";
  }
  static floe::Vec2 worldMiddle(const floe::Node* node) {
    // The bounding box is in the parent's coordinates, so the conversion has to go through the
    // parent. A node without a parent cannot be passed here.
    const floe::Rect box = node->getBoundingBox();
    return node->getParent()->convertToWorldSpace(floe::Vec2(box.getMidX(), box.getMidY()));
  }
};

TEST_F(GKAdLayerTest, ASharedAddressGoesToThePictureAndASecondAnswerFindsNothing) {
  start("en");
  struct Case {
    const char* what;
    std::vector<QBGameAdsData> games;
    const char* icon;  // the icon that shares the picture's address, kept as a placeholder
  };
  // In the first case the icon request comes before the picture request of the same game, so
  // ids[0] belongs to the icon and still the picture must be placed. In the second, ids[0] is the
  // request for game 0's picture and ids[1] the one for game 1's icon. The address decides, not
  // the id.
  const Case cases[] = {
      {"one game's icon and picture", {game(11, "same", "same"), game(12, "i2", "p2")}, "Icon_0"},
      {"game 0's picture is game 1's icon", {game(11, "i1", "same"), game(12, "same", "p2")}, "Icon_1"},
  };
  const std::string file = picture("art.png");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shell_test::host().clearCalls();
    GKAdLayer* layer = showGames(c.games);
    floe::Node* window = layer->getWindow();
    floe::Node* placeholder = window->getChildByName("Pic_0");
    ASSERT_NE(placeholder, nullptr);
    // Position and depth are copied now because the placeholder is removed by the first answer and
    // its pointer must not be used afterwards.
    const floe::Vec2 where = placeholder->getPosition();
    const int z = placeholder->getLocalZOrder();
    std::vector<int> ids;
    for (const Request& r : requests())
      if (r.address == "same") ids.push_back(r.id);
    ASSERT_EQ(ids.size(), 2u);
    GKAndroidCpp::toIns()->QBAsyncLoadURLImageCallback(ids[0], true, file, "same");
    frame();
    EXPECT_EQ(window->getChildByName("Pic_0"), nullptr) << "the placeholder goes";
    floe::Sprite* placed = layer->getTouchSprites().at(0);
    // Counted after the first answer, so the comparison below shows that the second one neither
    // adds nor removes a child.
    const size_t children = window->getChildrenCount();
    GKAndroidCpp::toIns()->QBAsyncLoadURLImageCallback(ids[1], true, file, "same");
    frame();
    EXPECT_EQ(layer->getTouchSprites().at(0), placed) << "the second answer replaces nothing";
    EXPECT_EQ(window->getChildrenCount(), children);
    EXPECT_FALSE(isPlaceholder(placed));
    EXPECT_EQ(placed->getParent(), window);
    // The placed sprite carries the game id as its tag and has no name, which is why a lookup of
    // Pic_0 finds nothing once the picture is in.
    EXPECT_EQ(placed->getTag(), 11);
    EXPECT_TRUE(placed->getName().empty());
    EXPECT_EQ(placed->getLocalZOrder(), z);
    EXPECT_EQ(placed->getPosition(), where);
    // The test art is 64 by 64 and must come out 386 wide and high, about six times enlarged.
    EXPECT_NEAR(placed->getBoundingBox().size.width, 386.f, 0.01f);
    EXPECT_NEAR(placed->getBoundingBox().size.height, 386.f, 0.01f) << "square art stays square";
    EXPECT_TRUE(isPlaceholder(window->getChildByName(c.icon))) << "the icon sharing the address keeps its placeholder";
    layer->removeFromParent();
  }
}

TEST_F(GKAdLayerTest, OnlyTheFirstTwoGamesAreShownAndAskedFor) {
  start("en");
  const std::vector<QBGameAdsData> three = {game(1, "i1", "p1"), game(2, "i2", "p2"), game(3, "i3", "p3")};
  GKAdLayer* layer = showGames(three);
  // The icon is asked for before the picture, game by game, while the touch sprites checked below
  // are ordered picture first.
  EXPECT_EQ(addresses(), (std::vector<std::string>{"i1", "p1", "i2", "p2"}));
  floe::Node* window = layer->getWindow();
  for (const char* name : {"Pic_0", "Icon_0", "Pic_1", "Icon_1"}) EXPECT_TRUE(isPlaceholder(window->getChildByName(name))) << name;
  EXPECT_EQ(window->getChildByName("Pic_2"), nullptr);
  ASSERT_EQ(layer->getTouchSprites().size(), 4u);
  EXPECT_EQ(layer->getTouchSprites()[0], window->getChildByName("Pic_0")) << "picture then icon per game";
  EXPECT_EQ(layer->getTouchSprites()[1], window->getChildByName("Icon_0"));
  layer->removeFromParent();

  // Without this the four addresses of the first layer would still head the list compared below.
  shell_test::host().clearCalls();
  GKPlatformADLayer* platform = showPlatform(three);
  EXPECT_EQ(addresses(), (std::vector<std::string>{"plat", "i1", "i2"}));
  window = platform->getWindow();
  EXPECT_NE(window->getChildByName("Icon1"), nullptr);
  EXPECT_EQ(window->getChildByName("Icon2"), nullptr);
  int downloads = 0;
  // The comparison binds tighter than the addition, so each child adds 1 or 0.
  for (floe::Node* n : platform->getMenu()->getChildren()) downloads += n->getName() == "Download";
  EXPECT_EQ(downloads, 2);
}

TEST_F(GKAdLayerTest, TheDarkenedAreaTakesTouchesAndDoesNothing) {
  start("en");
  const std::vector<QBGameAdsData> games = {game(1, "i1", "p1"), game(2, "i2", "p2")};
  for (int which = 0; which < 2; ++which) {
    SCOPED_TRACE(which);
    // The two layer types are siblings, so one branch is cast to the base to give the conditional
    // a common type; the other then converts by itself.
    GKAdLayerBase* layer = which == 0 ? static_cast<GKAdLayerBase*>(showGames(games)) : showPlatform(games);
    const floe::Rect window = layer->getWindow()->getBoundingBox();
    // Below the window, inside the screen.
    EXPECT_FALSE(tapReachesScreen(floe::Vec2(window.getMidX(), window.getMinY() * 0.5f)));
    EXPECT_FALSE(tapReachesScreen(floe::Vec2(window.getMidX(), window.getMidY()))) << "nor inside the window";
    EXPECT_EQ(gotoGames(), 0);
    // Still on the screen: a touch beside the window does not close the layer either.
    EXPECT_EQ(layer->getParent(), screen_);
    layer->removeFromParent();
  }
}

TEST_F(GKAdLayerTest, TouchingAGameOpensItFromPictureIconOrDownloadButton) {
  start("en");
  const std::vector<QBGameAdsData> games = {game(41, "i1", "p1"), game(42, "i2", "p2")};
  GKAdLayer* layer = showGames(games);
  // One picture is answered and the rest are left open, so the cases below cover a placed sprite
  // as well as placeholders.
  answer("p1", true, picture("p1.png"));
  floe::Node* window = layer->getWindow();
  struct Case {
    floe::Node* target;
    const char* id;
  };
  const Case cases[] = {
      {layer->getTouchSprites()[0], "41"},  // placed picture
      {window->getChildByName("Icon_0"), "41"},
      {window->getChildByName("Pic_1"), "42"},  // still a placeholder
      {window->getChildByName("Icon_1"), "42"},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.target, nullptr);
    // Read anew for each case, so a tap that opened a game twice would fail as surely as one that
    // opened none.
    const int before = gotoGames();
    tap(worldMiddle(c.target));
    ASSERT_EQ(gotoGames(), before + 1);
    EXPECT_EQ(lastGame(), c.id);
  }
  layer->removeFromParent();

  GKPlatformADLayer* platform = showPlatform(games);
  // The closed layer's request for i2 is still in the record, so two answers go out here; the
  // platform layer must end up with one placed icon.
  answer("i2", true, picture("i2.png"));
  for (const auto& [name, id] : {std::pair<const char*, const char*>{"Icon0", "41"}}) {
    tap(worldMiddle(platform->getWindow()->getChildByName(name)));
    EXPECT_EQ(lastGame(), id);
  }
  // In this layer index 1 is the second game's icon. In the games layer index 1 is the first
  // game's icon, because pictures take up places there.
  tap(worldMiddle(platform->getTouchSprites()[1]));  // the placed icon
  EXPECT_EQ(lastGame(), "42");
  const int before = gotoGames();
  tap(worldMiddle(platform->getWindow()->getChildByName("Platform")));
  EXPECT_EQ(gotoGames(), before) << "the platform picture opens nothing";
  std::vector<floe::MenuItem*> downloads;
  for (floe::Node* n : platform->getMenu()->getChildren())
    if (n->getName() == "Download") downloads.push_back(dynamic_cast<floe::MenuItem*>(n));
  ASSERT_EQ(downloads.size(), 2u);
  tap(worldMiddle(downloads[1]));
  EXPECT_EQ(gotoGames(), before + 1);
  EXPECT_EQ(lastGame(), "42");
}

TEST_F(GKAdLayerTest, AFailedAnswerKeepsThePlaceholderAndThePlatformPictureIsShown518Wide) {
  start("en");
  GKPlatformADLayer* layer = showPlatform({game(1, "i1", "p1"), game(2, "i2", "p2")});
  floe::Node* window = layer->getWindow();
  // The file really exists and is readable, so the failure flag alone must keep the placeholder.
  answer("i1", false, picture("never.png"));
  EXPECT_TRUE(isPlaceholder(window->getChildByName("Icon0")));
  // An address of nothing here, as a stray answer for another screen would bring.
  GKGameHelper::GetInstance()->pushEvent(
      Event_LoadGameAvatar, GKRefValue<floe::Value>::create(floe::Value(floe::ValueMap{
                                {"Result", floe::Value(true)}, {"Path", floe::Value(picture("other.png"))},
                                {"sourceURL", floe::Value("nobody")}})));
  EXPECT_TRUE(isPlaceholder(window->getChildByName("Icon0")));
  EXPECT_TRUE(isPlaceholder(window->getChildByName("Platform")));

  answer("plat", true, picture("plat.png", 100));
  EXPECT_EQ(window->getChildByName("Platform"), nullptr);
  // A placed picture has no name to look it up by, so it is found by its width among the children
  // that are not placeholders. The art is 100 wide and must be scaled by 5.18.
  bool wide = false;
  for (floe::Node* n : window->getChildren())
    wide |= !isPlaceholder(n) && std::abs(n->getBoundingBox().size.width - 518.f) < 0.01f;
  EXPECT_TRUE(wide) << "the platform picture is shown 518 wide";
}

TEST_F(GKAdLayerTest, CloseSoundsPostsOnceAndLateAnswersChangeNothing) {
  start("en");
  listen(Event_OnCloseAdsLayer);
  const std::vector<QBGameAdsData> games = {game(1, "i1", "p1"), game(2, "i2", "p2")};
  GKAdLayer* closing = showGames(games);
  GKPlatformADLayer* staying = showPlatform(games);
  floe::Node* close = closing->getMenu()->getChildByName("Close");
  // Worked out before the tap, because the button goes away with its layer and the second tap
  // needs the same spot.
  const floe::Vec2 where = worldMiddle(close);
  // The platform layer lies above; bring the closing one to the top to press its button.
  closing->setLocalZOrder(102);
  tap(where);
  EXPECT_EQ(eventCount(Event_OnCloseAdsLayer), 1);
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"SoundFiles/Eff_Btn.mp3"});
  // Searches by type instead of using the pointer, which may no longer be valid once the layer has
  // been removed.
  for (floe::Node* n : screen_->getChildren()) EXPECT_EQ(dynamic_cast<GKAdLayer*>(n), nullptr) << "removed";
  tap(where);
  EXPECT_EQ(eventCount(Event_OnCloseAdsLayer), 1);

  // The late answers: the closed layer's listener is gone, the other layer still takes its own.
  answer("p1", true, picture("late.png"));
  // Both layers asked for i1, so two answers are sent. The platform layer's listener is the one
  // left to take them, as the count below shows.
  answer("i1", true, picture("late.png"));
  EXPECT_EQ(dispatcher()->getListenerCount(Event_LoadGameAvatar), 1u);
  EXPECT_EQ(staying->getWindow()->getChildByName("Icon0"), nullptr) << "the open layer placed its icon";
  staying->removeFromParent();
  EXPECT_EQ(dispatcher()->getListenerCount(Event_LoadGameAvatar), 0u);
  // The requests are still recorded, so the callback does run, with no listener for its event.
  answer("i2", true, picture("later.png"));  // nobody left: nothing happens
}

TEST_F(GKAdLayerTest, TheSheetLeavesTheCachesWithTheLastAdLayer) {
  start("en");
  floe::SpriteFrameCache* frames = floe::SpriteFrameCache::getInstance();
  const std::vector<QBGameAdsData> games = {game(1, "i1", "p1"), game(2, "i2", "p2")};
  GKAdLayer* first = showGames(games);
  GKPlatformADLayer* second = showPlatform(games);
  // Both layers hold the same sheet. Removing the first brings the count down without dropping the
  // frames; the last one to go takes them out of the cache.
  EXPECT_EQ(GKAdSheet::holders(), 2);
  first->removeFromParent();
  EXPECT_TRUE(frames->hasSpriteFrame("ADL_BoxPlat.png")) << "the platform layer still draws from the sheet";
  second->removeFromParent();
  EXPECT_FALSE(frames->hasSpriteFrame("ADL_BoxPlat.png"));
  EXPECT_EQ(GKAdSheet::holders(), 0);

  // A layer gone before its sheet arrives leaves no picture behind and builds nothing.
  const size_t textures = floe::TextureCache::getInstance()->getTextureCount();
  GKAdLayer* early = GKAdLayer::create(games);
  screen_->addChild(early);
  early->removeFromParent();
  // The load may finish after the layer has gone. Waiting for it and running frames lets its
  // completion be handled before the cache is compared.
  floe::TextureCache::getInstance()->waitForQuit();
  frame();
  frame();
  EXPECT_EQ(floe::TextureCache::getInstance()->getTextureCount(), textures);
  EXPECT_FALSE(frames->hasSpriteFrame("ADL_BoxPlat.png"));
}

TEST_F(GKAdLayerTest, WithoutItsSheetTheLayerClosesAtOnceSoTheScreenIsNotHeld) {
  start("en");
  listen(Event_OnCloseAdsLayer);
  const size_t textures = floe::TextureCache::getInstance()->getTextureCount();
  GKAdLayer* layer = GKAdLayer::create({game(1, "i1", "p1"), game(2, "i2", "p2")});
  ASSERT_NE(layer, nullptr);
  screen_->addChild(layer, 101);
  // Calls the load callback by hand with a null texture, before the real load has been delivered.
  // The layer has no window at this point and must still post its close event and remove itself.
  layer->loadingCallBack(nullptr, GKAdSheet::kName);  // the picture could not be read
  EXPECT_EQ(eventCount(Event_OnCloseAdsLayer), 1) << "the banner comes back";
  for (floe::Node* n : screen_->getChildren()) EXPECT_EQ(dynamic_cast<GKAdLayer*>(n), nullptr);
  // Pictures are not requested until the sheet is there, so a layer that failed here leaves no
  // request behind.
  EXPECT_TRUE(shell_test::host().calls("QBAsyncLoadURLImage").empty());
  // The picture that does arrive later is not kept for nobody.
  floe::TextureCache::getInstance()->waitForQuit();
  frame();
  frame();
  EXPECT_EQ(floe::TextureCache::getInstance()->getTextureCount(), textures);
  // The middle of the 640 by 1136 design area. With the layer gone nothing takes the touch before
  // the screen.
  EXPECT_TRUE(tapReachesScreen(floe::Vec2(320, 568)));
}

// Draws both layers at half the design size with their pictures in (ADS_SCREENSHOTS names a
// folder to keep the pictures in).
TEST_F(GKAdLayerTest, LooksFinishedInChineseAndEnglish) {
  for (const char* language : {"zh", "en"}) {
    for (int which = 0; which < 2; ++which) {
      SCOPED_TRACE(std::string(language) + (which ? " platform" : " games"));
      // Lives for one pass of the inner loop, so each of the four language and layer pairs is
      // drawn on its own 320 by 568 surface.
      floe_test::HeadlessDirector director(320, 568);
      start(language);
      shell_test::host().clearCalls();
      const bool zh = std::string(language) == "zh";
      // The longest texts the platform might send: they must stay inside their frames.
      const std::vector<QBGameAdsData> games = {
          game(1, "i1", "p1", zh ? "雪球快跑：冰川大冒险终极版" : "Snowball Run: The Great Glacier Adventure",
               zh ? "一路滚下山，越滚越大，撞开冰块，收集星星，挑战全球玩家的最高分！" :
                    "Roll downhill and grow, smash the ice blocks, collect the stars and beat the best players."),
          game(2, "i2", "p2", zh ? "企鹅泡泡" : "Pengu Pop", zh ? "和小企鹅一起戳泡泡。" : "Pop bubbles with a penguin.")};
      // A light backdrop below everything makes the darkening measurable: its channels add up to
      // 200 + 220 + 255 = 675, well over the limit of 480 checked at the end.
      screen_->addChild(floe::LayerColor::create(floe::Color4B(200, 220, 255, 255)), -5);
      GKAdLayerBase* layer = which == 0 ? static_cast<GKAdLayerBase*>(showGames(games)) : showPlatform(games);
      ASSERT_NE(layer, nullptr);
      // The games layer never asks for plat, so for it that answer finds no request and merely
      // runs a frame.
      for (const char* address : {"i1", "p1", "i2", "p2", "plat"}) answer(address, true, picture(std::string(address) + ".png", 128));
      frame();
      const floe::Image* image = director.draw();
      ASSERT_NE(image, nullptr);
      const char* folder = std::getenv("ADS_SCREENSHOTS");
      const std::string path = (folder ? std::string(folder) : dir_.path()) + "/" + (which ? "platform_" : "games_") +
                               language + ".png";
      EXPECT_TRUE(image->saveToFile(path)) << path;
      // Every text lies inside the window.
      const floe::Rect window(floe::Vec2::ZERO, layer->getWindow()->getContentSize());
      // Walks the whole tree below the window with a stack, so labels nested in buttons or frames
      // are checked too.
      std::vector<floe::Node*> stack{layer->getWindow()};
      while (!stack.empty()) {
        floe::Node* n = stack.back();
        stack.pop_back();
        for (floe::Node* c : n->getChildren()) stack.push_back(c);
        auto* label = dynamic_cast<floe::Label*>(n);
        if (!label) continue;
        const floe::Rect box = label->getBoundingBox();
        // The label's box is in its parent's space; going through world space works at any nesting
        // depth and scale.
        const floe::Vec2 lo = layer->getWindow()->convertToNodeSpace(n->getParent()->convertToWorldSpace(box.origin));
        const floe::Vec2 hi = layer->getWindow()->convertToNodeSpace(
            n->getParent()->convertToWorldSpace(floe::Vec2(box.getMaxX(), box.getMaxY())));
        EXPECT_TRUE(window.containsPoint(lo) && window.containsPoint(hi)) << label->getString();
      }
      // The darkened area over the light backdrop.
      const floe::Color4B corner = floe_test::pixel(image, 3, 3);
      EXPECT_LT(corner.r + corner.g + corner.b, 3 * 160) << corner;
      layer->removeFromParent();
      // Ends and restarts the fixture by hand between passes. The last SetUp is matched by the
      // TearDown that the test framework runs, so the pairs stay balanced.
      TearDown();
      SetUp();
    }
  }
}

}  // namespace
