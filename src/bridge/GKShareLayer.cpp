/*
 * Lays out a 512 by 512 picture in one of three forms: a preview of the score for the result
 * screen, a score picture to share, or a challenge picture with two avatars. The create functions
 * choose the form, and load the atlas before anything is added. Both share forms start with addUI,
 * which sets the size and common background, and then add their own content over it; the preview
 * builds its own background. Scores come from GKGlobal at creation and are not updated later.
 * Avatars can be: they are added under fixed names, by which freshIcon finds them.
 */
#include "bridge/GKShareLayer.h"

#include <string>

#include "floe/base/Color.h"
#include "floe/base/Log.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/Texture2D.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"

namespace {

constexpr char kAtlas[] = "GameScene/ShareLayerImage";
constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
constexpr char kMyIcon[] = "MyIcon";
constexpr char kTargetIcon[] = "TargetIcon";
constexpr float kMyIconSize = 172.f;
constexpr float kTargetIconSize = 84.f;
// Twice the distance from the claim's centre (x 330) to the scan code's right edge plus a margin.
constexpr float kClaimRoom = 328.f;
const floe::Color4B kScoreColour(250, 249, 255, 255);

// The main menu loads the atlas asynchronously; a picture asked for before that (or from a
// test) loads it here rather than coming out blank.
bool ensureAtlas() {
  // One frame stands for the whole atlas: if it is cached, the rest is taken to be loaded too.
  floe::SpriteFrameCache* cache = floe::SpriteFrameCache::getInstance();
  if (cache->hasSpriteFrame("ShareL_BottleBase.png")) return true;
  if (cache->addSpriteFramesWithFile(GKGameHelper::GetInstance()->rResoucePlistName(kAtlas)))
    return true;
  floe::log("GKShareLayer: the atlas %s cannot be loaded", kAtlas);
  return false;
}

// The content size, without the node's own scale; callers that scale a label multiply by it
// themselves. Null counts as 0.
float width(const floe::Node* node) { return node ? node->getContentSize().width : 0.f; }

// Scales sprite so it shows at size x size whatever its texture's size.
void fitIcon(floe::Sprite* sprite, float size) {
  const floe::Size s = sprite->getContentSize();
  // An empty sprite has no size to divide by. The axes are scaled separately, so a picture that is
  // not square is stretched: 200 x 100 at size 84 gets 0.42 and 0.84.
  if (s.width <= 0.f || s.height <= 0.f) return;
  sprite->setScaleX(size / s.width);
  sprite->setScaleY(size / s.height);
}

}  // namespace

GKShareLayer::~GKShareLayer() = default;

