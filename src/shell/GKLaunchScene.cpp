/*
 * Plays the logo armature on white, shows the advice picture after it when the language is
 * Chinese, and then fades through white to the next scene. init loads the resources and builds the
 * nodes; from there actions and armature events drive the flow, from the fade-in to
 * startLogoAnimation, logoPlayEnd and nextScene. A missing armature enters the same chain at
 * logoPlayEnd, so the launch still moves on. The destructor takes the armature data, frames and
 * texture out of the shared caches again.
 */
#include "shell/GKLaunchScene.h"

#include <cmath>

#include "floe/actions/CallFunc.h"
#include "floe/actions/DelayTime.h"
#include "floe/actions/FadeActions.h"
#include "floe/actions/InstantActions.h"
#include "floe/actions/Sequence.h"
#include "floe/armature/Armature.h"
#include "floe/armature/ArmatureAnimation.h"
#include "floe/armature/ArmatureDataManager.h"
#include "floe/armature/Bone.h"
#include "floe/armature/Skin.h"
#include "floe/audio/AudioEngine.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/TextureCache.h"
#include "shell/GKGameHelper.h"
#include "shell/GKMainScene.h"

namespace {

constexpr char kTexture[] = "LaunchResource/QB_LaoHuji.pvr.ccz";
constexpr char kFrames[] = "LaunchResource/QB_LaoHuji.plist";
constexpr char kAnimation[] = "LaunchResource/QB_LaoHuJi.csb";
constexpr char kSound[] = "LaunchResource/ShanPing.mp3";
constexpr char kEnglishCaption[] = "QB_LaoHuJi/lineTxt_en.png";
constexpr char kAdvice[] = "LaunchResource/Advice.png";
constexpr char kVersion[] = "LaunchResource/Version.png";
constexpr char kArmature[] = "QB_LaoHuJi";
constexpr char kMovement[] = "laohuji";

// A function-local static exists from its first use, so a factory can be set before any launch
// scene is created. The reference lets the setter and nextScene work on the same object.
std::function<floe::Scene*()>& nextSceneFactory() {
  static std::function<floe::Scene*()> factory;
  return factory;
}

}  // namespace

floe::Scene* GKLaunchScene::createScene() {
  return GKGameHelper::sceneWithLayer(create(), "GKLaunchScene: the launch scene");
}

GKLaunchScene* GKLaunchScene::create() { return floe::createAutoreleased<GKLaunchScene>(); }

void GKLaunchScene::setNextSceneFactory(std::function<floe::Scene*()> factory) {
  nextSceneFactory() = std::move(factory);
}

bool GKLaunchScene::init() {
  if (!floe::Layer::init()) return false;
  // Must come before addUI, which creates the armature by name from the data registered here.
  loadResource();
  addUI();
  return true;
}

GKLaunchScene::~GKLaunchScene() { releaseResource(); }

void GKLaunchScene::loadResource() {
  floe::Texture2D* texture = floe::TextureCache::getInstance()->addImage(kTexture);
  if (texture) {
    floe::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kFrames, texture);
  } else {
    // Only logged: the armature data and the sound are still loaded, and the launch carries on.
    floe::log("GKLaunchScene: %s cannot be loaded; the logo stays empty", kTexture);
  }
  floe::armature::ArmatureDataManager::getInstance()->addArmatureFileInfo_GK(kAnimation, false);
  floe::AudioEngine::getInstance()->preloadEffect(kSound);
}

// Undoes loadResource from the dependent data down: armature data, then the frames, then the
// texture they are cut from.
void GKLaunchScene::releaseResource() {
  floe::armature::ArmatureDataManager::getInstance()->removeArmatureFileInfo(kAnimation);
  floe::SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kFrames);
  floe::TextureCache::getInstance()->removeTextureForKey(kTexture);
}

float GKLaunchScene::getScaleRatio() const {
  return getScaleRatio(floe::Director::getInstance()->getVisibleSize());
}

