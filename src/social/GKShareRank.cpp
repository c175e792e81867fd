/*
 * Composes a fixed-size ranking picture: panel, header, code picture and up to five rows. init
 * stores the avatar textures before addUI runs, because getItem reads them while the rows are
 * built. addUI turns each of the five places into a ranking index with indexForPlace and asks
 * getItem for that row. Textures and ranking entries are paired by index, so both lists must be in
 * the same order. A missing picture is logged and its element left out.
 */
#include "social/GKShareRank.h"

#include <string>

#include "floe/base/Log.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/render/SpriteFrameCache.h"
#include "floe/render/Texture2D.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"

namespace {

constexpr char kAtlas[] = "GameScene/ShareLayerImage";
constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
const floe::Color4B kGrey(126, 133, 157, 255);
const floe::Color4B kMeColour(254, 89, 147, 255);
const floe::Color4B kNameColour(65, 67, 87, 255);
constexpr float kAvatarSize = 82.f;
constexpr float kNameX = 190.f;
constexpr float kScoreRight = 514.f;
constexpr float kNameScoreGap = 16.f;

// The share pictures live in their own atlas, which the main menu loads in the background; a
// picture made before that loads it here rather than coming out without header and code.
void ensureAtlas() {
  floe::SpriteFrameCache* cache = floe::SpriteFrameCache::getInstance();
  // One frame stands for the whole atlas: if it is cached, nothing is loaded.
  if (cache->hasSpriteFrame("ShareL_Code.png")) return;
  if (!cache->addSpriteFramesWithFile(GKGameHelper::GetInstance()->rResoucePlistName(kAtlas))) {
    floe::log("GKShareRank: the atlas %s cannot be loaded; header and code stay out", kAtlas);
  }
}

floe::Sprite* picture(const std::string& frame) {
  floe::Sprite* sprite = floe::Sprite::createWithSpriteFrameName(frame);
  if (!sprite) floe::log("GKShareRank: no picture \"%s\"", frame.c_str());
  return sprite;
}

}  // namespace

GKShareRank* GKShareRank::create(int myRank, const std::vector<floe::Texture2D*>& textures) {
  return floe::createAutoreleased<GKShareRank>(myRank, textures);
}

bool GKShareRank::init(int myRank, const std::vector<floe::Texture2D*>& textures) {
  if (!floe::Layer::init()) return false;
  // The member holds RefPtrs, so the textures stay alive as long as this node does. Null entries
  // are kept, as dropping them would shift the later avatars to the wrong rows.
  _textures.assign(textures.begin(), textures.end());
  addUI(myRank);
  return true;
}

GKShareRank::~GKShareRank() = default;

// `myRank` counts from 1, the result from 0. Rank 5 gives indices 0 to 4; rank 6 gives 3 to 7,
// with the player's own index 5 in the middle place. Near the end of the ranking the result can
// lie past the last entry, which getItem answers with null.
int GKShareRank::indexForPlace(int myRank, int place) {
  return myRank < 6 ? place : place + myRank - 3;
}

void GKShareRank::addUI(int myRank) {
  ensureAtlas();
  setContentSize(floe::Size(kWidth, kHeight));
  if (floe::Scale9Sprite* base = floe::Scale9Sprite::createWithSpriteFrameName("Ranking_BGBase.png")) {
    base->setContentSize(floe::Size(kWidth, kHeight));
    base->setPosition(kWidth * 0.5f, kHeight * 0.5f);
    addChild(base, 0, "BG");
  } else {
    floe::log("GKShareRank: no picture \"Ranking_BGBase.png\"; the picture has no panel");
  }
  if (floe::Sprite* top = picture(GKGameHelper::GetInstance()->getLanguageImage("ShareL_RankTop"))) {
    top->setPosition(kWidth * 0.5f, kHeight - top->getContentSize().height * 0.5f);
    addChild(top, 1, "Top");
  }
  if (floe::Sprite* code = picture("ShareL_Code.png")) {
    code->setPosition(476, 686);
    addChild(code, 2, "Code");
  }
  for (int place = 0; place < 5; ++place) {
    floe::Layer* row = getItem(indexForPlace(myRank, place));
    // A place without an entry stays blank; the other rows keep their positions.
    if (!row) continue;
    // Places 0 to 4 sit at y 480, 360, 240, 120 and 0, so the last row rests on the picture's
    // bottom edge.
    row->setPosition(0, 480.f - kRowHeight * float(place));
    addChild(row, 1);
  }
}

