#pragma once
// The gameplay layer: the 5 × 11 board of ice blocks, the three candidate colours, the move,
// matching and gravity, new lines and drops, score and rival, saving and restoring, the dash,
// the props and the tutorial. One class; its operations live in one source file per concern
// (GKGameLayer*.cpp).
//
// Cells are (row, column) in a floe::Vec2 (x = row, y = column): rows 0 (bottom) to 10,
// columns 0 to 4; row -1 holds a line entering from below, row 11 a block pushed off the top.
// Every cell of rows 0 to 10 is either in _freeCells or the index of exactly one block of
// _ices.
#include <memory>
#include <string>
#include <vector>

#include "floe/base/Geometry.h"
#include "floe/core/Layer.h"

namespace floe {
class Event;
class EventListenerTouchOneByOne;
class Label;
class MenuItem;
class Ref;
class Sprite;
class Touch;
}  // namespace floe

class GKColorIce;
class GKGameLayerDelegate;

enum Prop {
  PROP_RESET = 1,
  PROP_CUT = 2,
};

class GKGameLayer : public floe::Layer {
 public:
  static constexpr int kRows = 11;
  static constexpr int kColumns = 5;
  static constexpr float kCellSize = 90.f;

  // The delegate and the HUD layer are in place before the layer builds itself.
  static GKGameLayer* create(GKGameLayerDelegate* delegate = nullptr, floe::Node* uiLayer = nullptr);

  GKGameLayer();
  ~GKGameLayer() override;
  // With the score and saving (GKGameLayerScore.cpp): the tutorial alone, or the whole game.
  bool init() override;

  void setDelegate(GKGameLayerDelegate* delegate) { _delegate = delegate; }
  GKGameLayerDelegate* getDelegate() const { return _delegate; }
  void setUILayer(floe::Node* uiLayer) { _uiLayer = uiLayer; }
  floe::Node* getUILayer() const { return _uiLayer; }

  // Centre of a cell in board coordinates.
  static floe::Vec2 cellCenter(const floe::Vec2& index);

  // --- Board model (GKGameLayerBoard.cpp) ---
  void initDefaultIndex();
  // Null when the column is outside 0 to 4 (rows are not tested) or the cell holds no block.
  GKColorIce* getIceInIndex(const floe::Vec2& index) const;
  bool isThisIndexAvilable(const floe::Vec2& index) const;
  void deleteIndex(const floe::Vec2& index);
  // The highest row of any block; 0 for an empty board.
  int getMaxX() const;
  // Null when the block cannot be made (the board is then unchanged).
  GKColorIce* addOneIce(int color, const floe::Vec2& index);
  // Background, board, danger line and the rival labels.
  void addBGAndLine();

  // --- Start, move, new lines and drops (GKGameLayerDrop.cpp) ---
  void onStartGame();
  void addTouchListener();
  void addBaseIce();
  void addThreeIce();
  bool TouchBegan(floe::Touch* touch, floe::Event* event);
  void addOneRemindIce();
  void addOneLineIce();
  void addDropIce();
  void changeDropNum();
  int getRandColor();
  int getWantedColor(const floe::Vec2& cell);
  int getWonderColor(const floe::Vec2& cell);
  int getDropColor(const floe::Vec2& cell);
  int getLimitedColor(int index, bool allowSame);
  bool isThisColorOk(int color, const floe::Vec2& cell) const;
  bool isNoSameColorHere(int color, const floe::Vec2& cell) const;
  bool dropThisColorOk(int color, const floe::Vec2& cell) const;

  // --- Matching, erasing and gravity (GKGameLayerMatch.cpp) ---
  bool isStandBy(GKColorIce* block, const std::vector<GKColorIce*>& group) const;
  void addIceToGroup(GKColorIce* block);
  void resetIceGroup();
  bool isInthisVector(GKColorIce* block, const std::vector<GKColorIce*>& list) const;
  bool canVectorErase(const std::vector<GKColorIce*>& group) const;
  void eraseOrNot();
  void moveDownIfOnAir();
  void runUpDownAction(GKColorIce* block);

