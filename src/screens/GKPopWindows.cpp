/*
 * Builds one modal window whose content depends on a kind number, and removes it after a button
 * press. addUI sets up touches, the back key and the dimmer, then calls the builder for the kind.
 * A builder must call addWindow first, since it creates the window and menu that the other helpers
 * add to. Pieces such as the coin are set into runs of spaces inside the message, so the spacing
 * in those strings is part of the layout. All buttons report to menuCallback, which decides by
 * button name and kind.
 */
#include "screens/GKPopWindows.h"

#include <cstdio>
#include <vector>

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "floe/base/Log.h"
#include "floe/base/RefPtr.h"
#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "screens/GKModal.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"

namespace {

const floe::Color3B kTextColor(65, 67, 87);
const floe::Color3B kHighlight(254, 89, 147);
const floe::Color3B kScoreColor(255, 194, 61);
const floe::Color3B kAdCloseTint(43, 52, 93);
constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
constexpr char kChineseFont[] = "FontFiles/Chinese.TTF";
// The width that the shared helpers lay out for, with 281 as the middle. The advert window is
// narrower and measures itself instead.
constexpr float kWindowWidth = 562.f;

bool chinese() { return GKGameHelper::GetInstance()->isChineseLanguage(); }
std::string languageFont() { return GKGameHelper::GetInstance()->getLanguageFont(); }

floe::Label* text(const std::string& s, const std::string& font, float size,
                  const floe::Color3B& color) {
  floe::Label* label = floe::Label::createWithTTF(s, font, size);
  label->setTextColor(floe::Color4B(color.r, color.g, color.b, 255));
  return label;
}

floe::Sprite* frameSprite(const char* frame) {
  floe::Sprite* sprite = floe::Sprite::createWithSpriteFrameName(frame);
  if (!sprite) floe::log("GKPopWindows: no picture \"%s\"", frame);
  return sprite;
}

// Returns null when the item cannot be made. Callers hand that null to addItem, which logs it, so
// they check only before touching the item themselves.
floe::MenuItemImage* button(const char* normal, const char* selected, const char* name,
                            const floe::MenuCallback& callback) {
  floe::MenuItemImage* item =
      floe::MenuItemImage::createWithSpriteFrameName(normal, selected, callback);
  if (item) item->setName(name);
  return item;
}

// Width of a text in the font and size of a label, as the label would lay it out.
float textWidth(const floe::Label* like, const std::string& s) {
  if (s.empty()) return 0.f;
  // Builds a throwaway label for each measurement. The result leaves out the scale of `like`, so
  // callers must bring `_message`'s scale in themselves.
  return floe::Label::createWithTTF(s, like->getFontFilePath(), like->getFontSize())
      ->getContentSize()
      .width;
}

// The gap-th run of two or more spaces in a text: [begin, end).
bool findGap(const std::string& text, int gap, size_t* begin, size_t* end) {
  // Gaps count from 0, and single spaces between words are passed over. In "A score of    earns no
  // reward." gap 0 is [10, 14): the spaces after "A" and "score" do not count.
  size_t pos = 0;
  int found = -1;
  while (pos < text.size()) {
    if (text[pos] != ' ') {
      ++pos;
      continue;
    }
    size_t stop = pos;
    while (stop < text.size() && text[stop] == ' ') ++stop;
    // The length test comes first, so `found` grows only for runs of at least two. Starting at -1
    // makes the first such run number 0.
    if (stop - pos >= 2 && ++found == gap) {
      *begin = pos;
      *end = stop;
      return true;
    }
    pos = stop;
  }
  return false;
}

// Room left on each side of a piece set into a gap of a sentence.
constexpr float kGapMargin = 8.f;

// The widest a message may be inside the 562-wide window.
constexpr float kMaxMessageWidth = 540.f;

}  // namespace

GKPopWindows* GKPopWindows::create(int kind) {
  return floe::createAutoreleased<GKPopWindows>(kind);
}

bool GKPopWindows::init(int kind) {
  if (!floe::Layer::init()) return false;
  _kind = kind;
  addUI();
  return true;
}

GKPopWindows::~GKPopWindows() {
  // Drops the touch and back-key listeners that addUI registered for this node.
  floe::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(this);
}

