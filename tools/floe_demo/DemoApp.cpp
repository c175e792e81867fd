/*
 * Builds a self-contained animated scene and the application that launches it. The launch fixes
 * the design resolution, then creates and runs the scene, whose init() places the nodes, starts
 * their looping actions and connects the button and touch handlers. From then on input drives the
 * changes: touches add sparks and raise the tap count, while the button flips paused_ for the
 * blocks alone.
 */
#include "DemoApp.h"

#include <cmath>
#include <string>
#include <vector>

#include "floe/actions/Actions.h"
#include "floe/base/Log.h"
#include "floe/base/Random.h"
#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/menu/Menu.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/Texture2D.h"

using namespace floe;

namespace floe_demo {
namespace {

constexpr float kDesignWidth = 640.f;
constexpr float kDesignHeight = 1136.f;
constexpr int kMaxSparks = 64;

Sprite* block(const Color3B& color, float side) {
  Sprite* s = Sprite::create();
  s->setTextureRect(Rect(0, 0, side, side));
  s->setColor(color);
  return s;
}

// A soft white disc, made here so the demo needs no files.
Texture2D* ballTexture() {
  constexpr int kSide = 96;
  std::vector<uint8_t> px(size_t(kSide) * kSide * 4);
  const float r = kSide / 2.f;
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // The half pixel measures from the pixel's centre. Alpha is the distance left to the rim,
      // clamped to 0..1, so the edge softens over one pixel: at x = 95, y = 48 the distance is
      // about 47.5 of 48, giving alpha 127. Corners lie beyond the rim and clamp to 0.
      const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
      const float a = std::fmin(1.f, std::fmax(0.f, r - d));
      uint8_t* p = &px[(size_t(y) * kSide + x) * 4];
      // White leaves the colour to the sprite's setColor().
      p[0] = p[1] = p[2] = 255;
      p[3] = uint8_t(std::lround(a * 255.f));
    }
  }
  return Texture2D::createWithData(px.data(), kSide, kSide);
}

}  // namespace

DemoScene* DemoScene::create() { return createAutoreleased<DemoScene>(); }

