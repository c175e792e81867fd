// The props Reset (new candidate colours) and Cut (level the board to its lowest column): their
// buttons and prices, paying with platform coins, and their effects.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "floe/actions/Actions.h"
#include "floe/base/Log.h"
#include "floe/base/WeakRef.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Sprite.h"
#include "game/GKGameLayer.h"
#include "screens/GKPopWindows.h"
#include "screens/GKToast.h"
#include "shell/GKGameHelper.h"
#include "store/GKUserData.h"

namespace {

constexpr int kPopUpZ = 5;
constexpr int kWaitZ = 100;
constexpr float kCoinScale = 0.75f;

struct PropLayout {
  const char* name;      // button; its coin, price and free label are named after it
  const char* normal;
  const char* pressed;
  float buttonY;
  float coinY;
  float priceY;
  float freeYChinese;
  float freeYOther;
};

constexpr PropLayout kReset = {"Reset", "GameScene_BtnReset.png", "GameScene_BtnReset_click.png",
                               261, 192, 191, 189, 191};
constexpr PropLayout kCut = {"Cut", "GameScene_BtnCut.png", "GameScene_BtnCut_click.png",
                             107, 38, 37, 35, 37};

// Any value other than PROP_CUT gets the Reset layout, so an id that may be wrong has to be
// checked before it comes here; useProp does that on entry.
const PropLayout& layoutOf(int prop) { return prop == PROP_CUT ? kCut : kReset; }

// The props column hangs on the right edge of the screen, so a right edge of 640 puts it at about
// 555.
float propX() { return GKGameHelper::GetInstance()->getScreenRight() * 0.8672f; }

void playSound(const char* path) { GKSoundHelper::GetInstance()->playSound(path, false); }

}  // namespace

// Builds both props from kReset and kCut. The node names (the prop's name, then the same name with
// Coin, Price or Free added) are the only link to layoutPrice, changePrice and menuCallback, which
// find or tell apart the nodes by them.
void GKGameLayer::addPropButtons() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const float x = propX();
  const bool chinese = helper->isChineseLanguage();
  std::vector<floe::MenuItem*> items;

  for (int prop : {PROP_RESET, PROP_CUT}) {
    const PropLayout& layout = layoutOf(prop);
    if (auto* button = floe::MenuItemImage::createWithSpriteFrameName(
            layout.normal, layout.pressed, [this](floe::Ref* sender) { menuCallback(sender); })) {
      button->setName(layout.name);
      button->setPosition(x, layout.buttonY);
      items.push_back(button);
    } else {
      floe::log("GKGameLayer: button pictures of the prop %s are missing", layout.name);
    }

    const std::string prefix = layout.name;
    const int price = _model->price(prop);
    floe::Sprite* coin = floe::Sprite::createWithSpriteFrameName("GameScene_Coin.png");
    // With the picture missing an empty sprite takes its place, because layoutPrice gives up when
    // it finds no coin and the price would then stay unplaced.
    if (!coin) coin = floe::Sprite::create();
    coin->setName(prefix + "Coin");
    coin->setScale(kCoinScale);
    // Only the height is set here; the horizontal place depends on the width of the number and
    // comes from layoutPrice.
    coin->setPositionY(layout.coinY);
    addChild(coin, 2);
    floe::Label* priceLabel = floe::Label::createWithTTF(std::to_string(price), "FontFiles/AGENCYB.TTF", 32);
    priceLabel->setName(prefix + "Price");
    priceLabel->setPositionY(layout.priceY);
    addChild(priceLabel, 2);
    // Has to follow both addChild calls, since layoutPrice looks the coin and the number up among
    // the children.
    layoutPrice(prop);

    // Price 0 marks a prop whose free use is still open. Coin and number are built all the same
    // and only hidden, so that changePrice can show them after the first use.
    if (price == 0) {
      coin->setVisible(false);
      priceLabel->setVisible(false);
      floe::Label* free = floe::Label::createWithTTF(helper->getPlistString("GameS_Free"),
                                                     helper->getLanguageFont(), chinese ? 28 : 32);
      free->setName(prefix + "Free");
      free->setPosition(x, chinese ? layout.freeYChinese : layout.freeYOther);
      addChild(free, 2);
    }
  }

  // The menu sits at the origin so that the button positions count as positions in the layer. A
  // button that could not be built is simply not in the list.
  floe::Menu* menu = floe::Menu::createWithArray(items);
  menu->setPosition(0, 0);
  addChild(menu, 2);
}

// Places the pair so that its outer edges lie equally far from the centre line. With centred
// anchors, a number 20 wide and a coin 40 wide (30 when scaled), the coin stands at x - 14 and
// covers x - 29 to x + 1, the number stands at x + 19 and covers x + 9 to x + 29.
void GKGameLayer::layoutPrice(int prop) {
  const std::string prefix = layoutOf(prop).name;
  floe::Node* coin = getChildByName(prefix + "Coin");
  auto* price = getChildByName<floe::Label*>(prefix + "Price");
  if (!coin || !price) return;
  const float x = propX();
  // Coin and number sit side by side around the button's centre line; the number's width
  // changes with its digits.
  coin->setPositionX(x - 4 - price->getContentSize().width / 2);
  price->setPositionX(x + 4 + coin->getContentSize().width * kCoinScale / 2);
}