void GKPopWindows::addUI() {
  swallowAllTouches(this);
  // Close is preferred, and windows without it fall back to the left button, which declines. The
  // right button is left out, so the back key cannot confirm anything.
  answerBackKeyWithButton(this, {kClose, kLeft});

  addModalDimmer(this, -1, "");

  switch (_kind) {
    case WINDOWS_COIN_DES: addCoinDes(); break;
    case WINDOWS_COIN_LECK: addCoinLeck(); break;
    case WINDOWS_NO_AWARD: addNoAward(); break;
    case WINDOWS_CHALLENGE_GUEST: addChallengeGuest(); break;
    case WINDOWS_RANK_LOCK: addRankLock(); break;
    case WINDOWS_RANK_UNLOCKED: addRankUnlocked(); break;
    case WINDOWS_LOGIN_TO_QB: addLoginToQB(); break;
    case WINDOWS_LOGIN_USE_COIN: addLoginUseCoin(); break;
    case WINDOWS_DISPLAY_ADS: addDisplayAds(); break;
    case WINDOWS_CHALLENGE_LOCKED: addChallengeLocked(); break;
    case WINDOWS_EXIT_GAME:
      addExitGame();
      break;
    default: floe::log("GKPopWindows: no window of kind %d; only the dimmer shows", _kind); break;
  }
}

// --- Common parts ------------------------------------------------------------------------

floe::Scale9Sprite* GKPopWindows::addWindow(const char* frame, float width, float height,
                                            float y) {
  floe::Scale9Sprite* window = floe::Scale9Sprite::createWithSpriteFrameName(frame);
  if (!window) {
    floe::log("GKPopWindows: no window picture \"%s\"; the window is drawn empty", frame);
    window = floe::Scale9Sprite::create();
  }
  window->setContentSize(floe::Size(width, height));
  window->setPosition(GKGameHelper::GetInstance()->getScreenRight() * 0.5f, y);
  window->setName("BG");
  addChild(window);
  _window = window;
  _menu = floe::Menu::create();
  _menu->setPosition(0, 0);
  // As a child of the window, the menu takes button positions in the window's own coordinates. It
  // lies at z 1, above texts added at the default order, so a caption added to the window over a
  // button needs z 2.
  window->addChild(_menu, 1);
  return window;
}

floe::Label* GKPopWindows::addMessage(const std::string& cn, const std::string& en, float sizeCn,
                                      float sizeEn, float yCn, float yEn, bool middleBottom) {
  const bool zh = chinese();
  floe::Label* label = text(zh ? cn : en, languageFont(), zh ? sizeCn : sizeEn, kTextColor);
  // With this anchor the y value is the bottom edge of the text. Builders set the line spacing
  // afterwards, and the block then grows upwards while its last line stays in place.
  if (middleBottom) {
    label->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE_BOTTOM);
    label->setAlignment(floe::TextHAlignment::CENTER);
  }
  label->setPosition(kWindowWidth * 0.5f, zh ? yCn : yEn);
  label->setName("Message");
  _window->addChild(label);
  // The gap helpers and fitMessage work on this label, so addMessage has to run before any of
  // them.
  _message = label;
  fitMessage();
  return label;
}

void GKPopWindows::fitMessage() {
  // A font wider than the one the layout was made for must not push the text past the edges.
  const float width = _message->getContentSize().width;
  // A message 600 wide is drawn at scale 0.9 to measure 540. The scale is worked out from the
  // unscaled width each time, so calling this repeatedly does not shrink the text further.
  _message->setScale(width > kMaxMessageWidth ? kMaxMessageWidth / width : 1.f);
}

// Adds spaces to a gap until a piece `needed` wide, in window units, fits into it. Lines and gaps
// count from 0; a line or gap that does not exist leaves the message as it is.
void GKPopWindows::widenGap(int line, int gap, float needed) {
  if (!_message || line < 0 || size_t(line) >= _message->getLines().size()) return;
  std::vector<std::string> lines = _message->getLines();
  std::string& text = lines[size_t(line)];
  size_t begin = 0, end = 0;
  if (!findGap(text, gap, &begin, &end)) return;
  // The gaps are runs of spaces sized for the original fonts; a font with narrower spaces
  // would let the piece cover the words beside it.
  const float unscaled = needed / _message->getScaleX();
  int added = 0;
  // The limit of 40 added spaces ends the loop even if the font's spaces add little or no width.
  while (textWidth(_message, text.substr(begin, end - begin)) < unscaled && added < 40) {
    // Inserted at the end of the run, so `begin` stays valid and only `end` moves.
    text.insert(end, " ");
    ++end;
    ++added;
  }
  if (added == 0) return;
  std::string joined;
  // The lines are joined again with the breaks they were split at; a break goes before each line
  // except the first.
  for (size_t i = 0; i < lines.size(); ++i) joined += (i ? "\n" : "") + lines[i];
  _message->setString(joined);
  // The longer line may now pass the width limit, so the scale is worked out again.
  fitMessage();
}