  // --- Score, rival, saving and game over (GKGameLayerScore.cpp) ---
  void recoveryData();
  void addEventLis();
  void addScoreAndProp();
  void addScore(int points, bool animate);
  void freshScoreLabel(bool animate);
  void freshTarget();
  void maybeGoDie();
  // Sends every block at or above `firstRow` flying and frees its cell (Cut, relive clearing);
  // returns how many went.
  int removeBlocksFromRow(int firstRow);
  void GameOver();
  void uploadScore();
  void addReliveLayer();
  void handlerRelive();
  void freshReliveCoinNum(int coins);
  void saveGameData();
  void addRecoveryIce();

  // --- Dash (GKGameLayerDash.cpp) ---
  void addDashAction();
  void newIceAfterDash();

  // --- Tutorial (GKGameLayerGuide.cpp) ---
  void addGuideBase();
  floe::Node* getGuidePic(bool top);
  void addGuideLayer();
  void addGuideListener();
  void onStopMove();
  void afterGuideFinished();

  // --- Props (GKGameLayerProps.cpp) ---
  void menuCallback(floe::Ref* sender);
  void useProp(int prop);
  void handlerProp(int prop);
  void changePrice(int prop);
  void handlerReset();
  void handlerCut();
  // The two prop buttons with their coin, price and free labels (part of addScoreAndProp).
  void addPropButtons();
  // Places a prop's coin and price side by side for the price now shown.
  void layoutPrice(int prop);

  // --- Read access for the scene and the HUD ---
  const std::vector<GKColorIce*>& getIces() const { return _ices; }
  const std::vector<floe::Vec2>& getFreeCells() const { return _freeCells; }
  const std::vector<GKColorIce*>& getCandidates() const { return _candidates; }
  int getChosenCandidate() const { return _chosenCandidate; }
  floe::Node* getBoard() const { return _board; }
  int getDropNum() const { return _dropNum; }
  // True once the game has ended for good (not while the relive offer is open).
  bool isGameEnded() const { return _gameEnded; }

 protected:
  // The candidate listener's touch-began handler.
  bool chooseCandidate(floe::Touch* touch, floe::Event* event);
  // The end of a turn: the board listener is enabled unless the game has ended.
  void enableBoard();

  // Board (2.1)
  std::vector<GKColorIce*> _ices;
  std::vector<floe::Vec2> _freeCells;
  floe::Node* _board = nullptr;
  // Matching (2.3)
  std::vector<std::vector<GKColorIce*>> _groups;
  bool _upDownToggle = true;
  // Candidates and the move (2.2)
  std::vector<GKColorIce*> _candidates;
  int _chosenCandidate = 0;
  floe::Sprite* _chooseMarker = nullptr;
  GKColorIce* _lastTouched = nullptr;
  floe::EventListenerTouchOneByOne* _boardListener = nullptr;
  floe::EventListenerTouchOneByOne* _candidateListener = nullptr;
  int _dropNum = 0;
  int _baseTarget = 100;
  int _hardBlockCounter = 0;
  // Score and rival (2.4)
  int _targetScore = 0;
  floe::Label* _scoreLabel = nullptr;
  float _countStep = 0.f;
  float _countShown = 0.f;
  // Props (2.10)
  std::vector<int> _priceLadder;
  int _resetPrice = 0;
  int _cutPrice = 0;
  // Set by the game scene
  GKGameLayerDelegate* _delegate = nullptr;
  floe::Node* _uiLayer = nullptr;
  // Tutorial (2.6)
  int _guidePage = 1;
  floe::Layer* _guideStrip = nullptr;
  floe::MenuItem* _startButton = nullptr;
  int _guideTouchX = 0;  // touch x at touch-down
  int _guideStripX = 0;  // strip x at touch-down
  // Set by GameOver(): a game ends once, and afterwards no step changes board or score.
  bool _gameEnded = false;
};