void GKGameLayer::menuCallback(floe::Ref* sender) {
  playSound("SoundFiles/Eff_Btn.mp3");
  auto* node = dynamic_cast<floe::Node*>(sender);
  if (!node) return;
  if (node->getName() == kReset.name) {
    useProp(PROP_RESET);
  } else if (node->getName() == kCut.name) {
    useProp(PROP_CUT);
  }
}

// Decides how a use is paid for. A free use takes effect at once; a paid one needs a login, then
// enough coins, then the platform's answer, and until that answer the price and the board stay as
// they are.
void GKGameLayer::useProp(int prop) {
  if (prop != PROP_RESET && prop != PROP_CUT) return;
  if (_gameEnded) {
    floe::log("GKGameLayer: props are not used after the end of the game");
    return;
  }
  const int price = _model->price(prop);
  // The price is read before handlerProp raises it. The flag stored afterwards makes
  // GKGameModel::startScore begin later new games at the first paid price instead of 0.
  if (price == 0) {
    handlerProp(prop);
    GKUserData* store = GKUserData::GetInstance();
    store->setBoolForKey(prop == PROP_CUT ? "UsedCut" : "UsedReset", true);
    store->flush();
    return;
  }

  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  floe::Node* popUpParent = _uiLayer ? _uiLayer : this;
  if (!platform->QBIsAccountLoggin()) {
    playSound("SoundFiles/Eff_Uiopen.mp3");
    if (auto* window = GKPopWindows::create(WINDOWS_LOGIN_USE_COIN)) popUpParent->addChild(window, kPopUpZ);
    return;
  }
  // A balance equal to the price is enough: 7 coins buy a prop that costs 7.
  if (platform->QBGetCurrentCredit() < price) {
    playSound("SoundFiles/Eff_Uiopen.mp3");
    if (auto* window = GKPopWindows::create(WINDOWS_COIN_LECK)) popUpParent->addChild(window, kPopUpZ);
    return;
  }

  playSound("SoundFiles/Eff_Buy.mp3");
  // The wait layer is added to this layer, so the answer has to take it off the same parent.
  GKGameHelper::GetInstance()->addWaitLayerNode(this, kWaitZ);
  // The answer may come when the layer no longer exists, and the raw pointer captured with it
  // cannot tell; the weak reference can.
  const auto alive = floe::weakRef(this);
  platform->QBAsyncConsumeCredit(price, "购买道具", [this, alive, prop](bool ok) {
    // The order of the two tests matters: isRunning() is a call on the layer and may only be made
    // once the reference is known to be alive.
    if (alive.expired() || !isRunning()) {
      floe::log("GKGameLayer: coin answer for a prop arrived after the game screen closed");
      return;
    }
    GKGameHelper::GetInstance()->deleteWaitLayerNode(this);
    if (!ok) {
      floe::log("GKGameLayer: the coin payment for a prop failed");
      return;
    }
    if (_gameEnded) {
      floe::log("GKGameLayer: the coins for a prop were paid after the end of the game; nothing applied");
      return;
    }
    handlerProp(prop);
    // What the prop cost is gone from the balance: the game screen shows what is left.
    toast::show("Toast_CoinsLeft", GKIosAndroid::GetInstance()->QBGetCurrentCredit());
  });
}

// Keeps the order of GKGameModel::useProp: record, price, effect. Both the free and the paid way
// end here, so the record gets one entry for each use that takes effect.
void GKGameLayer::handlerProp(int prop) {
  if (_gameEnded) return;
  _model->recordProp(prop);
  changePrice(prop);
  if (prop == PROP_CUT) {
    handlerCut();
  } else {
    handlerReset();
  }
}

// The model hands back the price before the change, so 0 means that this was the free use: the
// hidden coin and number appear and the free label goes.
void GKGameLayer::changePrice(int prop) {
  const std::string prefix = layoutOf(prop).name;
  if (_model->changePrice(prop) == 0) {
    if (floe::Node* coin = getChildByName(prefix + "Coin")) coin->setVisible(true);
    if (floe::Node* label = getChildByName(prefix + "Price")) label->setVisible(true);
    removeChildByName(prefix + "Free");
  }
  if (auto* label = getChildByName<floe::Label*>(prefix + "Price"))
    label->setString(std::to_string(_model->price(prop)));
  // A longer number, such as 18 after 7, needs the pair centred again, and only after the new text
  // is set does the label have its new width.
  layoutPrice(prop);
}

// Blocks in the lowest row with a free cell and above it go. With the columns settled, one five
// high, one four high and the others three high, that row is 3, so 2 + 1 = 3 blocks are removed
// for 3 points.
void GKGameLayer::handlerCut() {
  if (_gameEnded) return;
  const int lowest = _model->lowestFreeRow();
  playSound("SoundFiles/Eff_Sclear.mp3");
  const int removed = removeBlocksFromRow(lowest);
  // Without the count-up: the new score stands in the label at once.
  addScore(removed, false);
}