// Finds the middle of a gap in the window's coordinates, from measured text widths and the
// message's anchor, position and scale. The result holds only until the text, spacing or scale
// changes, so builders widen gaps and set line spacing first. `fallback` is returned when there is
// no such line or gap.
floe::Vec2 GKPopWindows::gapCentre(int line, int gap, const floe::Vec2& fallback) const {
  if (!_message || line < 0 || size_t(line) >= _message->getLines().size()) return fallback;
  const std::string& text = _message->getLines()[size_t(line)];
  size_t begin = 0, end = 0;
  if (!findGap(text, gap, &begin, &end)) return fallback;
  const float lineWidth = textWidth(_message, text);
  const float before = textWidth(_message, text.substr(0, begin));
  // Measured as the difference of two prefixes from the start of the line, so the gap's width fits
  // the same measure as the text before it.
  const float spaces = textWidth(_message, text.substr(0, end)) - before;
  const float lineLeft = _message->getHorizontalAlignment() == floe::TextHAlignment::CENTER
                             ? _message->getContentSize().width * 0.5f - lineWidth * 0.5f
                             : 0.f;
  const floe::Size size = _message->getContentSize();
  const float lineBox = _message->getLineHeight();
  const floe::Vec2 local(lineLeft + before + spaces * 0.5f,
                         size.height - float(line) * (lineBox + _message->getLineSpacing()) -
                             lineBox * 0.5f);
  const floe::Vec2 anchor(_message->getAnchorPoint().x * size.width,
                          _message->getAnchorPoint().y * size.height);
  // The offset from the anchor is scaled, then added to the position. With x 180 in a label 500
  // wide, anchored in the middle at 281 and scale 1, the result is 281 + (180 - 250) = 211.
  return _message->getPosition() + (local - anchor) * _message->getScaleX();
}

void GKPopWindows::addItem(floe::MenuItem* item, const floe::Vec2& position) {
  // Null is an expected input here: the missing button is logged and the rest of the window is
  // still built.
  if (!item) {
    floe::log("GKPopWindows: a button of window kind %d cannot be made", _kind);
    return;
  }
  item->setPosition(position);
  _menu->addChild(item);
}

void GKPopWindows::addCloseButton() {
  floe::MenuItemImage* close =
      button("GameScene_BtnClose.png", "GameScene_BtnClose.png", kClose,
             [this](floe::Ref* sender) { menuCallback(sender); });
  if (close) close->setColor(kTextColor);
  addItem(close, floe::Vec2(523, 318));
}

void GKPopWindows::addTwoButtons(const std::string& leftCaption,
                                 const std::string& rightCaption) {
  const float size = chinese() ? 32.f : 36.f;
  auto callback = [this](floe::Ref* sender) { menuCallback(sender); };
  floe::MenuItemImage* left =
      button("GameScene_BtnLeft.png", "GameScene_BtnLeft_click.png", kLeft, callback);
  floe::MenuItemImage* right =
      button("GameScene_BtnRight.png", "GameScene_BtnRight_click.png", kRight, callback);
  if (left) {
    const floe::Size s = left->getContentSize();
    // Half its own size in from the corner, so the picture sits flush with the window's left and
    // bottom edges. The right button mirrors this: one 281 wide is centred at 421.5.
    addItem(left, floe::Vec2(s.width * 0.5f, s.height * 0.5f));
    floe::Label* caption = text(leftCaption, languageFont(), size, floe::Color3B::WHITE);
    caption->setPosition(s.width * 0.5f, s.height * 0.5f);
    caption->setName("Caption");
    left->addChild(caption, 1);
  } else {
    // Passes null only to have the missing button logged.
    addItem(nullptr, floe::Vec2::ZERO);
  }
  if (right) {
    const floe::Size s = right->getContentSize();
    addItem(right, floe::Vec2(kWindowWidth - s.width * 0.5f, s.height * 0.5f));
    // An empty caption leaves the button blank for a builder that fills it itself, as
    // addRankUnlocked does with an icon and text.
    if (!rightCaption.empty()) {
      floe::Label* caption = text(rightCaption, languageFont(), size, floe::Color3B::WHITE);
      caption->setPosition(s.width * 0.5f, s.height * 0.5f);
      caption->setName("Caption");
      right->addChild(caption, 1);
    }
  } else {
    addItem(nullptr, floe::Vec2::ZERO);
  }
}

