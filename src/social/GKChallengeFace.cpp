/*
 * Draws the two-player comparison for a challenge panel and fills in its avatars. addFace places
 * default avatars under fixed node names; requestAvatars then asks for both pictures and posts
 * each answer as an event, which the panel's listener passes through readAvatarAnswer to
 * replaceAvatar. The picture's address is the link between request and node, since answers may
 * come in either order. The layout functions place a row of label, coin and amount for the texts
 * below.
 */
#include "social/GKChallengeFace.h"

#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "floe/base/Log.h"
#include "floe/base/Value.h"
#include "floe/events/EventCustom.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"

namespace challenge_face {

namespace {
constexpr float kLimitedNameWidth = 136.f;
constexpr float kNameSize = 23.f;
constexpr float kNameY = 322.f;
constexpr float kScoreY = 292.f;
}  // namespace

// Positions are in the parent's coordinates. A missing picture is logged and gives null, so
// callers test the result before changing it.
floe::Sprite* addFrame(floe::Node* parent, const char* frame, float x, float y, int z, const char* owner,
                       const char* name) {
  floe::Sprite* sprite = floe::Sprite::createWithSpriteFrameName(frame);
  if (!sprite) {
    floe::log("%s: the picture %s is missing", owner, frame);
    return nullptr;
  }
  sprite->setPosition(x, y);
  parent->addChild(sprite, z);
  if (name) sprite->setName(name);
  return sprite;
}

floe::Label* addText(floe::Node* parent, const std::string& text, const std::string& font, float size, float x,
                     float y, int z, const char* name) {
  floe::Label* label = floe::Label::createWithTTF(text, font, size);
  label->setPosition(x, y);
  parent->addChild(label, z);
  if (name) label->setName(name);
  return label;
}

// Me on the left, the opponent on the right. The default avatars get the names kMyIcon and
// kTargetIcon, by which replaceAvatar finds them later. Both scores start empty for the caller to
// fill through the returned Face, whose sprite pointers may be null.
Face addFace(floe::Node* panel, const std::string& nickname, const char* leftFrame, const char* rightFrame,
             int frameZ, const char* owner) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  Face face;
  face.leftBar = addFrame(panel, "Ranking_VSBaseBar.png", 174, 329, 0, owner);
  if (face.leftBar) face.leftBar->setRotation(180.f);
  face.rightBar = addFrame(panel, "Ranking_VSBaseBar.png", 388, 329, 0, owner);
  for (floe::Sprite* bar : {face.leftBar, face.rightBar})
    if (bar) bar->setColor(kBarGrey);
  addText(panel, "VS", kNumberFont, 60, 281, 330)->setTextColor(kText);

  addFrame(panel, "GameScene_AvatarDefault.png", kMyX, kAvatarY, 0, owner, kMyIcon);
  face.myFrame = addFrame(panel, leftFrame, kMyX, kAvatarY, frameZ, owner);
  addFrame(panel, "GameScene_AvatarDefault.png", kTargetX, kAvatarY, 0, owner, kTargetIcon);
  face.targetFrame = addFrame(panel, rightFrame, kTargetX, kAvatarY, frameZ, owner);

  face.myName = floe::Label::createWithSystemFont(helper->getPlistString("Global_Me"), DEFAULT_FONT_NAME, kNameSize);
  face.myName->setPosition(kMyX, kNameY);
  panel->addChild(face.myName, 1);
  face.targetName = floe::Label::createWithSystemFont(helper->getLimitedLabel(nickname, kLimitedNameWidth, kNameSize),
                                                      DEFAULT_FONT_NAME, kNameSize);
  face.targetName->setPosition(kTargetX, kNameY);
  panel->addChild(face.targetName, 1);
  face.myScore = addText(panel, "", kNumberFont, 28, kMyX, kScoreY);
  face.targetScore = addText(panel, "", kNumberFont, 28, kTargetX, kScoreY);
  return face;
}

floe::Sprite* addBubble(floe::Node* panel, float pointerX, const char* owner, floe::Sprite** pointer) {
  floe::Sprite* bubble = addFrame(panel, "Rank_VSDescribe.png", 281, 219, 0, owner);
  // The pointer stands on the bubble's upper edge and overlaps it by 1 to leave no gap. A bubble
  // 80 high has its edge at 219 + 40 = 259, and a pointer 20 high is then centred at 259 + 10 - 1
  // = 268.
  const float top = bubble ? 219 + bubble->getContentSize().height * 0.5f : 219.f;
  floe::Sprite* tip = floe::Sprite::createWithSpriteFrameName("Ranking_Traigle.png");
  if (tip) {
    tip->setPosition(pointerX, top + tip->getContentSize().height * 0.5f - 1);
    panel->addChild(tip, 0);
  } else {
    floe::log("%s: the picture Ranking_Traigle.png is missing", owner);
  }
  if (pointer) *pointer = tip;
  return bubble;
}