floe::Layer* GKShareRank::getItem(int index) {
  // A local copy of the ranking, which `entry` below refers into, so the reference holds until the
  // row is finished.
  const std::vector<RankUserInfo> ranking = GKGlobal::GetInstance()->getRankData();
  // Both lengths are checked because the textures were handed in at creation while the ranking is
  // read now, and the two may differ.
  if (index < 0 || size_t(index) >= _textures.size() || size_t(index) >= ranking.size()) {
    return nullptr;
  }
  const RankUserInfo& entry = ranking[size_t(index)];
  GKGameHelper* helper = GKGameHelper::GetInstance();
  floe::Layer* row = floe::Layer::create();
  row->setContentSize(floe::Size(kWidth, kRowHeight));
  row->setName("Row");
  row->setTag(index);

  floe::Label* position = floe::Label::createWithTTF(std::to_string(index + 1), kNumberFont, 32);
  position->setTextColor(kGrey);
  position->setPosition(55, 60);
  row->addChild(position, 1, "Position");

  floe::Texture2D* texture = _textures[size_t(index)];
  floe::Sprite* avatar = texture ? floe::Sprite::createWithTexture(texture)
                                 : picture("GameScene_AvatarDefault.png");
  if (avatar) {
    const floe::Size s = avatar->getContentSize();
    // An empty picture would cause a division by zero. The axes are scaled separately to fill an
    // 82 x 82 square, so a 164 x 82 picture is squeezed to half its width.
    if (s.width > 0.f && s.height > 0.f) {
      avatar->setScaleX(kAvatarSize / s.width);
      avatar->setScaleY(kAvatarSize / s.height);
    }
    avatar->setPosition(126, 61);
    row->addChild(avatar, 0, texture ? "Avatar" : "DefaultAvatar");
  }
  if (floe::Sprite* frame = picture("GameScene_AvatarBg.png")) {
    frame->setPosition(126, 61);
    row->addChild(frame, 1, "AvatarFrame");
  }

  // The score is built before the name because its width decides how much room the name gets. Its
  // right edge is fixed, so more digits grow to the left.
  floe::Label* score = floe::Label::createWithTTF(std::to_string(entry.score), kNumberFont, 36);
  score->setTextColor(kGrey);
  score->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE_RIGHT);
  score->setPosition(kScoreRight, 60);
  row->addChild(score, 1, "Score");

  // The player is recognised by user id, not by `myRank`, so the highlight follows the ranking
  // data.
  const bool isMe = entry.uid == GKGlobal::GetInstance()->getMyUserID();
  // A long name is shortened so it stops before the score.
  const float nameRoom = kScoreRight - score->getContentSize().width - kNameScoreGap - kNameX;
  // A score 80 wide leaves the name 514 - 80 - 16 - 190 = 228. The limit is computed for size 32,
  // the size the label below uses.
  const std::string shown = isMe ? helper->getPlistString("Global_Me")
                                 : helper->getLimitedLabel(entry.name, nameRoom, 32);
  floe::Label* name = floe::Label::createWithSystemFont(shown, DEFAULT_FONT_NAME, 32);
  name->setTextColor(isMe ? kMeColour : kNameColour);
  name->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE_LEFT);
  name->setPosition(kNameX, 59);
  row->addChild(name, 1, "Name");

  if (floe::Sprite* line = picture("Ranking_Line.png")) {
    line->setPosition(kWidth * 0.5f, line->getContentSize().height * 0.5f);
    row->addChild(line, 1, "Line");
  }
  return row;
}