float GKLaunchScene::getScaleRatio(const floe::Size& visibleSize) {
  const double w = visibleSize.width;
  const double h = visibleSize.height;
  // An empty size would give a scale of zero, or a negative one, so it falls back to 1.
  if (w <= 0 || h <= 0) return 1.f;
  struct Candidate {
    double num, den, base;
  };
  // A square screen counts as portrait.
  const bool landscape = w > h;
  // Each entry holds an aspect ratio and the design width that gets scale 1. Example: 2048 × 1536
  // is exactly 4:3, so the result is 2048 / 1024 = 2.
  const Candidate landscapeCandidates[] = {{16, 9, 1136}, {4, 3, 1024}, {3, 2, 960}};
  const Candidate portraitCandidates[] = {{9, 16, 640}, {3, 4, 768}, {2, 3, 640}};
  const Candidate* candidates = landscape ? landscapeCandidates : portraitCandidates;
  // |num/den - w/h| scaled by h, so ratios exactly halfway compare equal; a later candidate
  // must be nearer by more than rounding to win.
  auto distance = [w, h](const Candidate& c) { return std::fabs(c.num / c.den * h - w); };
  const Candidate* best = &candidates[0];
  for (int i = 1; i < 3; ++i) {
    const double d = distance(candidates[i]);
    const double bestD = distance(*best);
    // Tie example: for 680 × 960 the distances are 140 for 9:16, 40 for 3:4 and 40 for 2:3. 3:4
    // replaces 9:16, 2:3 is not nearer by more than the tolerance, and the scale becomes 680 /
    // 768, about 0.89.
    if (d < bestD - 1e-9 * h) best = &candidates[i];
  }
  return static_cast<float>(w / best->base);
}

void GKLaunchScene::addUI() {
  floe::LayerColor* white = floe::LayerColor::create(floe::Color4B(255, 255, 255, 255));
  addChild(white);

  floe::Layer* logo = createLogoLayer();
  logo->setName("Logo");
  // Starts transparent for the fade-in; the animation begins once that has ended, so none of it
  // plays unseen.
  logo->setOpacity(0);
  addChild(logo);
  logo->runAction(floe::Sequence::create(
      floe::FadeIn::create(0.3f), floe::CallFunc::create([this] { startLogoAnimation(); })));
}

floe::Layer* GKLaunchScene::createLogoLayer() {
  floe::Layer* layer = floe::Layer::create();
  // The layer draws nothing itself, so its fades have to be passed on to the children.
  layer->setCascadeOpacityEnabled(true);
  floe::armature::Armature* arm = floe::armature::Armature::create(kArmature);
  if (!arm) {
    floe::log("GKLaunchScene: armature %s is missing; the launch goes straight on", kArmature);
    // The layer comes back without an "ArmLogo" child; startLogoAnimation notices that and goes on
    // to logoPlayEnd.
    return layer;
  }
  arm->setName("ArmLogo");
  arm->setScale(getScaleRatio() * 0.853f);
  const floe::Size size = floe::Director::getInstance()->getVisibleSize();
  const floe::Vec2 origin = floe::Director::getInstance()->getVisibleOrigin();
  // Landscape lowers the logo by 36 units of its own scale: at a ratio of 1 that is 36 × 0.853,
  // about 31 points.
  if (size.width > size.height) {
    arm->setPosition(origin.x + size.width / 2, origin.y + size.height / 2 - 36 * arm->getScale());
  } else {
    arm->setPosition(origin.x + size.width / 2, origin.y + size.height / 2);
  }
  // Once the animation plays, this event is what moves the launch on, so the movement has to come
  // to an end by itself. Other movement events are ignored.
  arm->getAnimation()->setMovementEventCallFunc(
      [this](floe::armature::Armature*, floe::armature::MovementEventType type,
             const std::string&) {
        if (type == floe::armature::MovementEventType::COMPLETE) logoPlayEnd();
      });
  layer->addChild(arm);
  return layer;
}