void GKPopWindows::addLoginPair() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool zh = chinese();
  const float size = zh ? 32.f : 36.f;
  const float captionY = zh ? 86.f : 89.f;
  auto callback = [this](floe::Ref* sender) { menuCallback(sender); };
  struct Entry {
    const char* name;
    const char* key;
    float x;
  };
  // The centres 393 and 169 lie evenly about 281, the middle of the window.
  for (const Entry& e : {Entry{kSign, "Loging_Sign", 393.f}, Entry{kLogin, "Loging_Login", 169.f}}) {
    floe::MenuItemImage* item =
        button("Ranking_BtnBase_Long.png", "Ranking_BtnBase_Long.png", e.name, callback);
    if (item) item->setColor(kHighlight);
    addItem(item, floe::Vec2(e.x, 87));
    floe::Label* caption =
        text(helper->getPlistString(e.key), languageFont(), size, floe::Color3B::WHITE);
    caption->setPosition(e.x, captionY);
    caption->setName(std::string(e.name) + "Caption");
    // Belongs to the window, not to the button, so it needs z 2 to lie above the menu. It is added
    // even when the button itself could not be made.
    _window->addChild(caption, 2);
  }
}

void GKPopWindows::addCoinIconAndQuillbox(float iconXCn, float iconYCn, float iconXEn,
                                          float iconYEn) {
  const bool zh = chinese();
  floe::Sprite* coin = frameSprite("GameScene_Coin.png");
  // Only the Chinese sentence has a second gap for this word, made by the spaces that end its
  // first line. Trimming those spaces would send the word to its fallback position. The English
  // text spells the name out.
  floe::Label* quillbox = zh ? text("Quillbox", kNumberFont, 38, kTextColor) : nullptr;
  // Every gap of the line is widened before any piece is placed: widening moves the line.
  if (coin) widenGap(0, 0, coin->getContentSize().width + 2 * kGapMargin);
  if (quillbox) widenGap(0, 1, quillbox->getContentSize().width + 2 * kGapMargin);
  if (coin) {
    coin->setPosition(gapCentre(0, 0, zh ? floe::Vec2(iconXCn, iconYCn)
                                         : floe::Vec2(iconXEn, iconYEn)));
    coin->setName("Coin");
    _window->addChild(coin);
  }
  if (quillbox) {
    quillbox->setPosition(gapCentre(0, 1, floe::Vec2(434, 255)));
    quillbox->setName("Quillbox");
    _window->addChild(quillbox);
  }
}

// --- The kinds ---------------------------------------------------------------------------

void GKPopWindows::addCoinDes() {
  addWindow("GameScene_WindowsBase.png", kWindowWidth, 360);
  floe::Label* message = addMessage("   这是QB币. 在其他           \n游戏中登录获得更多",
                                    "    These are QB coins. Earn\nmore in other Quillbox games.",
                                    36, 43, 172, 169, true);
  // Set before the pieces are placed, because gapCentre reckons the height of a line from the
  // spacing. It changes no line's width, so the fitted scale still holds.
  message->setLineSpacing(chinese() ? 15.f : 25.f);
  addCoinIconAndQuillbox(83, 256, 76, 270);
  // The left button only closes the window; the right one ends in menuCallback's general branch,
  // which shows the recommended games.
  addTwoButtons(GKGameHelper::GetInstance()->getPlistString("GameS_MSGNo"),
                chinese() ? "好的" : "OK");
}