void requestAvatars(const std::string& targetUrl, const char* eventName, bool postFailures) {
  // Copied into a string because the answers can arrive after the caller's character pointer has
  // stopped being valid.
  const std::string name = eventName;
  auto post = [name, postFailures](bool ok, const std::string& path, const std::string& address) {
    if (!ok && !postFailures) return;
    floe::ValueMap map;
    map["Result"] = floe::Value(ok);
    map["Path"] = floe::Value(path);
    map["sourceURL"] = floe::Value(address);
    GKGameHelper::GetInstance()->pushEvent(name, GKRefValue<floe::Value>::create(floe::Value(map)));
  };
  GKIosAndroid* bridge = GKIosAndroid::GetInstance();
  bridge->QBAsyncLoadURLImage(targetUrl, post);
  bridge->QBAsyncLoadURLImage(GKGlobal::GetInstance()->getUserUrl(), post);
}

bool readAvatarAnswer(floe::EventCustom* event, AvatarAnswer& answer, const char* owner) {
  auto* holder =
      event ? dynamic_cast<GKRefValue<floe::Value>*>(static_cast<floe::Ref*>(event->getUserData())) : nullptr;
  const floe::Value value = holder ? holder->getRefValue() : floe::Value();
  if (value.getType() != floe::Value::Type::MAP) {
    floe::log("%s: an avatar answer without its values; ignored", owner);
    return false;
  }
  const floe::ValueMap& map = value.asValueMap();
  auto text = [&map](const char* key) {
    auto it = map.find(key);
    return it != map.end() && it->second.getType() == floe::Value::Type::STRING ? it->second.asString()
                                                                                 : std::string();
  };
  auto result = map.find("Result");
  // A missing or non-boolean "Result" counts as a failed load. The function still returns true
  // then, as true only means that the payload was a map.
  answer.ok = result != map.end() && result->second.getType() == floe::Value::Type::BOOLEAN &&
              result->second.asBool();
  answer.path = text("Path");
  answer.address = text("sourceURL");
  return true;
}

floe::Sprite* replaceAvatar(floe::Node* panel, const AvatarAnswer& answer, const std::string& targetUrl) {
  if (!answer.ok) return nullptr;
  const char* name = nullptr;
  // The opponent's address is compared first, so if both players share one address, the answer
  // goes to the opponent's avatar.
  if (answer.address == targetUrl)
    name = kTargetIcon;
  else if (answer.address == GKGlobal::GetInstance()->getUserUrl())
    name = kMyIcon;
  floe::Node* old = name ? panel->getChildByName(name) : nullptr;
  if (!old) {
    floe::log("URL不对");
    return nullptr;
  }
  floe::Sprite* icon = GKGameHelper::GetInstance()->getUserIcon(answer.path);
  icon->setPosition(old->getPosition());
  // The new icon takes over position, drawing order and name, so a later answer can replace it in
  // turn. The old node is read for these values and must therefore be removed last.
  panel->addChild(icon, old->getLocalZOrder(), name);
  old->removeFromParent();
  return icon;
}

namespace {
float coinWidth(floe::Sprite* coin, float scale) { return coin ? coin->getContentSize().width * scale : 0.f; }
struct LineY {
  float label, coin, amount;
};
LineY lineY() {
  return GKGameHelper::GetInstance()->isChineseLanguage() ? LineY{148, 151, 151} : LineY{149, 150, 148};
}
}  // namespace

// Centres the row label, coin, amount on x = 281, with gaps of 6. With widths of 100, 40 and 60
// the label goes to 275 - 20 - 30 = 225, the coin to 301 and the amount to 357, so the row runs
// from 175 to 387. A null coin counts as width 0, but both gaps remain.
void layOutLabelCoinAmount(floe::Label* label, floe::Sprite* coin, floe::Label* amount, float coinScale) {
  const LineY y = lineY();
  const float coinW = coinWidth(coin, coinScale);
  const float labelW = label->getContentSize().width;
  const float amountW = amount->getContentSize().width;
  const float labelX = 275 - coinW / 2 - amountW / 2;
  const float coinX = labelX + labelW / 2 + coinW / 2 + 6;
  label->setPosition(labelX, y.label);
  if (coin) coin->setPosition(coinX, y.coin);
  amount->setPosition(coinX + amountW / 2 + coinW / 2 + 6, y.amount);
}

// The same row in the order coin, amount, label. The widths 40, 60 and 100 give 195, 251 and 337,
// again from 175 to 387.
void layOutCoinAmountLabel(floe::Label* label, floe::Sprite* coin, floe::Label* amount, float coinScale) {
  const LineY y = lineY();
  const float coinW = coinWidth(coin, coinScale);
  const float labelW = label->getContentSize().width;
  const float amountW = amount->getContentSize().width;
  const float coinX = 275 - amountW / 2 - labelW / 2;
  const float amountX = coinX + coinW / 2 + amountW / 2 + 6;
  if (coin) coin->setPosition(coinX, y.coin);
  amount->setPosition(amountX, y.amount);
  label->setPosition(amountX + amountW / 2 + labelW / 2 + 6, y.label);
}

}  // namespace challenge_face