void GKLaunchScene::startLogoAnimation() {
  floe::Node* logo = getChildByName("Logo");
  auto* arm = logo ? logo->getChildByName<floe::armature::Armature*>("ArmLogo") : nullptr;
  if (!arm) {
    logoPlayEnd();
    return;
  }
  // Set before play, so an event on an early frame is not missed. The sound follows the
  // animation's own frame event and not a timer, which keeps it in step with the picture.
  arm->getAnimation()->setFrameEventCallFunc(
      [](floe::armature::Bone*, const std::string& event, int, int) {
        if (event == "ShanpingSound") {
          floe::AudioEngine::getInstance()->playEffect(kSound, false, 1.f, 0.f, 1.f);
        }
      });
  arm->getAnimation()->play(kMovement, -1, -1);
  // Chinese keeps the caption built into the armature. For other languages the English one is
  // added as display 1, and it has to be added before it can be selected.
  if (!GKGameHelper::GetInstance()->isChineseLanguage()) {
    floe::armature::Bone* caption = arm->getBone("lineTxt");
    floe::armature::Skin* english = floe::armature::Skin::createWithSpriteFrameName(kEnglishCaption);
    if (caption && english) {
      caption->addDisplay(english, 1);
      caption->changeDisplayWithIndex(1, true);
    } else {
      floe::log("GKLaunchScene: English caption %s or bone lineTxt missing", kEnglishCaption);
    }
  }
}

// Other languages leave at once, with the logo still in place under the scene fade. In Chinese the
// advice waits 0.3 s, exactly the logo's fade-out, then takes 0.2 s to appear and stays 0.5 s, so
// nextScene runs one second after the logo ends.
void GKLaunchScene::logoPlayEnd() {
  if (!GKGameHelper::GetInstance()->isChineseLanguage()) {
    nextScene();
    return;
  }
  if (floe::Node* logo = getChildByName("Logo")) {
    logo->runAction(floe::Sequence::create(floe::FadeOut::create(0.3f), floe::RemoveSelf::create()));
  }
  floe::Layer* advice = createAdviceLayer();
  advice->setName("Advice");
  advice->setOpacity(0);
  addChild(advice);
  advice->runAction(floe::Sequence::create({floe::DelayTime::create(0.3f),
                                            floe::FadeIn::create(0.2f),
                                            floe::DelayTime::create(0.5f),
                                            floe::CallFunc::create([this] { nextScene(); })}));
}

floe::Layer* GKLaunchScene::createAdviceLayer() {
  const floe::Size size = floe::Director::getInstance()->getVisibleSize();
  const floe::Vec2 origin = floe::Director::getInstance()->getVisibleOrigin();
  const float s = getScaleRatio();
  floe::Layer* layer = floe::Layer::create();
  layer->setCascadeOpacityEnabled(true);

  // A picture that cannot be loaded is left out; the rest of the layer is still built.
  if (floe::Sprite* advice = floe::Sprite::create(kAdvice)) {
    advice->setScale(s);
    advice->setPosition(origin.x + size.width / 2,
                        origin.y + size.height / 2 + (size.width > size.height ? 30 : 48) * s);
    layer->addChild(advice);
  }
  floe::LayerColor* band =
      floe::LayerColor::create(floe::Color4B(255, 217, 100, 255), size.width, 100);
  band->setAnchorPoint(floe::Vec2(0.5f, 0.f));
  band->setPosition(origin);
  // The band already has the screen's width, so only its height of 100 is scaled: s = 2 makes it
  // 200 high.
  band->setScale(1.f, s);
  layer->addChild(band);
  if (floe::Sprite* version = floe::Sprite::create(kVersion)) {
    version->setAnchorPoint(floe::Vec2(0.5f, 0.f));
    version->setPosition(origin.x + size.width / 2, origin.y);
    version->setScale(s);
    layer->addChild(version);
  }
  return layer;
}

void GKLaunchScene::nextScene() {
  if (_leaving) return;
  // Set before the scene is created, so a second call returns early. It also stays set when there
  // is no next scene, and the attempt is not repeated.
  _leaving = true;
  floe::Scene* next =
      nextSceneFactory() ? nextSceneFactory()() : GKMainScene::createScene();
  if (!next) {
    floe::log("GKLaunchScene: no next scene to go to; the launch screen stays");
    return;
  }
  floe::Director::getInstance()->replaceSceneWithFade(next, 0.5f, floe::Color3B(255, 255, 255));
}
