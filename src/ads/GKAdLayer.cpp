#include "ads/GKAdLayer.h"

#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "shell/GKGameHelper.h"

namespace {
constexpr size_t kShownGames = 2;
const floe::Size kWindowSize{526, 896};
constexpr float kWindowY = 574;
// Heights of the icon of game 0 and game 1; the picture stands above its icon.
constexpr float kGameBase[kShownGames] = {519, 92};
constexpr float kPictureRise = 143;
constexpr float kPictureSide = 386;
constexpr float kIconX = 124;
constexpr float kIconSide = 74;
constexpr float kPictureX = 263;
// The caption strip inside the picture frame: texts start right of the icon.
constexpr float kTextX = 108;
// Room kept free at the frame's right edge (its rim).
constexpr float kStripRim = 10;
// Lowest point the description may reach inside the frame.
constexpr float kStripBottom = 8;
const floe::Color4B kNameColor{254, 89, 147, 255};
const floe::Color4B kDescriptionColor{250, 249, 255, 255};

}  // namespace

GKAdLayer* GKAdLayer::create(const std::vector<QBGameAdsData>& games) {
  return floe::createAutoreleased<GKAdLayer>(games);
}

bool GKAdLayer::init(const std::vector<QBGameAdsData>& games) {
  _games = firstOf(games, kShownGames);
  return initAdLayer();
}

void GKAdLayer::addUI() {
  addEventLis();
  addWindow(kWindowSize, floe::Vec2(GKGameHelper::GetInstance()->getScreenRight() * 0.5f, kWindowY));
  for (size_t k = 0; k < _games.size(); ++k) addGame(k);
  addCloseButton(floe::Vec2(kWindowSize.width - 40, kWindowSize.height - 40), true);
  downloadImage();
}

void GKAdLayer::addGame(size_t k) {
  const QBGameAdsData& game = _games[k];
  const bool chinese = GKGameHelper::GetInstance()->isChineseLanguage();
  const float a = kGameBase[k];
  const floe::Vec2 picturePos(kPictureX, a + kPictureRise);
  addTouchable(addPlaceholder(numberedName("Pic_%d", k), game.gameid, kPictureSide, picturePos, 0));
  if (floe::Sprite* frame = addFrame(getWindow(), "ADL_BoxPic.png", picturePos, 1)) {
    const float room = frame->getContentSize().width - kStripRim - kTextX;
    addText(frame, game.name, chinese ? 25.f : 30.f, floe::Vec2(0, 0.5f),
            floe::Vec2(kTextX, chinese ? 76.f : 82.f), floe::Size(room, 0), 0, kNameColor);
    const float top = chinese ? 60.f : 64.f;
    addText(frame, game.description, chinese ? 19.f : 23.f, floe::Vec2(0, 1),
            floe::Vec2(kTextX, top), floe::Size(chinese ? 270.f : 265.f, top - kStripBottom),
            chinese ? 2.f : -2.f, kDescriptionColor);
  }
  const floe::Vec2 iconPos(kIconX, a);
  addTouchable(addPlaceholder(numberedName("Icon_%d", k), game.gameid, kIconSide, iconPos, 3));
  addFrame(getWindow(), "ADL_BoxIcon.png", iconPos, 4);
}

void GKAdLayer::downloadImage() {
  for (const QBGameAdsData& game : _games) {
    requestPicture(game.icon);
    requestPicture(game.picture);
  }
}

bool GKAdLayer::findTarget(const std::string& address, Target& target) const {
  for (size_t k = 0; k < _games.size(); ++k) {
    // The picture is tested first: an icon sharing its address gets nothing.
    if (address == _games[k].picture) {
      target = {numberedName("Pic_%d", k), kPictureSide, true};
      return true;
    }
    if (address == _games[k].icon) {
      target = {numberedName("Icon_%d", k), kIconSide, true};
      return true;
    }
  }
  return false;
}
