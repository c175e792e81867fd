#pragma once
// One row of the challenge mail: the opponent (avatar, name), the state of the challenge (a
// countdown while it runs, otherwise won / lost / timed out) and a button that opens it.
// A received running challenge offers "Accept"; every other shows "More". The countdown runs on
// the row itself, so a challenge whose time runs out turns into a timed-out one without a reload.
#include <functional>
#include <string>

#include "bridge/GKChallengeRecords.h"
#include "floe/base/Color.h"
#include "floe/nodes/Label.h"
#include "floe/ui/Button.h"
#include "floe/ui/Layout.h"

class GKUserInfo;

class GKMailCeil : public floe::ui::Layout {
 public:
  using RowHandler = std::function<void(ChallengeRecordInfo)>;

  // Button names and tints, for the mail and its tests.
  static constexpr const char* kButtonAccept = "Accept";
  static constexpr const char* kButtonMore = "More";
  static constexpr floe::Color3B kAcceptTint{254, 89, 147};
  static constexpr floe::Color3B kAcceptPressedTint{242, 76, 134};
  static constexpr floe::Color3B kMoreTint{66, 216, 215};
  static constexpr floe::Color3B kMorePressedTint{63, 204, 204};

  static GKMailCeil* create(const floe::Size& size);
  bool init(const floe::Size& size);
  ~GKMailCeil() override;

  void setRowHandler(RowHandler handler) { _rowHandler = std::move(handler); }

  // Shows `record` (kept as a full copy): the opponent, the state, the default avatar.
  void updataInfo(const ChallengeRecordInfo& record);
  // The button and the time / status label for a state; the stake and the manifesto are not
  // shown in a row.
  void updateState(bool isChallenger, int status, int stake, const std::string& manifesto);
  void updateUserUid(int uid);
  void updateNickName(const std::string& name);
  void updateScore(int score);
  void updateAvatar(const std::string& path);
  int getUserUid() const { return _info.target; }
  const std::string& getStrUrl() const { return _info.icon; }
  const ChallengeRecordInfo& getInfo() const { return _info; }

  void buttonCallBack(floe::Ref* sender, floe::ui::Widget::TouchEventType type);

  GKUserInfo* getUserInfo() const { return _userInfo; }
  floe::ui::Button* getButton() const { return _button; }
  floe::Label* getButtonLabel() const { return _buttonLabel; }
  floe::Label* getTimeLabel() const { return _timeLabel; }

  const char* getTypeName() const override { return "GKMailCeil"; }

 private:
  void addUI(const floe::Size& size);
  void showButton(const char* name, const floe::Color3B& tint, const char* textKey);
  void showStatus(const floe::Color4B& color, const char* textKey);
  void showCountdown();
  void startCountdown();
  void tick();
  void timeRunOut();

  ChallengeRecordInfo _info;
  RowHandler _rowHandler;
  floe::TTFConfig _statusFont;
  floe::TTFConfig _timeFont;
  GKUserInfo* _userInfo = nullptr;     // children
  floe::ui::Button* _button = nullptr;
  floe::Label* _buttonLabel = nullptr;  // child of the button
  floe::Label* _timeLabel = nullptr;
};
