/*
 * Shows a short message in a bubble on the running scene. Both show functions look up the text by
 * key and hand it to showText, which replaces a toast still on screen, sizes the bubble to the
 * text and lets an action sequence fade and remove it.
 */
#include "screens/GKToast.h"

#include <algorithm>

#include "floe/actions/Actions.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/core/Scene.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "shell/GKGameHelper.h"

namespace toast {
namespace {
constexpr int kToastZ = 10000;
const floe::Color3B kBubbleColour(43, 52, 93);
constexpr float kPaddingX = 36.f;
constexpr float kPaddingY = 18.f;
constexpr float kMaxTextWidth = 520.f;
}  // namespace

namespace {
floe::Node* showText(const std::string& text);
}  // namespace

floe::Node* show(const std::string& key) {
  return showText(GKGameHelper::GetInstance()->getPlistString(key));
}

floe::Node* show(const std::string& key, int number) {
  std::string text = GKGameHelper::GetInstance()->getPlistString(key);
  // Only the first "%d" is replaced, and a text without one is shown unchanged: "Got %d" with 5
  // becomes "Got 5".
  const size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(number));
  return showText(text);
}

namespace {

floe::Node* showText(const std::string& text) {
  floe::Scene* scene = floe::Director::getInstance()->getRunningScene();
  GKGameHelper* helper = GKGameHelper::GetInstance();
  if (!scene) {
    floe::log("toast: no running scene for \"%s\"", text.c_str());
    return nullptr;
  }
  // The shared node name is what limits a scene to one toast at a time.
  if (floe::Node* old = scene->getChildByName(kName)) old->removeFromParent();

  floe::Label* label = floe::Label::createWithTTF(text, helper->getLanguageFont(),
                                                  helper->isChineseLanguage() ? 30.f : 34.f);
  const float width = label->getContentSize().width;
  // Long text is shrunk, not wrapped: a width of 650 gets scale 0.8 and so fills exactly 520. A
  // height of 40 then counts as 32, and the padding makes the bubble 592 by 68.
  if (width > kMaxTextWidth) label->setScale(kMaxTextWidth / width);
  const floe::Size textSize(std::min(width, kMaxTextWidth),
                            label->getContentSize().height * label->getScaleY());

  floe::Scale9Sprite* bubble =
      floe::Scale9Sprite::createWithSpriteFrameName("GameScene_WindowsBase.png");
  if (!bubble) bubble = floe::Scale9Sprite::create();
  bubble->setColor(kBubbleColour);
  bubble->setContentSize(
      floe::Size(textSize.width + 2 * kPaddingX, textSize.height + 2 * kPaddingY));
  bubble->setPosition(helper->getScreenRight() * 0.5f, helper->getScreenTop() * 0.22f);
  // Lets the label fade together with the bubble, as the actions run on the bubble alone.
  bubble->setCascadeOpacityEnabled(true);
  label->setPosition(bubble->getContentSize().width * 0.5f, bubble->getContentSize().height * 0.5f);
  bubble->addChild(label, 1, "ToastText");
  bubble->setOpacity(0);
  scene->addChild(bubble, kToastZ, kName);
  bubble->runAction(floe::Sequence::create(
      {floe::FadeIn::create(kFadeSeconds), floe::DelayTime::create(kShownSeconds),
       floe::FadeOut::create(kFadeSeconds), floe::RemoveSelf::create()}));
  // The scene owns the bubble and the sequence ends by removing it, so a caller should not keep
  // this pointer without a reference of its own.
  return bubble;
}

}  // namespace
}  // namespace toast
