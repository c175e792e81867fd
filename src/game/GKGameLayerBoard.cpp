// The board model: blocks, free cells and the board's pictures.
#include <algorithm>

#include "floe/base/Log.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "game/GKColorIce.h"
#include "game/GKGameLayer.h"
#include "shell/GKGameHelper.h"

void GKGameLayer::initDefaultIndex() {
  _freeCells.clear();
  _freeCells.reserve(kRows * kColumns);
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kColumns; ++col) {
      _freeCells.emplace_back(static_cast<float>(row), static_cast<float>(col));
    }
  }
}

GKColorIce* GKGameLayer::getIceInIndex(const floe::Vec2& index) const {
  if (index.y < 0 || index.y >= kColumns) return nullptr;
  for (GKColorIce* ice : _ices) {
    if (ice->getIceIndex() == index) return ice;
  }
  return nullptr;
}

bool GKGameLayer::isThisIndexAvilable(const floe::Vec2& index) const {
  return std::find(_freeCells.begin(), _freeCells.end(), index) != _freeCells.end();
}

void GKGameLayer::deleteIndex(const floe::Vec2& index) {
  auto it = std::find(_freeCells.begin(), _freeCells.end(), index);
  if (it != _freeCells.end()) _freeCells.erase(it);
}

int GKGameLayer::getMaxX() const {
  int top = 0;
  for (const GKColorIce* ice : _ices) top = std::max(top, ice->getRow());
  return top;
}

GKColorIce* GKGameLayer::addOneIce(int color, const floe::Vec2& index) {
  GKColorIce* ice = GKColorIce::create(color, index);
  if (!ice) {
    floe::log("GKGameLayer: no block of colour %d for cell (%d, %d); the cell stays free", color,
              static_cast<int>(index.x), static_cast<int>(index.y));
    return nullptr;
  }
  ice->setPosition(cellCenter(index));
  if (_board) _board->addChild(ice);
  deleteIndex(index);
  _ices.push_back(ice);
  _lastTouched = ice;
  return ice;
}

void GKGameLayer::addBGAndLine() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const float right = helper->getScreenRight();

  if (auto* background = floe::Scale9Sprite::createWithSpriteFrameName("GameScene_Background.png")) {
    // To the screen's edges; the board keeps the design's size (its rows are drawn on it).
    background->setContentSize(floe::Size(right, helper->getVisibleSize().height));
    background->setPosition(helper->getScreenCenter());
    addChild(background, -2);
  }

  auto* board = floe::Scale9Sprite::createWithSpriteFrameName("GameScene_Base.png");
  if (board) {
    board->setContentSize(floe::Size(450, 1136));
    board->setPosition(right * 0.3828f, 568);
    addChild(board, 1);
    _board = board;
  } else {
    // Blocks still need a parent with the board's geometry.
    floe::log("GKGameLayer: board picture missing; blocks go on a plain node");
    floe::Node* plain = floe::Node::create();
    plain->setContentSize(floe::Size(450, 1136));
    plain->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE);
    plain->setPosition(right * 0.3828f, 568);
    addChild(plain, 1);
    _board = plain;
  }

  if (auto* line = floe::Sprite::createWithSpriteFrameName("GameScene_Line.png")) {
    line->setName("Line");
    line->setPosition(225, 986);
    _board->addChild(line, 1);
  }

  const floe::Color3B targetColor(58, 61, 97);
  if (auto* score = floe::Label::createWithTTF("", "FontFiles/AGENCYB.TTF", 60)) {
    score->setName("TargetScore");
    score->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE_LEFT);
    score->setPosition(16, 894);
    score->setColor(targetColor);
    score->setVisible(false);
    _board->addChild(score);
  }
  if (auto* name = floe::Label::createWithSystemFont("", "", 28)) {
    name->setName("TargetName");
    name->setAnchorPoint(floe::Vec2::ANCHOR_MIDDLE_LEFT);
    name->setPosition(18, 948);
    name->setColor(targetColor);
    name->setVisible(false);
    _board->addChild(name);
  }
  if (auto* first = floe::Sprite::createWithSpriteFrameName(helper->getLanguageImage("GameS_FirstRank"))) {
    first->setName("FisrtRank");
    first->setPosition(16 + first->getContentSize().width / 2, 942);
    first->setVisible(false);
    _board->addChild(first);
  }
}
