// The board: its pictures, the block sprites and how they move (a move and the chain after
// it, new lines from below, drops from the top, blocks flying off, the dash, a saved board
// rising into place), and the touch that picks a cell.
#include <algorithm>

#include "audio/GKSoundHelper.h"
#include "floe/actions/Actions.h"
#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/events/EventDispatcher.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/events/Touch.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "game/GKColorIce.h"
#include "game/GKGameLayer.h"
#include "game/GKUpDownAction.h"
#include "game/GKUserDataGameStore.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"

namespace {

// Runs the board as a chain of timed steps in which the model decides and the sprites follow. A
// touch places a colour, then falling and erasing alternate until nothing more is erased; after
// that a new line rises, drops come down and the board opens for the next touch. Each step takes
// its whole result from _model at once, animates the sprites it finds by block id and schedules
// the next step on the layer. Because the game can end during such a wait, the steps check
// _gameEnded again when they start.
constexpr float kLineTime = 0.6f;
constexpr float kDropTime = 0.3f;
constexpr float kDropStartY = 945.f;
constexpr float kFallTime = 0.3f;
// Shorter than kFlyTime, so the blocks above begin to fall 0.25 s before the erased ones have
// finished flying off.
constexpr float kEraseWait = 0.35f;
constexpr float kBlinkTime = 0.1f;
constexpr float kFlyTime = 0.6f;
constexpr float kRestoreRiseDelay = 0.2f;
constexpr float kRestoreRiseTime = 0.2f;
// The sum of the rise delay and the rise time, 0.2 + 0.2, so the candidates slide in just as a
// saved board comes to rest. Change the three together.
constexpr float kRestoreCandidatesDelay = 0.4f;
constexpr float kDashRowInterval = 0.1f;
// Counted from the start of the dash, not from the moment the last row leaves.
constexpr float kDashRefillDelay = 0.6f;
constexpr float kDashRiseDelay = 0.2f;
constexpr float kDashRiseTime = 0.2f;
constexpr float kDashBoardOpenDelay = 0.2f;

void playSound(const char* path) { GKSoundHelper::GetInstance()->playSound(path, false); }

// Cells travel as Vec2 with the row in x and the column in y, the reverse of the screen's axes:
// row 2, column 5 becomes (2, 5).
floe::Vec2 cellOf(const GKGameModel::Block& block) {
  return {static_cast<float>(block.row), static_cast<float>(block.col)};
}

}  // namespace

// --- Cells ---

void GKGameLayer::initDefaultIndex() { _model->resetFreeCells(); }

// Null means either an empty cell or a column outside the board. Only the column is checked here;
// the row goes to blockAt() as it is.
GKColorIce* GKGameLayer::getIceInIndex(const floe::Vec2& index) const {
  if (index.y < 0 || index.y >= kColumns) return nullptr;
  const GKGameModel::Block* block =
      _model->blockAt(static_cast<int>(index.x), static_cast<int>(index.y));
  return block ? spriteOf(block->id) : nullptr;
}

bool GKGameLayer::isThisIndexAvilable(const floe::Vec2& index) const {
  return _model->isFree(static_cast<int>(index.x), static_cast<int>(index.y));
}

int GKGameLayer::getMaxX() const { return _model->maxRow(); }

// The model takes the block first and the sprite is made from its id, so a refused block (negative
// id) gets no sprite and the caller receives null.
GKColorIce* GKGameLayer::addOneIce(int color, const floe::Vec2& index) {
  const int id = _model->addBlock(color, static_cast<int>(index.x), static_cast<int>(index.y));
  if (id < 0) {
    floe::log("GKGameLayer: no block of colour %d for cell (%d, %d); the cell stays free", color,
              static_cast<int>(index.x), static_cast<int>(index.y));
    return nullptr;
  }
  return addSpriteFor(id);
}

void GKGameLayer::changeDropNum() { _model->changeDropNum(); }

// --- Pictures ---

void GKGameLayer::addBGAndLine() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const float right = helper->getScreenRight();

  if (auto* background = floe::Scale9Sprite::createWithSpriteFrameName("GameScene_Background.png")) {
    // To the screen's edges; the board keeps the design's size (its rows are drawn on it).
    background->setContentSize(floe::Size(right, helper->getVisibleSize().height));
    background->setPosition(helper->getScreenCenter());
    // Order -2 keeps the background behind the choice marker, which addThreeIce() adds to this
    // layer at -1.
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
    // Size, anchor and position match the picture's, so TouchBegan(), which converts touches to
    // the space of _board, finds the same cells either way.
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
    // The sprite is placed by its centre, so half its width is added: a picture 100 wide sits at x
    // 66 and its left edge at 16, in line with the score label.
    first->setPosition(16 + first->getContentSize().width / 2, 942);
    first->setVisible(false);
    _board->addChild(first);
  }
}