bool DemoScene::init() {
  if (!Scene::init()) return false;
  Director* d = Director::getInstance();
  const Vec2 origin = d->getVisibleOrigin();
  const Size visible = d->getVisibleSize();
  // The visible area need not start at x = 0, so the centre is taken from its origin; heights
  // below use the fixed design height instead.
  const float cx = origin.x + visible.width / 2.f;

  addChild(LayerColor::create(Color4B(24, 38, 64, 255)), -1, "background");

  const Color3B colors[] = {{230, 80, 80}, {90, 200, 120}, {80, 140, 230}};
  for (int i = 0; i < 3; ++i) {
    Sprite* b = block(colors[i], 90.f);
    // The pause button finds the blocks by this prefix.
    b->setName("block" + std::to_string(i));
    b->setPosition(cx + (i - 1) * 170.f, 520.f);
    addChild(b);
    // Each block rises further and takes longer: 120 in 1 s, 160 in 1.25 s, 200 in 1.5 s. Up and
    // down cancel out, so the loop does not drift.
    const float rise = 120.f + 40.f * i;
    auto* up = MoveBy::create(1.f + 0.25f * i, Vec2(0, rise));
    auto* down = MoveBy::create(1.f + 0.25f * i, Vec2(0, -rise));
    b->runAction(RepeatForever::create(Sequence::create({up, down})));
    b->runAction(RepeatForever::create(RotateBy::create(2.f, i % 2 ? -90.f : 90.f)));
  }

  // Without a texture the scene still starts, just with no ball.
  if (Texture2D* tex = ballTexture()) {
    Sprite* ball = Sprite::createWithTexture(tex);
    ball->setName("ball");
    ball->setColor(Color3B(250, 210, 90));
    ball->setPosition(origin.x + 80.f, 260.f);
    addChild(ball, 1);
    // Both ends are absolute and `back` ends at the starting position, so each round joins the
    // next without a jump.
    auto* across = MoveTo::create(2.f, Vec2(origin.x + visible.width - 80.f, 260.f));
    auto* back = MoveTo::create(2.f, Vec2(origin.x + 80.f, 260.f));
    ball->runAction(RepeatForever::create(Sequence::create({across, back})));
  }

  Label* title = Label::createWithSystemFont("floe demo", "default", 56.f);
  title->setName("title");
  title->setPosition(cx, kDesignHeight - 140.f);
  addChild(title, 2);

  counter_ = Label::createWithSystemFont("taps: 0", "default", 36.f);
  counter_->setName("counter");
  counter_->setTextColor(Color4B(200, 220, 255, 255));
  counter_->setPosition(cx, kDesignHeight - 220.f);
  addChild(counter_, 2);

  // The menu swallows its touches: pressing the button spawns no spark.
  Label* buttonText = Label::createWithSystemFont("pause", "default", 40.f);
  auto* button = MenuItemLabel::create(buttonText, [this](Ref* sender) {
    auto* item = static_cast<MenuItemLabel*>(sender);
    paused_ = !paused_;
    for (Node* child : getChildren()) {
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test. The ball and sparks fail it and keep moving.
      if (child->getName().rfind("block", 0) != 0) continue;
      if (paused_) {
        child->pause();
      } else {
        child->resume();
      }
    }
    // The text names what the next press will do, not the current state.
    item->setString(paused_ ? "resume" : "pause");
  });
  button->setName("pauseButton");
  Menu* menu = Menu::create(button, nullptr);
  menu->setName("menu");
  menu->setPosition(cx, 110.f);
  addChild(menu, 2);

  auto* touch = EventListenerTouchOneByOne::create();
  touch->onTouchBegan = [this](Touch* t, Event*) {
    spawnSpark(t->getLocation());
    // True is returned even when spawnSpark() refuses a spark at its limit, so the touch is
    // accepted either way.
    return true;
  };
  touch->onTouchEnded = [this](Touch*, Event*) {
    ++taps_;
    counter_->setString("taps: " + std::to_string(taps_));
  };
  d->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touch, this);
  return true;
}

void DemoScene::spawnSpark(const Vec2& at) {
  // sparks_ counts live sparks: raised when one is added, lowered by its own action sequence.
  // Touches beyond 64 live sparks add nothing.
  if (sparks_ >= kMaxSparks) return;
  Sprite* s = block(Color3B(uint8_t(random(120, 255)), uint8_t(random(120, 255)),
                            uint8_t(random(120, 255))),
                    float(random(24, 48)));
  s->setName("spark");
  s->setPosition(at);
  s->setRotation(random(0.f, 90.f));
  addChild(s, 3);
  ++sparks_;
  // Growing and fading run together for 0.6 s. The count drops before RemoveSelf, so it does not
  // depend on actions still running on a removed node.
  s->runAction(Sequence::create({
      Spawn::create({ScaleTo::create(0.6f, 2.f), FadeOut::create(0.6f)}),
      CallFunc::create([this] { --sparks_; }),
      RemoveSelf::create(),
  }));
}

// The loop sizes its target from the design size before the launch.
DemoApp::DemoApp() { setDesignSize(int(kDesignWidth), int(kDesignHeight)); }

bool DemoApp::applicationDidFinishLaunching() {
  setWindowTitle("floe demo");
  Director* d = Director::getInstance();
  // Has to come before the scene is created, because init() lays its nodes out from the visible
  // area.
  d->setDesignResolutionSize(kDesignWidth, kDesignHeight, ResolutionPolicy::FIXED_HEIGHT);
  d->setClearColor(Color4B(0, 0, 0, 255));
  DemoScene* scene = DemoScene::create();
  if (!scene) return false;
  d->runWithScene(scene);
  return true;
}

// Leaves the scene alone: paused_ changes only through the button.
void DemoApp::applicationDidEnterBackground() {
  ++backgroundCount_;
  log("demo: in the background");
}

void DemoApp::applicationWillEnterForeground() {
  ++foregroundCount_;
  log("demo: back in the foreground");
}

}  // namespace floe_demo