// Null when init or the atlas fails. The layer is deleted by hand there because autorelease comes
// only after both have succeeded; in the other order it would be released twice.
GKShareLayer* GKShareLayer::create(bool msgButton) {
  GKShareLayer* layer = new GKShareLayer();
  if (!layer->init() || !ensureAtlas()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  if (msgButton) {
    layer->addMsgBtnShareUI();
  } else {
    layer->addUI();
    layer->addShareScoUI();
  }
  return layer;
}

GKShareLayer* GKShareLayer::create(floe::Texture2D* mine, floe::Texture2D* target) {
  GKShareLayer* layer = new GKShareLayer();
  if (!layer->init() || !ensureAtlas()) {
    delete layer;
    return nullptr;
  }
  layer->autorelease();
  layer->addUI();
  layer->addShareChaUI(mine, target);
  return layer;
}

std::string GKShareLayer::percentText(int score) {
  // The claim rises from 75.0% by a tenth per 20 points. A score of 1234 gives 750 + 61 = 811
  // tenths, "81.1%"; 4999 gives 999, "99.9%". From 5000 on the sum would reach 100.0%, hence the
  // cap. Whole tenths avoid any float rounding.
  if (score >= 5000) return "99.9%";
  // A negative score cannot come from a game; it must not claim less than the floor.
  const int tenths = 750 + (score > 0 ? score : 0) / 20;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

// Must run before the form's own content, since children of equal z draw in the order they are
// added. A frame that is not found is left out and the rest still appears.
void GKShareLayer::addUI() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  setContentSize(floe::Size(512, 512));
  if (auto* base = floe::Scale9Sprite::createWithSpriteFrameName("ShareL_BottleBase.png")) {
    base->setContentSize(floe::Size(512, 512));
    base->setPosition(256, 256);
    addChild(base);
  }
  if (auto* mark = floe::Sprite::createWithSpriteFrameName(helper->getLanguageImage("ShareL_Quillbox"))) {
    // Positions are centres, so half the width puts the left edge at 14. The z of 2 keeps the mark
    // above content added later.
    mark->setPosition(14 + width(mark) / 2, 486);
    addChild(mark, 2);
  }
  // The base comes first so that the code is drawn on top of it; both share one centre.
  for (const char* frame : {"ShareL_CodeBase.png", "ShareL_Code.png"}) {
    if (auto* code = floe::Sprite::createWithSpriteFrameName(frame)) {
      code->setPosition(86, 86);
      addChild(code);
    }
  }
  if (auto* search = floe::Sprite::createWithSpriteFrameName(helper->getLanguageImage("ShareL_Search"))) {
    search->setPosition(330, 33);
    addChild(search);
  }
}

namespace {

// Sets no x: callers place the label once they know the widths of its neighbours.
floe::Label* addLabel(floe::Node* parent, const std::string& text, const std::string& font, float size,
                      float y, int z = 0) {
  floe::Label* label = floe::Label::createWithTTF(text, font, size);
  label->setTextColor(kScoreColour);
  label->setPositionY(y);
  parent->addChild(label, z);
  return label;
}

// The score and its unit side by side, the pair centred on x 258.
void addScorePair(floe::Node* parent, const std::string& unit, float scoreY, float unitY) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool zh = helper->isChineseLanguage();
  const int score = GKGlobal::GetInstance()->getCurrentScore();
  floe::Label* scoreLabel = addLabel(parent, std::to_string(score), kNumberFont, 96, scoreY, 1);
  floe::Label* unitLabel = addLabel(parent, unit, helper->getLanguageFont(), zh ? 56 : 42, unitY, 1);
  // Each label moves by half the other's width plus 2, which centres the pair and leaves a gap of
  // 4. With widths 120 and 40 the score spans 176 to 296 and the unit 300 to 340, so the middle is
  // 258.
  scoreLabel->setPositionX(258 - width(unitLabel) / 2 - 2);
  unitLabel->setPositionX(258 + width(scoreLabel) / 2 + 2);
}

}  // namespace

void GKShareLayer::addShareScoUI() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool zh = helper->isChineseLanguage();
  if (auto* top = floe::Sprite::createWithSpriteFrameName("ShareL_ScoreTop.png")) {
    top->setPosition(256, 342);
    addChild(top);
  }
  addScorePair(this, zh ? "分" : " points", 363, zh ? 346 : 341);
  if (auto* text = floe::Sprite::createWithSpriteFrameName(helper->getLanguageImage("ShareL_ScoreText"))) {
    text->setPosition(330, 126);
    addChild(text);
  }
  const std::string font = helper->getLanguageFont();
  const std::string percent = percentText(GKGlobal::GetInstance()->getCurrentScore());
  floe::Label* prefix = addLabel(this, zh ? "已经超越全球" : "I've exceeded", font, 32, zh ? 70 : 74);
  floe::Label* middle = addLabel(this, percent, kNumberFont, zh ? 32 : 28, zh ? 72 : 73);
  floe::Label* suffix = addLabel(this, zh ? "的人" : "of players", font, 32, zh ? 70 : 74);
  // Latin words need a gap between the labels; and a line wider than the room right of the
  // scan code is shrunk, so it neither runs into the code nor off the picture.
  const float gap = zh ? 0.f : 6.f;
  // Measured before any scaling. A natural width of 410 gives 328 / 410 = 0.8; a line that fits
  // keeps scale 1 and is never enlarged.
  const float natural = width(prefix) + width(middle) + width(suffix) + 2 * gap;
  const float scale = natural > kClaimRoom ? kClaimRoom / natural : 1.f;
  for (floe::Label* label : {prefix, middle, suffix}) label->setScale(scale);
  const float pw = width(prefix) * scale, mw = width(middle) * scale, sw = width(suffix) * scale;
  // The gap shrinks with the text, otherwise the line would still be wider than the room.
  const float g = gap * scale;
  // The three centres place the line as one block around x 330; at full width it spans 166 to 494.
  prefix->setPositionX(330 - mw / 2 - sw / 2 - g);
  middle->setPositionX(330 + pw / 2 - sw / 2);
  suffix->setPositionX(330 + pw / 2 + mw / 2 + g);
}

namespace {

// In the preview the result layer puts its round share button over the lower right corner;
// the claim stays left of it.
constexpr float kPreviewTextRight = 300.f;

// Left edge at `left`; shrunk when it would pass `right`.
void placeLeftWithin(floe::Label* label, float left, float right) {
  // From 21 to 300 there is room for 279: a width of 310 gets scale 0.9 and its centre at 160.5.
  // `left` must be below `right`, or the scale is no longer positive.
  const float w = width(label);
  const float scale = left + w > right ? (right - left) / w : 1.f;
  label->setScale(scale);
  label->setPositionX(left + w * scale / 2);
}

}  // namespace

