#pragma once
// The gameplay layer: it draws one game and takes its touches. The rules live in GKGameModel;
// the layer asks it what a touch, a prop or the next step of a chain does and animates what
// happened: the board and its blocks (GKGameLayerBoard.cpp), the candidates
// (GKGameLayerCandidates.cpp), the score and rival (GKGameLayerScore.cpp), the props
// (GKGameLayerProps.cpp) and the tutorial (GKGameLayerGuide.cpp).
//
// Cells are (row, column) in a floe::Vec2 (x = row, y = column): rows 0 (bottom) to 10,
// columns 0 to 4; row -1 holds a line entering from below, row 11 a block pushed off the top.
// Every block of the model has one sprite in _ices, in the model's block order.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "floe/base/Geometry.h"
#include "floe/core/Layer.h"
#include "game/GKGameModel.h"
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
class GKGameRandom;

enum Prop {
  PROP_RESET = 1,
  PROP_CUT = 2,
};

class GKGameLayer : public floe::Layer {
 public:
  static constexpr int kRows = GKGameModel::kRows;
  static constexpr int kColumns = GKGameModel::kColumns;
  static constexpr float kCellSize = 90.f;

  // The delegate and the HUD layer are in place before the layer builds itself.
  static GKGameLayer* create(GKGameLayerDelegate* delegate = nullptr, floe::Node* uiLayer = nullptr);

  GKGameLayer();
  ~GKGameLayer() override;
  // The tutorial alone, or the whole game (GKGameLayer.cpp).
  bool init() override;

  void setDelegate(GKGameLayerDelegate* delegate) { _delegate = delegate; }
  GKGameLayerDelegate* getDelegate() const { return _delegate; }
  void setUILayer(floe::Node* uiLayer) { _uiLayer = uiLayer; }
  floe::Node* getUILayer() const { return _uiLayer; }

  // Centre of a cell in board coordinates.
  static floe::Vec2 cellCenter(const floe::Vec2& index);

  // The rules of this game.
  GKGameModel& getModel() { return *_model; }
  const GKGameModel& getModel() const { return *_model; }

  // --- The board and its blocks (GKGameLayerBoard.cpp) ---
  void initDefaultIndex();
  // Null when the column is outside 0 to 4 or the cell holds no block.
  GKColorIce* getIceInIndex(const floe::Vec2& index) const;
  bool isThisIndexAvilable(const floe::Vec2& index) const;
  // The highest row of any block; 0 for an empty board.
  int getMaxX() const;
  // A block in a cell, in the model and on the board; null when it cannot be made (the board
  // is then unchanged).
  GKColorIce* addOneIce(int color, const floe::Vec2& index);
  // Background, board, danger line and the rival labels.
  void addBGAndLine();
  void onStartGame();
  void addTouchListener();
  void addBaseIce();
  bool TouchBegan(floe::Touch* touch, floe::Event* event);
  void addOneLineIce();
  void addDropIce();
  void changeDropNum();
  void eraseOrNot();
  void moveDownIfOnAir();
  void runUpDownAction(GKColorIce* block);
  // Sends the removed blocks flying (Cut, relive clearing); how many went.
  int removeBlocksFromRow(int firstRow);
  // Shows what the model removed: the blocks fly off, the board follows, a lost game ends.
  void playRemoval(const GKGameModel::Removal& removal);
  void addRecoveryIce();
  void addDashAction();
  void newIceAfterDash();

  // --- Candidates (GKGameLayerCandidates.cpp) ---
  void addThreeIce();
  void addOneRemindIce();
  void handlerReset();

  // --- Score, rival and the end (GKGameLayerScore.cpp) ---
  void recoveryData();
  void addEventLis();
  void addScoreAndProp();
  void addScore(int points, bool animate);
  void freshScoreLabel(bool animate);
  void freshTarget();
  void maybeGoDie();
  void GameOver();
  void uploadScore();
  void addReliveLayer();
  void handlerRelive();
  void freshReliveCoinNum(int coins);
  void saveGameData();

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
  void handlerCut();
  // The two prop buttons with their coin, price and free labels (part of addScoreAndProp).
  void addPropButtons();
  // Places a prop's coin and price side by side for the price now shown.
  void layoutPrice(int prop);

  // --- Read access for the scene and the HUD ---
  const std::vector<GKColorIce*>& getIces() const { return _ices; }
  // The free cells of the board (computed on each call).
  const std::vector<floe::Vec2>& getFreeCells() const;
  const std::vector<GKColorIce*>& getCandidates() const { return _candidates; }
  int getChosenCandidate() const { return _chosenCandidate; }
  floe::Node* getBoard() const { return _board; }
  int getDropNum() const { return _model->dropNum(); }
  // True once the game has ended for good (not while the relive offer is open).
  bool isGameEnded() const { return _gameEnded; }

 protected:
  // The candidate listener's touch-began handler.
  bool chooseCandidate(floe::Touch* touch, floe::Event* event);
  // The end of a turn: the board listener is enabled unless the game has ended.
  void enableBoard();
  // The sprite of a model block (null when its picture could not be made).
  GKColorIce* spriteOf(int id) const;
  // A sprite for a new model block, on the board at its cell.
  GKColorIce* addSpriteFor(int id);
  // Forgets the sprites of blocks the model no longer has and lines _ices up with its order.
  void syncIces();
  // What the model's score change means on screen and to the platform.
  void showScore(int points, bool animate, bool passedTarget);
  // The game's finished record joins the last ones kept in the writable folder.
  void keepRecord();

  // Rules (model) and what draws them
  std::unique_ptr<GKGameRandom> _random;
  std::unique_ptr<GKGameModel> _model;
  std::unordered_map<int, GKColorIce*> _sprites;
  std::vector<GKColorIce*> _ices;
  mutable std::vector<floe::Vec2> _freeCells;
  floe::Node* _board = nullptr;
  bool _upDownToggle = true;
  // Candidates and the move
  std::vector<GKColorIce*> _candidates;
  int _chosenCandidate = 0;
  floe::Sprite* _chooseMarker = nullptr;
  floe::EventListenerTouchOneByOne* _boardListener = nullptr;
  floe::EventListenerTouchOneByOne* _candidateListener = nullptr;
  // Score
  floe::Label* _scoreLabel = nullptr;
  float _countStep = 0.f;
  float _countShown = 0.f;
  // Set by the game scene
  GKGameLayerDelegate* _delegate = nullptr;
  floe::Node* _uiLayer = nullptr;
  // Tutorial
  int _guidePage = 1;
  floe::Layer* _guideStrip = nullptr;
  floe::MenuItem* _startButton = nullptr;
  int _guideTouchX = 0;  // touch x at touch-down
  int _guideStripX = 0;  // strip x at touch-down
  // Set by GameOver(): a game ends once, and afterwards no step changes board or score.
  bool _gameEnded = false;
};