// --- Start ---

void GKGameLayer::onStartGame() {
  // The order counts: the cells are reset before blocks claim them, _board exists before anything
  // is put on it, and both listeners exist before addThreeIce() schedules the callback that uses
  // them.
  initDefaultIndex();
  addBGAndLine();
  addTouchListener();
  // addThreeIce() reads this flag again later to choose saved or fresh candidates, so it must stay
  // set until then; the end of the slide clears it.
  if (GKGlobal::GetInstance()->getIsRecovery()) {
    addRecoveryIce();
  } else {
    addBaseIce();
  }
}

void GKGameLayer::addTouchListener() {
  floe::EventDispatcher* dispatcher = floe::Director::getInstance()->getEventDispatcher();

  _boardListener = floe::EventListenerTouchOneByOne::create();
  _boardListener->onTouchBegan = [this](floe::Touch* touch, floe::Event* event) {
    return TouchBegan(touch, event);
  };
  // Both listeners start disabled, so touches do nothing while the blocks and candidates are still
  // moving in.
  _boardListener->setEnabled(false);
  dispatcher->addEventListenerWithSceneGraphPriority(_boardListener, this);

  _candidateListener = floe::EventListenerTouchOneByOne::create();
  _candidateListener->onTouchBegan = [this](floe::Touch* touch, floe::Event* event) {
    return chooseCandidate(touch, event);
  };
  _candidateListener->setEnabled(false);
  dispatcher->addEventListenerWithSceneGraphPriority(_candidateListener, this);
}

void GKGameLayer::addBaseIce() {
  for (int id : _model->addBaseBoard()) addSpriteFor(id);
  addThreeIce();
}

void GKGameLayer::addRecoveryIce() {
  for (int id : _model->restoreBoard(GKUserDataGameStore::instance())) addSpriteFor(id);

  // Lowers the board by its highest row plus one: if getMaxX() returns 4, each sprite starts five
  // cells down and rises the same five cells back to its place.
  const float drop = kCellSize * static_cast<float>(getMaxX()) + kCellSize;
  for (GKColorIce* ice : _ices) {
    ice->setPositionY(ice->getPositionY() - drop);
    ice->runAction(
        floe::Sequence::create(floe::DelayTime::create(kRestoreRiseDelay),
                               floe::MoveBy::create(kRestoreRiseTime, floe::Vec2(0, drop))));
  }
  runAction(floe::Sequence::create(floe::DelayTime::create(kRestoreCandidatesDelay),
                                   floe::CallFunc::create([this] { addThreeIce(); })));
}

// --- The move and the chain after it ---

bool GKGameLayer::TouchBegan(floe::Touch* touch, floe::Event*) {
  // The one place a touch becomes a cell.
  const floe::Vec2 location = _board->convertTouchToNodeSpace(touch);
  // The cast to int rounds toward zero, so without this check a touch at x = -0.5 would count as
  // column 0.
  if (location.x < 0 || location.y < 0) return true;
  const int col = static_cast<int>(location.x) / static_cast<int>(kCellSize);
  if (col >= kColumns) return true;
  const int row = static_cast<int>(location.y) / static_cast<int>(kCellSize);
  // A touch above the top row starts no move, yet it still makes the sound below.
  if (row < kRows && _chosenCandidate < static_cast<int>(_candidates.size())) {
    // Closed before anything changes and left closed for the whole chain, so a second touch cannot
    // place a block while others are falling.
    _boardListener->setEnabled(false);
    const GKGameModel::Placed placed = _model->place(row, col, _chosenCandidate);
    if (placed.accepted) {
      // When the block was not added, placed.id names one that already has a sprite, which only
      // changes its colour.
      if (placed.added) {
        addSpriteFor(placed.id);
      } else if (GKColorIce* ice = spriteOf(placed.id)) {
        ice->changeColor(placed.color);
      }
    }
    // Must follow place(), which is given the candidate's slot and not its colour; redrawing first
    // would change the colour behind that slot.
    addOneRemindIce();
    moveDownIfOnAir();
  }
  playSound("SoundFiles/Eff_Sput.mp3");
  return true;
}