// Does not call addUI, so the preview has no scan code or search picture, and it must set the size
// and background itself.
void GKShareLayer::addMsgBtnShareUI() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool zh = helper->isChineseLanguage();
  setContentSize(floe::Size(512, 512));
  if (auto* base = floe::Scale9Sprite::createWithSpriteFrameName("ShareL_BottleBase.png")) {
    base->setContentSize(floe::Size(512, 512));
    base->setPosition(256, 256);
    addChild(base);
  }
  if (auto* top = floe::Sprite::createWithSpriteFrameName("ResultS_ScoreTop.png")) {
    top->setPosition(256, 360);
    addChild(top);
  }
  addScorePair(this, zh ? "分" : "points", 362, zh ? 344 : 341);
  if (auto* text = floe::Sprite::createWithSpriteFrameName(helper->getLanguageImage("ResultS_Text"))) {
    text->setPosition(width(text) / 2, zh ? 142 : 139);
    addChild(text);
  }
  const std::string font = helper->getLanguageFont();
  const std::string percent = percentText(GKGlobal::GetInstance()->getCurrentScore());
  // Chinese needs two labels because the percentage uses the number font; the English line is in
  // that font throughout and fits in one label.
  if (zh) {
    floe::Label* prefix = addLabel(this, "已经超越了全球", font, 32, 80);
    prefix->setPositionX(21 + width(prefix) / 2);
    floe::Label* middle = addLabel(this, percent, kNumberFont, 32, 82);
    middle->setPositionX(prefix->getPositionX() + width(prefix) / 2 + width(middle) / 2 + 8);
  } else {
    floe::Label* line = addLabel(this, "I beat " + percent + " of", kNumberFont, 36, 81);
    placeLeftWithin(line, 21, kPreviewTextRight);
  }
  floe::Label* tail =
      addLabel(this, zh ? "的玩家！" : "all players!", font, zh ? 32 : 36, zh ? 40 : 45);
  // Scaled apart from the line above, so the two can end up at different text sizes.
  placeLeftWithin(tail, 21, kPreviewTextRight);
}

// Either texture may be null. A default avatar then takes its place, and freshIcon can put in the
// real one later.
void GKShareLayer::addShareChaUI(floe::Texture2D* mine, floe::Texture2D* target) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  if (auto* top = floe::Sprite::createWithSpriteFrameName("ShareL_BeatTop.png")) {
    top->setPosition(256, 342);
    addChild(top);
  }
  struct Icon {
    floe::Texture2D* texture;
    const char* name;
    float size;
    floe::Vec2 position;
  };
  for (const Icon& icon : {Icon{mine, kMyIcon, kMyIconSize, floe::Vec2(128, 307)},
                           Icon{target, kTargetIcon, kTargetIconSize, floe::Vec2(428, 263)}}) {
    floe::Sprite* sprite = nullptr;
    if (icon.texture) {
      sprite = floe::Sprite::createWithTexture(icon.texture);
    } else {
      floe::log("GKShareLayer: no avatar for %s, the default one stands in", icon.name);
      sprite = floe::Sprite::createWithSpriteFrameName("GameScene_AvatarDefault.png");
      // Even an empty sprite is worth adding: it holds the name and position for freshIcon, and
      // fitIcon leaves it unscaled.
      if (!sprite) sprite = floe::Sprite::create();
    }
    sprite->setName(icon.name);
    sprite->setPosition(icon.position);
    fitIcon(sprite, icon.size);
    addChild(sprite);
  }
  if (auto* beat = floe::Sprite::createWithSpriteFrameName(helper->getLanguageImage("ShareL_BeatText1"))) {
    beat->setPosition(300, 265);
    addChild(beat);
  }
  if (auto* won = floe::Sprite::createWithSpriteFrameName(helper->getLanguageImage("ShareL_BeatText2"))) {
    won->setPosition(330, 103);
    addChild(won);
  }
}

// Does nothing for a null texture or when no child has the name, as in the two score forms. `name`
// has to be one of the two avatar names; the size is chosen by it.
void GKShareLayer::freshIcon(floe::Texture2D* texture, const std::string& name) {
  auto* sprite = getChildByName<floe::Sprite*>(name);
  if (!sprite || !texture) return;
  sprite->setTexture(texture);
  fitIcon(sprite, name == kMyIcon ? kMyIconSize : kTargetIconSize);
}