void GKPopWindows::addCoinLeck() {
  addWindow("GameScene_WindowsBase.png", kWindowWidth, 360);
  floe::Label* message = addMessage("   QB币不足! 在其他           \n游戏中登录获得更多",
                                    "Not enough      QB coins. Earn\nmore in other Quillbox games.",
                                    36, 42, 172, 169, true);
  message->setLineSpacing(chinese() ? 15.f : 25.f);
  // Here the English gap lies in the middle of the line, after "Not enough", so its fallback x is
  // 187. The Chinese line again begins with its gap.
  addCoinIconAndQuillbox(83, 256, 187, 268);
  addTwoButtons(GKGameHelper::GetInstance()->getPlistString("GameS_MSGNo"),
                chinese() ? "好的" : "OK");
}

void GKPopWindows::addNoAward() {
  addWindow("Ranking_BGBase.png", kWindowWidth, 360);
  floe::Label* message =
      addMessage("结算时  分是没有奖励的哦~\n去玩一局吧！",
                 "A score of    earns no reward.\nPlay a game to win one!", 36, 38, 128, 127, true);
  message->setLineSpacing(chinese() ? 25.f : 30.f);
  floe::Label* zero = text("0", kNumberFont, 34, kHighlight);
  // Widened before gapCentre is asked, since added spaces move the middle of the gap. The digit is
  // a label of its own because it has another font and colour.
  widenGap(0, 0, zero->getContentSize().width + 2 * kGapMargin);
  zero->setPosition(gapCentre(0, 0, chinese() ? floe::Vec2(179, 221) : floe::Vec2(375, 219)));
  zero->setName("Zero");
  _window->addChild(zero);
  addCloseButton();
}

void GKPopWindows::addChallengeGuest() {
  addWindow("Ranking_BGBase.png", kWindowWidth, 356);
  addMessage("    还没登录, 不能挑战", "Guests can't be challenged!", 36, 48, 178, 178, false);
  // Only the Chinese sentence starts with a gap for this piece; the English one is complete
  // without it.
  if (chinese()) {
    floe::Label* ta = text("TA", kNumberFont, 36, kHighlight);
    widenGap(0, 0, ta->getContentSize().width + 2 * kGapMargin);
    ta->setPosition(gapCentre(0, 0, floe::Vec2(135, 180)));
    ta->setName("TA");
    _window->addChild(ta);
  }
  addCloseButton();
}

void GKPopWindows::addRankLock() {
  addWindow("GameScene_WindowsBase.png", kWindowWidth, 356);
  floe::Label* message =
      addMessage("排行榜未开启\n多玩几局获取排名！", "Play a few more games\nto join the ranking!",
                 36, 46, 116, 120, false);
  message->setLineHeight(chinese() ? 56.f : 64.f);
  addCloseButton();
}

void GKPopWindows::addRankUnlocked() {
  const bool zh = chinese();
  addWindow("GameScene_WindowsBase.png", kWindowWidth, 360);
  floe::Label* message =
      addMessage("恭喜你进入了排行榜\n记得每天来领奖励哦~",
                 "You're in the ranking!\nCome back daily for your bonus!", 36, 38, 173, 170, true);
  message->setLineSpacing(zh ? 15.f : 25.f);
  addTwoButtons(GKGameHelper::GetInstance()->getPlistString("Global_No"), "");
  auto* right = _menu->getChildByName<floe::MenuItem*>(kRight);
  // The button is missing when its picture could not be loaded, and then there is nothing to fill.
  if (!right) return;
  const floe::Size s = right->getContentSize();
  floe::Label* caption = text(zh ? "去排行榜" : "Ranking", languageFont(), zh ? 30.f : 36.f,
                              floe::Color3B::WHITE);
  caption->setName("Caption");
  floe::Sprite* icon = frameSprite("Rinking_BtnRank.png");
  const float iconWidth = icon ? icon->getContentSize().width : 0.f;
  const float captionWidth = caption->getContentSize().width;
  // Icon, a space of 10 and caption are centred as one block. In a button 280 wide, an icon of 40
  // and a caption of 110 make 160, so the block starts at 60, with the icon centred at 80 and the
  // caption at 165.
  const float start = s.width * 0.5f - (iconWidth + 10.f + captionWidth) * 0.5f;
  if (icon) {
    icon->setPosition(start + iconWidth * 0.5f, zh ? 50.f : 49.f);
    icon->setName("RankIcon");
    right->addChild(icon, 1);
  }
  caption->setPosition(start + iconWidth + 10.f + captionWidth * 0.5f, s.height * 0.5f);
  right->addChild(caption, 1);
}

