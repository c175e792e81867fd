/*
 * Builds the window of one platform picture and up to two game rows. init trims the served data,
 * addUI places the window, placeholders, texts and buttons, and downloadImage then requests the
 * pictures. Placeholder names link the two halves: findTarget turns a picture's address back into
 * the name and side length of the placeholder it belongs to. Button presses carry the game id in
 * the node's tag.
 */
#include "ads/GKPlatformADLayer.h"

#include <algorithm>

#include "bridge/GKIosAndroid.h"
#include "floe/base/Log.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "shell/GKGameHelper.h"

namespace {
// Also the size of kRowY: showing more games needs a row height for each.
constexpr size_t kShownGames = 2;
const floe::Size kWindowSize{562, 825};
constexpr float kWindowY = 564;
constexpr char kPlatformName[] = "Platform";
// Positions are inside the window, whose middle is x = 281, half of 562.
const floe::Vec2 kPlatformPos{281, 544};
constexpr float kPlatformSide = 518;
// Row heights of game 0 and game 1.
constexpr float kRowY[kShownGames] = {222, 86};
constexpr float kIconX = 82;
constexpr float kIconSide = 102;
constexpr float kTextX = 142;
constexpr float kDownloadX = 486;
// Free space kept between a text and the download button.
constexpr float kButtonGap = 6;
// How far a description may reach below its row height before the next row (or the window's
// edge) begins.
constexpr float kDescriptionDrop = 64;
const floe::Color4B kNameColor{254, 89, 147, 255};
const floe::Color4B kDescriptionColor{126, 133, 144, 255};
const floe::Color4B kCaptionColor{250, 249, 255, 255};
}  // namespace

GKPlatformADLayer* GKPlatformADLayer::create(const QBAdsData& data) {
  return floe::createAutoreleased<GKPlatformADLayer>(data);
}

bool GKPlatformADLayer::init(const QBAdsData& data) {
  // Both lists are filled before initAdLayer, because addUI and findTarget work from them and not
  // from `data`.
  _platforms = firstOf(data.platforms, 1);
  _games = firstOf(data.games, kShownGames);
  return initAdLayer();
}

void GKPlatformADLayer::addUI() {
  addEventLis();
  addWindow(kWindowSize, floe::Vec2(GKGameHelper::GetInstance()->getScreenRight() * 0.5f, kWindowY));
  addPlatformPicture();
  // White: it stands on the platform picture's corner.
  addCloseButton(floe::Vec2(kWindowSize.width - 48, kWindowSize.height - 48), false);
  for (size_t k = 0; k < _games.size(); ++k) addGame(k);
  addFrame(getWindow(), "ADL_Line.png", floe::Vec2(281, 150), 0);
  // Last, so that the placeholders findTarget names exist before any picture is asked for.
  downloadImage();
}

void GKPlatformADLayer::addPlatformPicture() {
  addPlaceholder(kPlatformName, 0, kPlatformSide, kPlatformPos, 0);
  struct Corner {
    float x, y, rotation;
  };
  // One corner picture serves all four, turned in quarter steps. Each stands 214 from the platform
  // picture's centre (281, 544) in both directions: 281 - 214 = 67 and 544 + 214 = 758.
  const Corner corners[] = {{67, 758, 90}, {495, 758, 180}, {67, 330, 0}, {495, 330, 270}};
  for (const Corner& c : corners) {
    if (floe::Sprite* piece = addFrame(getWindow(), "ADL_BoxPlat.png", floe::Vec2(c.x, c.y), 1)) {
      piece->setRotation(c.rotation);
    }
  }
}

// `k` must be below the number of games kept, which init limits to the rows in kRowY.
void GKPlatformADLayer::addGame(size_t k) {
  const QBGameAdsData& game = _games[k];
  const bool chinese = GKGameHelper::GetInstance()->isChineseLanguage();
  const float y = kRowY[k];
  addTouchable(addPlaceholder(numberedName("Icon%d", k), game.gameid, kIconSide, floe::Vec2(kIconX, y - 4), 0));

  floe::MenuItemImage* download = floe::MenuItemImage::createWithSpriteFrameName(
      "ADL_BtnDownload.png", "ADL_BtnDownload_Click.png", [this](floe::Ref* sender) { menuCallback(sender); });
  // Texts end where the button begins (or at the window's right edge without it).
  float textRight = kWindowSize.width - kButtonGap;
  if (download) {
    download->setName("Download");
    // menuCallback reads the game id back from this tag, and tells the button by its name.
    download->setTag(game.gameid);
    download->setPosition(kDownloadX, y - 4);
    const floe::Size s = download->getContentSize();
    floe::Label* caption = addText(download, chinese ? "下载" : "Download", chinese ? 28.f : 24.f,
                                   floe::Vec2(0.5f, 0.5f), floe::Vec2(s.width * 0.5f, s.height * 0.5f),
                                   floe::Size(s.width - 8, 0), 0, kCaptionColor);
    caption->setName("Caption");
    getMenu()->addChild(download);
    // The button is centred on kDownloadX, so half its width comes off. A button 120 wide gives
    // 486 - 60 - 6 = 420, which leaves 278 for texts starting at 142; without a button they get
    // 414.
    textRight = kDownloadX - s.width * 0.5f - kButtonGap;
  } else {
    floe::log("GKPlatformADLayer: the download button picture is missing; game %d has none", game.gameid);
  }

  const float room = textRight - kTextX;
  addText(getWindow(), game.name, chinese ? 28.f : 32.f, floe::Vec2(0, 0.5f),
          floe::Vec2(kTextX, y + (chinese ? 25.f : 27.f)), floe::Size(room, 0), 0, kNameColor);
  const float top = y + (chinese ? 0.f : 5.f);
  // Anchored at its top edge. Adding top - y to the height keeps the lower edge at y - 64 in both
  // languages: in English the text starts 5 higher and is 69 high.
  addText(getWindow(), game.description, chinese ? 20.f : 26.f, floe::Vec2(0, 1), floe::Vec2(kTextX, top),
          floe::Size(std::min(288.f, room), kDescriptionDrop + (top - y)), chinese ? 4.f : 0.f, kDescriptionColor);
}

void GKPlatformADLayer::downloadImage() {
  if (_platforms.empty()) {
    floe::log("GKPlatformADLayer: no platform picture was served; the placeholder stays");
  } else {
    requestPicture(_platforms.front().picture);
  }
  for (const QBGameAdsData& game : _games) requestPicture(game.icon);
}

bool GKPlatformADLayer::findTarget(const std::string& address, Target& target) const {
  // These names must stay the same as those given to addPlaceholder in addPlatformPicture and
  // addGame.
  if (!_platforms.empty() && address == _platforms.front().picture) {
    target = {kPlatformName, kPlatformSide, false};
    return true;
  }
  for (size_t k = 0; k < _games.size(); ++k) {
    if (address == _games[k].icon) {
      target = {numberedName("Icon%d", k), kIconSide, true};
      return true;
    }
  }
  return false;
}

void GKPlatformADLayer::menuCallback(floe::Ref* sender) {
  // The cast gives null for a sender that is no node, and the press is then ignored.
  auto* node = dynamic_cast<floe::Node*>(sender);
  if (node && node->getName() == "Download") GKIosAndroid::GetInstance()->QBGotoGame(node->getTag());
}
