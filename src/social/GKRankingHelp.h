#pragma once
// The ranking rules page: when the daily award is handed out and on which weekday the weekly
// award and the new ranking come (both as the platform service tells), the player's rank with
// the coins it earns per day and per week, and the next better rank with its coins (or a
// congratulation on the first place). Swallows every touch; the close button removes it.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "floe/nodes/LayerColor.h"

namespace floe {
class Label;
class Node;
class Sprite;
}  // namespace floe

class GKRankingHelp : public floe::LayerColor {
 public:
  // `myRank` is the player's place in the ranking (0: not ranked, nothing is asked).
  static GKRankingHelp* create(int myRank);
  bool init(int myRank);
  ~GKRankingHelp() override;

  void addUI();
  // Asks the service for the award of `rank` and for the next better rank; nothing for 0.
  void refreshData(int rank);
  // The award time into rule 1 and the weekday (0 Sunday .. 6 Saturday) into rules 2 and 3.
  void freshUI(int weekday, int hour, int minute);
  void freshMyDayAward(int rank, int dailyCoins, int weeklyCoins);
  void freshMyWeekAward(int targetRank, int dailyCoins, int weeklyCoins, bool isFirst);

  // The weekday's name in the current language; "" outside 0 to 6.
  static std::string weekdayName(int weekday);

  static constexpr const char* kClose = "Close";

  // The labels the answers rewrite, and the two groups of the bottom line.
  floe::Node* getPanel() const { return _panel; }
  floe::Label* getDayTime() const { return _dayTime; }
  floe::Label* getRule2() const { return _rule2; }
  floe::Label* getRule3() const { return _rule3; }
  floe::Label* getMyRankLabel() const { return _myRank; }
  floe::Label* getMyDayCoins() const { return _myDayCoins; }
  floe::Label* getMyWeekCoins() const { return _myWeekCoins; }
  floe::Label* getTargetRank() const { return _targetRank; }
  floe::Label* getTargetDayCoins() const { return _targetDayCoins; }
  floe::Label* getTargetWeekCoins() const { return _targetWeekCoins; }
  floe::Sprite* getTargetGroup() const { return _targetGroup; }
  floe::Sprite* getFirstGroup() const { return _firstGroup; }

 private:
  void onAwardAnswer(bool ok, int rank, int dailyCoins, int weeklyCoins, int weekday, int hour,
                     int minute);
  void addMyLine();
  void addTargetLine();
  // Keeps the pieces of the bottom lines from running into each other when numbers grow.
  void spaceMyLine();
  void spaceTargetLine();
  // Where the pieces of the bottom lines stand before spacing (the layout's own places).
  void rememberHomes();
  void goHome(const floe::Node* parent);

  floe::Node* _panel = nullptr;
  floe::Label* _dayTime = nullptr;
  floe::Label* _rule1 = nullptr;
  floe::Label* _rule2 = nullptr;
  floe::Label* _rule3 = nullptr;
  floe::Label* _myRank = nullptr;
  floe::Label* _myDayCoins = nullptr;
  floe::Label* _myWeekCoins = nullptr;
  floe::Node* _myDayCoin = nullptr;
  floe::Node* _myWeekCoin = nullptr;
  floe::Label* _targetRank = nullptr;
  floe::Label* _targetDayCoins = nullptr;
  floe::Label* _targetWeekCoins = nullptr;
  floe::Sprite* _targetGroup = nullptr;
  floe::Sprite* _firstGroup = nullptr;
  std::vector<std::pair<floe::Node*, float>> _homes;  // children, with their home x
};
