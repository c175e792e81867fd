#pragma once
// One row of the ranking list: its place number (fixed for the row's life), the user (avatar,
// name, score), a challenge button for other users, and for the current user the countdown to
// the next award. In the weekly award view the row shows the award instead of the button.
#include <functional>
#include <string>

#include "floe/ui/Layout.h"

namespace floe {
class Label;
class Texture2D;
namespace ui {
class Button;
}
}  // namespace floe
class GKUserInfo;

// The user of a row, handed to the challenge handler.
struct UserSimpleInfo {
  int uid = 0;
  std::string nickname;
  int score = 0;
  bool guest = false;
};

class GKRankingCeil : public floe::ui::Layout {
 public:
  // Called when the challenge button is released: the row's user and avatar address.
  using ChallengeHandler = std::function<void(const UserSimpleInfo& user, const std::string& avatarUrl)>;

  static GKRankingCeil* create(int index, const floe::Size& size);
  bool init(int index, const floe::Size& size);
  ~GKRankingCeil() override;
  void addUI(int index, const floe::Size& size);

  void updateUserUid(int uid);
  int getUserUid() const { return _userUid; }
  void updateNickName(const std::string& name, bool isMe);
  // Also puts the default avatar back: the downloaded one follows as its answer arrives.
  void updateScore(int score);
  void updateAvatar(const std::string& path);
  // The avatar of `source`'s row on its texture (GKUserInfo::shareAvatar).
  void shareAvatar(GKRankingCeil* source, const std::string& path);
  void updateGuestInfo(bool guest);
  void setStrUrl(std::string url) { _strUrl = std::move(url); }
  const std::string& getStrUrl() const { return _strUrl; }
  void setRemainTime(int seconds);
  int getRemainTime() const { return _remainTime; }
  floe::Texture2D* getAvatarTexture();
  void setChallengeHandler(ChallengeHandler handler) { _challengeHandler = std::move(handler); }

  void updateAwardTime(bool isMe);
  void addTimeUI();
  void onChangeToAward(int coins, bool isMe);
  void onChangeToNormal();
  void buttonCallBack(floe::Ref* sender, floe::ui::Widget::TouchEventType kind);

  int getIndex() const { return _index; }
  GKUserInfo* getUserInfo() const { return _userInfo; }
  floe::ui::Button* getChallengeButton() const { return _challengeBtn; }
  // The award countdown; null when the row has none.
  floe::Label* getTimeLabel() const { return _timeLabel; }

  const char* getTypeName() const override { return "GKRankingCeil"; }

 private:
  void showRemainTime();
  void removeCountdown();
  void removeAward();

  int _index = 0;
  int _userUid = 0;
  std::string _strUrl;
  int _remainTime = 0;
  ChallengeHandler _challengeHandler;
  GKUserInfo* _userInfo = nullptr;
  floe::ui::Button* _challengeBtn = nullptr;
  floe::Label* _timeLabel = nullptr;
};