void GKPopWindows::addLoginToQB() {
  addWindow("GameScene_WindowsBase.png", kWindowWidth, 360);
  if (chinese()) {
    // The sentence mixes two fonts, so it is made of three labels set side by side. They do not go
    // through addMessage, so no fitting to the width limit takes place.
    floe::Label* parts[3] = {text("登录", kChineseFont, 38, kTextColor),
                             text("quillbox", kNumberFont, 40, kTextColor),
                             text("开启挑战功能", kChineseFont, 38, kTextColor)};
    const float ys[3] = {225.f, 227.f, 225.f};
    float total = 0.f;
    for (floe::Label* p : parts) total += p->getContentSize().width;
    // `x` is the left edge of the next part. Widths of 80, 150 and 230 make 460, so the row starts
    // at 51 and the parts are centred at 91, 206 and 396.
    float x = kWindowWidth * 0.5f - total * 0.5f;
    for (int i = 0; i < 3; ++i) {
      const float w = parts[i]->getContentSize().width;
      parts[i]->setPosition(x + w * 0.5f, ys[i]);
      parts[i]->setName(i == 1 ? "Quillbox" : "Message");
      _window->addChild(parts[i]);
      x += w;
    }
  } else {
    floe::Label* message = text("Log in to unlock challenges!", kNumberFont, 48, kTextColor);
    message->setPosition(kWindowWidth * 0.5f, 228);
    message->setName("Message");
    _window->addChild(message);
  }
  addCloseButton();
  addLoginPair();
}

void GKPopWindows::addLoginUseCoin() {
  addWindow("GameScene_WindowsBase.png", kWindowWidth, 360);
  addMessage("登录才能使用QB币哦！", "Log in to use QB coins!", 38, 48, 209, 214, false);
  floe::Sprite* coin = frameSprite("GameScene_Coin.png");
  // Zero without the picture, which moves the balance left to x 50. With it the number starts 8 to
  // the right of the coin: a coin 40 wide ends at 62 and the text begins at 70.
  const float iconWidth = coin ? coin->getContentSize().width : 0.f;
  if (coin) {
    coin->setPosition(42, 317);
    coin->setName("Coin");
    _window->addChild(coin);
  }
  char digits[16];
  std::snprintf(digits, sizeof digits, "%d", GKIosAndroid::GetInstance()->QBGetCurrentCredit());
  floe::Label* balance = text(digits, kNumberFont, 32, kTextColor);
  balance->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE_LEFT);
  balance->setPosition(50 + iconWidth * 0.5f, 318);
  balance->setName("Balance");
  _window->addChild(balance);
  addCloseButton();
  addLoginPair();
}

