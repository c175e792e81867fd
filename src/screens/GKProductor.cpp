/*
 * Shows the game's credits as a modal window over the screen that opened it. The layer builds
 * itself in init: addUI blocks touches to what lies beneath, dims it, adds the window and passes
 * the credits table row by row to addLabel, then places the footer. Positions are fixed numbers
 * inside a 562 by 666 window, so a new row needs heights chosen by hand. The close button leads to
 * menuCallback, which takes the layer away, and the back key is tied to that button by name.
 */
#include "screens/GKProductor.h"

#include <iterator>

#include "audio/GKSoundHelper.h"
#include "floe/base/Log.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/LayerColor.h"
#include "floe/nodes/Scale9Sprite.h"
#include "screens/GKModal.h"
#include "shell/GKGameHelper.h"

namespace {
constexpr char kChineseFont[] = "FontFiles/Chinese.TTF";
constexpr char kLatinFont[] = "FontFiles/AGENCYB.TTF";
constexpr float kWindowWidth = 562;
constexpr float kWindowHeight = 666;
const floe::Color3B kRoleColor(254, 89, 147);
const floe::Color3B kNameColor(65, 67, 87);
const floe::Color3B kFooterColor(126, 133, 157);

// A row pairs a Chinese text with its Latin counterpart. The role flag marks a heading and picks
// its colour and sizes. Each side has its own height because the two are set in different fonts.
struct Row {
  const char* left;
  const char* right;
  bool role;
  float leftHeight;
  float rightHeight;
};

// The last row, the producer, is drawn larger.
constexpr Row kCredits[] = {
    {"游戏策划", "Game Design", true, 582, 583},
    {"林知远", "Lin Zhiyuan", false, 543, 545},
    {"程序开发", "Programming", true, 498, 499},
    {"陈一鸣", "Chen Yiming", false, 460, 461},
    {"美术设计", "Art", true, 410, 411},
    {"王若溪", "Wang Ruoxi", false, 371, 372},
    {"赵晴", "Zhao Qing", false, 332, 334},
    {"音乐音效", "Music", true, 283, 285},
    {"周乐天", "Zhou Letian", false, 245, 246},
    {"制作人", "Producer", true, 196, 197},
    {"", "Adrian Hale", false, 160, 160},
};

floe::Label* text(const std::string& s, const char* font, float size, const floe::Color3B& c) {
  floe::Label* label = floe::Label::createWithTTF(s, font, size);
  label->setTextColor(floe::Color4B(c.r, c.g, c.b, 255));
  return label;
}
}  // namespace

GKProductor* GKProductor::create() { return floe::createAutoreleased<GKProductor>(); }

bool GKProductor::init() {
  if (!floe::Layer::init()) return false;
  addUI();
  return true;
}

void GKProductor::addUI() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  // The settings below must not be pressed through the list.
  swallowAllTouches(this);
  // The name must match the one given to the close button below, or the back key has nothing to
  // press.
  answerBackKeyWithButton(this, {"Close"});

  addModalDimmer(this, -1, "GrayLayer");

  floe::Scale9Sprite* window =
      addWindowBase(this, floe::Size(kWindowWidth, kWindowHeight), helper->getScreenCenter(), "GKProductor");

  floe::Menu* menu = floe::Menu::create();
  menu->setPosition(0, 0);
  window->addChild(menu, 1, "Menu");
  if (auto* close = floe::MenuItemImage::createWithSpriteFrameName(
          "GameScene_BtnClose.png", "GameScene_BtnClose.png",
          [this](floe::Ref* sender) { menuCallback(sender); })) {
    close->setName("Close");
    close->setColor(kNameColor);
    close->setPosition(523, 625);
    menu->addChild(close);
  } else {
    floe::log("GKProductor: the close button picture is missing");
  }

  // Headings use sizes 23 and 24, names 28, and the row at this index 34, so a row appended after
  // the producer would take over the large size.
  const size_t last = std::size(kCredits) - 1;
  for (size_t i = 0; i < std::size(kCredits); ++i) {
    const Row& r = kCredits[i];
    const float leftSize = r.role ? 23.f : (i == last ? 34.f : 28.f);
    const float rightSize = r.role ? 24.f : (i == last ? 34.f : 28.f);
    addLabel(r.left, r.right, r.role ? kRoleColor : kNameColor, r.leftHeight, r.rightHeight,
             window, leftSize, rightSize);
  }

  floe::Label* maker = text("Quillbox", kLatinFont, 27, kFooterColor);
  floe::Label* thanks = text("出品. 谢谢大家！", kChineseFont, 23, kFooterColor);
  // Each label is shifted by half the width of the other, which leaves a gap of 2 units and
  // centres the pair on x 281, the middle of the window.
  maker->setPosition(280 - thanks->getContentSize().width * 0.5f, 95);
  thanks->setPosition(282 + maker->getContentSize().width * 0.5f, 93);
  window->addChild(maker);
  window->addChild(thanks);
  floe::Label* powered =
      text("Powered by Quillbox. Thanks for playing!", kLatinFont, 25, kFooterColor);
  powered->setPosition(281, 62);
  window->addChild(powered);
}

// Shifting each text by half the other's width works for any lengths. With a left text 100 wide
// and a right one 60 wide the centres fall at 247 and 335, so the texts span 197 to 297 and 305 to
// 365.
void GKProductor::addLabel(const std::string& left, const std::string& right,
                           const floe::Color3B& color, float leftHeight, float rightHeight,
                           floe::Node* parent, float leftSize, float rightSize) {
  if (!parent) return;
  floe::Label* l = text(left, kChineseFont, leftSize, color);
  floe::Label* r = text(right, kLatinFont, rightSize, color);
  l->setPosition(277 - r->getContentSize().width * 0.5f, leftHeight);
  r->setPosition(285 + l->getContentSize().width * 0.5f, rightHeight);
  parent->addChild(l);
  parent->addChild(r);
}

void GKProductor::menuCallback(floe::Ref* sender) {
  auto* node = dynamic_cast<floe::Node*>(sender);
  if (!node || node->getName() != "Close") return;
  GKSoundHelper::GetInstance()->playSound("SoundFiles/Eff_Btn.mp3", false);
  removeFromParent();
}