void GKGameLayer::moveDownIfOnAir() {
  if (_gameEnded) return;
  const std::vector<GKGameModel::Fall>& falls = _model->fall();
  for (const GKGameModel::Fall& fall : falls) {
    GKColorIce* ice = spriteOf(fall.id);
    if (!ice) continue;
    // The time is the same for any distance, so one delay covers all falls: from row 5 to row 2 a
    // block travels three cells in the 0.3 s another needs for one.
    const int gap = fall.fromRow - fall.toRow;
    ice->setIceIndex(floe::Vec2(static_cast<float>(fall.toRow), static_cast<float>(fall.col)));
    ice->runAction(floe::MoveBy::create(kFallTime, floe::Vec2(0, -kCellSize * gap)));
  }
  // With nothing in the air the chain goes on at once, without the wait or the landing sound.
  if (falls.empty()) {
    eraseOrNot();
    return;
  }
  runAction(
      floe::Sequence::create(floe::DelayTime::create(kFallTime), floe::CallFunc::create([this] {
                               playSound("SoundFiles/Eff_Sdown.mp3");
                               eraseOrNot();
                             })));
}

// Each erase leads back to moveDownIfOnAir(), and the loop ends when the model erases nothing. Two
// erases in one move give fall, erase, fall, erase, fall and then the new line.
void GKGameLayer::eraseOrNot() {
  if (_gameEnded) return;
  const GKGameModel::EraseStep step = _model->erase();
  if (!step.erased.empty()) {
    playSound("SoundFiles/Eff_Sclear.mp3");
    if (step.scored) showScore(step.points, false, step.passedTarget);
    if (step.ended) GameOver();
    // The sprites are collected before syncIces(), so finding them by id does not depend on what
    // the sync leaves in the list.
    std::vector<GKColorIce*> leaving;
    leaving.reserve(step.erased.size());
    for (int id : step.erased) {
      if (GKColorIce* ice = spriteOf(id)) leaving.push_back(ice);
    }
    syncIces();
    for (GKColorIce* ice : leaving) runUpDownAction(ice);
    runAction(floe::Sequence::create(floe::DelayTime::create(kEraseWait),
                                     floe::CallFunc::create([this] { moveDownIfOnAir(); })));
    return;
  }

  // The player's move erased nothing: the touched block blinks before the next line comes.
  if (GKColorIce* touched = step.blink >= 0 ? spriteOf(step.blink) : nullptr) {
    touched->runAction(floe::Blink::create(kBlinkTime, 1));
    runAction(floe::Sequence::create(floe::DelayTime::create(kBlinkTime),
                                     floe::CallFunc::create([this] { addOneLineIce(); })));
    return;
  }
  addOneLineIce();
}

// The side changes with each call and is not reset between groups, so neighbours in a list fly
// apart: 20, -20, 20 and so on. The sprite removes itself at the end, so later steps must not keep
// a pointer to it.
void GKGameLayer::runUpDownAction(GKColorIce* block) {
  const float vx = _upDownToggle ? -20.f : 20.f;
  _upDownToggle = !_upDownToggle;
  block->setLocalZOrder(10);
  block->runAction(floe::Sequence::create(
      floe::Spawn::create(floe::RotateBy::create(kFlyTime, 180.f),
                          GKUpDownAction::create(kFlyTime, floe::Vec2(vx, 35.f), -9.8f)),
      floe::RemoveSelf::create()));
}

// --- New lines and drops ---

void GKGameLayer::addOneLineIce() {
  if (_gameEnded) return;
  // Handed over before newLine(), so the step is worked out with the current value.
  _model->setUsedRelive(GKGlobal::GetInstance()->getUsedRelive());
  const GKGameModel::NewLineStep step = _model->newLine();
  // The new line starts below the board; everything rises one row.
  for (int id : step.added) {
    if (GKColorIce* ice = addSpriteFor(id)) {
      // Row -1 is one cell under the board, so the shared rise below brings the new blocks exactly
      // to row 0.
      const floe::Vec2 below(-1.f, ice->getIceIndex().y);
      ice->setIceIndex(below);
      ice->setPosition(cellCenter(below));
    }
  }
  // The model already holds the raised rows. The index is set to the new cell at once while the
  // picture takes kLineTime to get there, one cell up for old and new blocks alike.
  for (const GKGameModel::Block& block : _model->blocks()) {
    GKColorIce* ice = spriteOf(block.id);
    if (!ice) continue;
    ice->setIceIndex(cellOf(block));
    ice->runAction(floe::MoveBy::create(kLineTime, floe::Vec2(0, kCellSize)));
  }
  if (step.alarm) playSound("SoundFiles/Eff_Alarm.mp3");

  runAction(floe::Sequence::create(floe::DelayTime::create(kLineTime),
                                   floe::CallFunc::create([this] { addDropIce(); })));

  // An ended game takes precedence over the offer to go on.
  if (step.ended) {
    GameOver();
  } else if (step.offerRelive) {
    addReliveLayer();
  }
}