void GKPopWindows::addDisplayAds() {
  const bool zh = chinese();
  floe::Scale9Sprite* window = addWindow("ADL_Base.png", 526, 570, 577);
  // This window is 526 wide, not kWindowWidth, so everything below is placed from its own size;
  // the middle is 263.
  const floe::Size size = window->getContentSize();
  const float mid = size.width * 0.5f;
  if (floe::Sprite* mail = frameSprite("ADL_Mail.png")) {
    mail->setPosition(mid, 449);
    mail->setName("Mail");
    window->addChild(mail);
  }
  const std::string score = std::to_string(GKGlobal::GetInstance()->getCurrentScore());
  if (zh) {
    floe::Label* number = text(score, kNumberFont, 72, kScoreColor);
    floe::Label* unit = text("分", kChineseFont, 72, kScoreColor);
    const float wn = number->getContentSize().width;
    const float wu = unit->getContentSize().width;
    // Number and unit use different fonts, so they are two labels, centred as a pair with 2
    // between them. The pair stays centred however many digits the score has.
    const float start = mid - (wn + 2.f + wu) * 0.5f;
    number->setPosition(start + wn * 0.5f, 354);
    unit->setPosition(start + wn + 2.f + wu * 0.5f, 349);
    number->setName("Score");
    unit->setName("ScoreUnit");
    window->addChild(number);
    window->addChild(unit);
  } else {
    floe::Label* number = text(score + " points", kNumberFont, 72, kScoreColor);
    number->setPosition(mid, 352);
    number->setName("Score");
    window->addChild(number);
  }
  floe::Label* first = text(zh ? "根据你在Tumblo中的最高分" : "Based on your best in Tumblo,",
                            languageFont(), 38, kTextColor);
  first->setPosition(mid, zh ? 254.f : 259.f);
  first->setName("Message");
  window->addChild(first);
  floe::Label* second = text(zh ? "为你推荐两款新游戏！" : "here are 2 games you may like.",
                             languageFont(), 38, kTextColor);
  second->setPosition(mid, zh ? 194.f : 199.f);
  second->setName("Message2");
  window->addChild(second);

  auto callback = [this](floe::Ref* sender) { menuCallback(sender); };
  floe::MenuItemImage* close = button("GameScene_BtnClose.png", "", kClose, callback);
  if (close) close->setColor(kAdCloseTint);
  // 40 in from the top right corner, which is (486, 530) for this window.
  addItem(close, floe::Vec2(size.width - 40.f, size.height - 40.f));
  floe::MenuItemImage* okay = button("Ranking_BtnBase_Long.png", "", kOkay, callback);
  if (okay) okay->setColor(kHighlight);
  addItem(okay, floe::Vec2(mid, 97));
  floe::Label* caption = text(zh ? "好 的" : "Okay", languageFont(), zh ? 32.f : 35.f,
                              floe::Color3B::WHITE);
  caption->setPosition(mid, zh ? 95.f : 97.f);
  caption->setName("OkayCaption");
  window->addChild(caption, 2);
}

void GKPopWindows::addChallengeLocked() {
  addWindow("GameScene_WindowsBase.png", kWindowWidth, 356);
  floe::Label* message = addMessage("以当前分数向对方\n发起的挑战还在进行中哟",
                                    "You already sent this score.\nPlay again to send a new one!",
                                    36, 46, 116, 120, false);
  message->setLineHeight(chinese() ? 56.f : 64.f);
  addCloseButton();
}

void GKPopWindows::addExitGame() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  addWindow("GameScene_WindowsBase.png", kWindowWidth, 300);
  const std::string ask = helper->getPlistString("Exit_Ask");
  // One text serves as both language versions here; only the font size differs between them.
  addMessage(ask, ask, 40, 48, 186, 186, false);
  // Staying is on the left. With no close button in this window, the back key presses that one, so
  // it never leaves the game.
  addTwoButtons(helper->getPlistString("Exit_Stay"), helper->getPlistString("Exit_Leave"));
}

// --- Buttons -----------------------------------------------------------------------------

void GKPopWindows::menuCallback(floe::Ref* sender) {
  auto* node = dynamic_cast<floe::Node*>(sender);
  if (!node) return;
  const std::string name = node->getName();
  // A listener of the posted events may take the whole screen away.
  const floe::RefPtr<GKPopWindows> hold(this);
  GKSoundHelper* sound = GKSoundHelper::GetInstance();
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  if (name == kClose) {
    sound->playSound("SoundFiles/Eff_Btn.mp3", false);
  } else if (name == kLeft) {
    // Declining makes no sound.
  } else if (name == kRight) {
    if (_kind == WINDOWS_RANK_UNLOCKED) {
      GKGameHelper::GetInstance()->pushEvent(Event_ShowRankLayer, nullptr);
    } else if (_kind == WINDOWS_EXIT_GAME) {
      sound->playSound("SoundFiles/Eff_Btn.mp3", false);
      GKGameHelper::GetInstance()->exitGame();
    } else {
      // Reached by the two coin windows, the remaining kinds that have a right button.
      platform->QBShowRecommendGame();
    }
  } else if (name == kSign) {
    platform->QBShowRegisterLayer();
  } else if (name == kLogin) {
    platform->QBShowLoginLayer();
  } else if (name == kOkay) {
    sound->playSound("SoundFiles/Eff_Btn.mp3", false);
    GKGameHelper::GetInstance()->pushEvent(Event_ShowQuillAds, nullptr);
  } else {
    // An unknown name leaves the window open. The empty branch for the left button is needed, as
    // without it declining would end here and not close the window.
    return;
  }
  // Comes after the sound, event or platform call. If a listener has already taken the window
  // away, `hold` keeps the object alive until this function returns.
  removeFromParent();
}