void GKGameLayer::addDropIce() {
  if (_gameEnded) return;
  const GKGameModel::DropStep step = _model->drop();
  for (int col : step.qualifying) floe::log("第%d列可以降落冰块", col);
  if (step.added.empty()) {
    enableBoard();
    return;
  }
  for (int id : step.added) {
    GKColorIce* ice = addSpriteFor(id);
    if (!ice) continue;
    // The sprite is created in its cell, so this is the landing point; it has to be read before
    // the sprite is lifted to kDropStartY.
    const floe::Vec2 target = ice->getPosition();
    ice->setPosition(target.x, kDropStartY);
    ice->runAction(floe::MoveTo::create(kDropTime, target));
  }
  // All drops take the same kDropTime, so a single delay opens the board once they have landed.
  runAction(floe::Sequence::create(floe::DelayTime::create(kDropTime),
                                   floe::CallFunc::create([this] { enableBoard(); })));
}

// --- Blocks leaving ---

int GKGameLayer::removeBlocksFromRow(int firstRow) {
  const GKGameModel::Removal removal = _model->removeFromRow(firstRow);
  playRemoval(removal);
  return static_cast<int>(removal.removed.size());
}

void GKGameLayer::playRemoval(const GKGameModel::Removal& removal) {
  std::vector<GKColorIce*> leaving;
  for (int id : removal.removed) {
    if (GKColorIce* ice = spriteOf(id)) leaving.push_back(ice);
  }
  syncIces();
  for (GKColorIce* ice : leaving) runUpDownAction(ice);
  if (removal.ended) GameOver();
}

// --- Dash: the base board flies off row by row, half the best score counts at once, and a
// fresh base board rises into place ---

void GKGameLayer::addDashAction() {
  if (_gameEnded) return;
  playSound("SoundFiles/Eff_Dstart.mp3");
  const GKGameModel::DashClear dash =
      _model->dashClear(GKGlobal::GetInstance()->getUserBestScore());
  // removed and waves run in parallel: waves[i] is the turn of block removed[i], so a block in
  // wave 3 waits 0.3 s before it flies.
  for (size_t i = 0; i < dash.removed.size(); ++i) {
    GKColorIce* ice = spriteOf(dash.removed[i]);
    if (!ice) continue;
    const float delay = static_cast<float>(dash.waves[i]) * kDashRowInterval;
    // The block stays on the board (which keeps it alive) until its row's turn to fly.
    ice->runAction(
        floe::Sequence::create(floe::DelayTime::create(delay),
                               floe::CallFunc::create([this, ice] { runUpDownAction(ice); })));
  }
  syncIces();
  if (dash.scored) showScore(dash.points, true, dash.passedTarget);
  runAction(floe::Sequence::create(floe::DelayTime::create(kDashRefillDelay),
                                   floe::CallFunc::create([this] { newIceAfterDash(); })));
}

void GKGameLayer::newIceAfterDash() {
  if (_gameEnded) return;
  for (int id : _model->dashRefill()) addSpriteFor(id);

  // The sprites already stand in their final cells. They are lowered by the height of the base
  // rows and lifted by the same amount, so both uses of rise must stay equal.
  const float rise = kCellSize * GKGameModel::kBaseRows;
  for (GKColorIce* ice : _ices) {
    ice->setPositionY(ice->getPositionY() - rise);
    ice->runAction(
        floe::Sequence::create(floe::DelayTime::create(kDashRiseDelay),
                               floe::MoveBy::create(kDashRiseTime, floe::Vec2(0, rise))));
  }
  // The player may move while the blocks are still rising.
  runAction(floe::Sequence::create(floe::DelayTime::create(kDashBoardOpenDelay),
                                   floe::CallFunc::create([this] { enableBoard(); })));
}
