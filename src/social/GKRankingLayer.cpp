/*
 * Runs the ranking screen around one refresh cycle: freshRankingData asks the service,
 * onRankingAnswer sorts the answer into a weekly or a normal view, and freshDataFinish fills the
 * rows and asks for their avatars, which come back one by one as events. While _weekAwardMode is
 * set, the share offer stays hidden and the list scrolls to the player's row. The button of that
 * view clears the flag, covers the list and starts the next cycle after a delay. _rowCells and
 * _rowsByAvatar point into the list's rows and have to be rebuilt whenever the rows are resized.
 */
#include "social/GKRankingLayer.h"

#include <cstdio>
#include <utility>

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "floe/actions/Actions.h"
#include "floe/armature/Armature.h"
#include "floe/armature/ArmatureAnimation.h"
#include "floe/base/Log.h"
#include "floe/base/WeakRef.h"
#include "floe/events/EventCustom.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/ui/ListView.h"
#include "screens/GKModal.h"
#include "screens/GKPopWindows.h"
#include "screens/GKToast.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "social/GKChallengeGate.h"
#include "social/GKRankAward.h"
#include "social/GKRankingHelp.h"
#include "social/GKShareRank.h"
#include "social/GKSocialFrame.h"

namespace {
constexpr char kBtnSound[] = "SoundFiles/Eff_Btn.mp3";
constexpr char kOpenSound[] = "SoundFiles/Eff_Uiopen.mp3";
constexpr char kCoinSound[] = "SoundFiles/Eff_Coin.mp3";
constexpr char kNumberFont[] = "FontFiles/AGENCYB.TTF";
constexpr char kChineseFont[] = "FontFiles/Chinese.TTF";
constexpr char kNewOpponentsName[] = "NewOpponents";
const floe::Color4B kGrey{126, 133, 157, 255};
const floe::Color4B kDark{65, 67, 87, 255};
const floe::Color3B kPinkTint{254, 89, 147};
constexpr float kRowHeight = 120.f;
constexpr float kLoadingRowHeight = 120.f;
constexpr float kPanelWidth = social_frame::kPanelWidth;
constexpr float kPanelY = social_frame::kPanelY;
// The height of the main panel while the share panel is shown below it; freshUserRank switches
// between this and kPanelY.
constexpr float kPanelRaisedY = 636.f;
const floe::Size kListSize{518, 632};
const floe::Vec2 kListPosition{22, 19};
// The shorter list keeps its upper edge almost unmoved (137.5 + 513 = 650.5 against 19 + 632 =
// 651) and gives up the strip at the bottom to the award text and its button.
const floe::Size kAwardListSize{518, 513};
const floe::Vec2 kAwardListPosition{22, 137.5f};
constexpr int kShareTop = 10;
// Least space between the share message and its button.
constexpr float kShareGap = 4.f;
constexpr int kOverlayZ = 100;
constexpr int kWindowZ = 10;
constexpr int kNoAwardZ = 16;
constexpr int kDailyAwardZ = 18;
constexpr int kHelpZ = 20;
constexpr int kLockedWindowZ = 1002;
constexpr int kCoverZ = 105;
constexpr float kCoverSeconds = 3.f;
constexpr float kWeekScrollSeconds = 1.f;

void play(const char* sound) { GKSoundHelper::GetInstance()->playSound(sound, false); }

floe::Label* ttf(const std::string& text, const std::string& font, float size, const floe::Color4B& color) {
  floe::Label* label = floe::Label::createWithTTF(text, font, size);
  label->setTextColor(color);
  return label;
}

// A menu item showing one sprite frame (an empty item when the frame is missing).
floe::MenuItem* spriteItem(const char* frame, const floe::MenuCallback& callback) {
  floe::Sprite* sprite = floe::Sprite::createWithSpriteFrameName(frame);
  if (!sprite) {
    floe::log("GKRankingLayer: the button picture %s is not loaded", frame);
    sprite = floe::Sprite::create();
  }
  return floe::MenuItemSprite::create(sprite, static_cast<floe::Node*>(nullptr), callback);
}
}  // namespace

GKRankingLayer::GKRankingLayer() : _list(kRowHeight, kLoadingRowHeight, GKRefreshList::SettleRule::LoadingRowHeight) {}

GKRankingLayer* GKRankingLayer::create(int rowCount) { return floe::createAutoreleased<GKRankingLayer>(rowCount); }

bool GKRankingLayer::init(int rowCount) {
  if (!floe::LayerColor::initWithColor(kModalDimColor)) return false;
  if (rowCount < 0) {
    floe::log("GKRankingLayer: %d rows asked for; the list starts empty", rowCount);
    rowCount = 0;
  }
  _initialRows = rowCount;
  addUI();
  return true;
}

// The listeners call into this object, so they are dropped first, before any member they use is
// destroyed.
GKRankingLayer::~GKRankingLayer() { _listeners.clear(); }

void GKRankingLayer::addCallBackEvent() {
  // Avatar answers arrive as events and not as direct calls, so an answer that comes after the
  // screen has closed finds no listener here.
  _listeners.listen(Event_LoadAvatar, [this](floe::EventCustom* event) { onAvatarLoaded(event); });
  _listeners.listen(Event_FreshRankData, [this](floe::EventCustom*) { onFreshRankData(); });
  swallowAllTouches(this);
  answerBackKeyWithButton(this, {"Close"});
}

// The order matters: the frame supplies the panel that the share panel and the list are placed by,
// and the refresh comes last because its answer writes to all of them.
void GKRankingLayer::addUI() {
  addCallBackEvent();
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  const social_frame::Frame frame =
      social_frame::addFrame(this, chinese ? " 排行榜 " : "Ranking", "GKRankingLayer", [this] { addHelpLayer(); });
  _panel = frame.panel;
  _menu = frame.menu;

  addShareUI();

  // Set before the first rows are made, since makeRow copies it into each row; a row made earlier
  // would keep an empty handler.
  _challengeHandler = [this](const UserSimpleInfo& user, const std::string& url) { challenge(user, url); };
  _list.build(_panel, kListSize, kListPosition, [this] { freshRankingData(); });
  _list.setSettleOverride([this] { return settleWeekView(); });
  // Puts rows up before any data is there. The answer to the refresh below resizes the list to the
  // real number.
  _list.resizeRows(_initialRows, [this](int number) { return makeRow(number); });
  collectRows();
  _list.setNoDataVisible(false);
  updateLoadSpPosY();
  updateListTopPosY();
  freshRankingData();
}

GKRankingCeil* GKRankingLayer::makeRow(int number) {
  GKRankingCeil* row = GKRankingCeil::create(number, floe::Size(kListSize.width, kRowHeight));
  if (row) row->setChallengeHandler(_challengeHandler);
  return row;
}

// Reads the rows back from the list after each resize, as pointers from before it may belong to
// rows that are gone. Items of another type are left out.
void GKRankingLayer::collectRows() {
  _rowCells.clear();
  for (floe::ui::Widget* item : _list.rows()) {
    if (auto* row = dynamic_cast<GKRankingCeil*>(item)) _rowCells.push_back(row);
  }
}

void GKRankingLayer::freshRankingData() {
  // The list decides whether a refresh may start. When it refuses, no wait layer is added and no
  // request is sent, so there is nothing to undo.
  if (!_list.beginRefresh()) return;
  GKGameHelper::GetInstance()->addWaitLayerNode(this, kOverlayZ);
  const auto alive = floe::weakRef(this);
  GKIosAndroid::GetInstance()->QBAsyncTakeAwardsAndGetRankingList(
      [this, alive](bool ok, const AwardAndRankingList& data) {
        // The request does not keep the screen alive; an answer that comes after it has closed is
        // dropped before this is used.
        if (alive.expired()) return;
        onRankingAnswer(ok, data);
      });
}

void GKRankingLayer::onRankingAnswer(bool ok, const AwardAndRankingList& data) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  helper->deleteWaitLayerNode(this);
  if (!ok) {
    floe::log("GKRankingLayer: the ranking could not be fetched; the rows keep what they show");
    // Ends the refresh on the list's side as well; the old rows remain, and so does the view that
    // was showing.
    _list.dataFailed();
    return;
  }
  // Stored before the event goes out, so that a listener reading the global ranking finds the new
  // one. It is always the current ranking, even when the rows are about to show the weekly one.
  GKGlobal::GetInstance()->setRankData(data.ranks);
  helper->pushEvent(Event_FreshGameTarget, nullptr);
  if (data.hasWeekly) {
    // Set before the rows are filled, because freshUserRank checks it to keep the share panel
    // hidden. addWeekAwardUI comes after the filling, as it changes the rows that are there by
    // then.
    _weekAwardMode = true;
    freshDataFinish(data.weeklyRanking);
    addWeekAwardUI(data.weeklyRes1100);
  } else {
    // Has to precede freshDataFinish, which hands the value to the player's row for its countdown.
    _remainTime = data.timeToWeekly;
    freshDataFinish(data.ranks);
  }
  if (data.hasDaily) {
    // Independent of the weekly part, so one answer can bring both. The window for no award and
    // the award itself carry the same tag, since only one of them can be open per answer.
    if (data.dailyIsZeroNoAward) {
      play(kOpenSound);
      if (GKPopWindows* window = GKPopWindows::create(WINDOWS_NO_AWARD)) addChild(window, kNoAwardZ, kDailyAwardTag);
    } else {
      play(kCoinSound);
      if (GKRankAward* award = GKRankAward::create(data.dailyRank, data.dailyRes1100))
        addChild(award, kDailyAwardZ, kDailyAwardTag);
    }
  }
}

void GKRankingLayer::freshDataFinish(const std::vector<RankUserInfo>& ranks) {
  const int myUid = GKIosAndroid::GetInstance()->QBGetMyUserDetailInfo().uid;
  _list.setNoDataVisible(ranks.empty());
  // Caps the list at kMaxRows. The entries past the cap are neither shown nor searched for the
  // player, who then counts as not found.
  const size_t shown = std::min(ranks.size(), kMaxRows);
  if (shown < ranks.size()) {
    floe::log("GKRankingLayer: the ranking holds %zu rows; the first %zu are shown", ranks.size(),
              shown);
  }
  _list.resizeRows(static_cast<int>(shown), [this](int number) { return makeRow(number); });
  collectRows();
  // The lists hold pointers to rows of the previous filling. Clearing them also means that a late
  // avatar is shown only if its address occurs in the new ranking too.
  _rowsByAvatar.clear();
  bool meFound = false;
  // A row that could not be made is missing from _rowCells, so the loop ends at the shorter of the
  // two lengths.
  const size_t count = std::min(shown, _rowCells.size());
  for (size_t i = 0; i < count; ++i) {
    GKRankingCeil* row = _rowCells[i];
    const RankUserInfo& entry = ranks[i];
    row->updateUserUid(entry.uid);
    // Uid 0 is nobody's: without a known account no row is the player's.
    if (myUid != 0 && entry.uid == myUid && !meFound) {
      // Only the first entry with the account's uid counts as the player's; a second one would be
      // written as an ordinary row.
      meFound = true;
      row->setRemainTime(_remainTime);
      row->updateNickName(entry.name, true);
      _myScore = entry.score;
      _myNickname = entry.name;
      _myUid = entry.uid;
      GKGlobal::GetInstance()->setUserUrl(entry.avatar);
      freshUserRank(entry.rank);
    } else {
      row->updateNickName(entry.name, false);
    }
    row->setStrUrl(entry.avatar);
    // Comes before the avatar request: it puts the default picture back and would wipe a
    // downloaded one.
    row->updateScore(entry.score);
    row->updateGuestInfo(entry.guest);
    if (entry.avatar.empty()) continue;  // nothing to download: the default avatar stays
    // One request per address, whatever the number of rows showing it.
    std::vector<GKRankingCeil*>& sharing = _rowsByAvatar[entry.avatar];
    // With three rows on one address, the first joins and sends the request while the second and
    // third only join. The single answer then serves all three.
    sharing.push_back(row);
    if (sharing.size() > 1) continue;
    _list.avatarRequested();
    // The callback captures nothing and only turns the answer into an event, so it needs no check
    // whether the screen still exists. The three keys are the ones onAvatarLoaded reads.
    GKIosAndroid::GetInstance()->QBAsyncLoadURLImage(
        entry.avatar, [](bool loaded, const std::string& path, const std::string& address) {
          floe::ValueMap answer;
          answer["Result"] = floe::Value(loaded);
          answer["Path"] = floe::Value(path);
          answer["sourceURL"] = floe::Value(address);
          GKGameHelper::GetInstance()->pushEvent(Event_LoadAvatar, GKRefValue<floe::Value>::create(floe::Value(answer)));
        });
  }
  // A ranking without the player (a guest, another week's list) shows no share offer for an
  // earlier place.
  if (!meFound) freshUserRank(0);
  // Follows the loop, so that the avatar requests of this ranking have been reported to the list
  // first.
  _list.dataFilled();
  // Placed after freshUserRank has run, because the help page is made with _myRank and asks the
  // service nothing for rank 0.
  if (GKGlobal::GetInstance()->firstShowRankHelp()) addHelpLayer();
}

// Every path through here ends in avatarAnswered, whether the answer is malformed, failed or no
// longer wanted, so that each avatarRequested gets its counterpart.
void GKRankingLayer::onAvatarLoaded(floe::EventCustom* event) {
  auto* holder = event ? static_cast<GKRefValue<floe::Value>*>(event->getUserData()) : nullptr;
  const floe::Value value = holder ? holder->getRefValue() : floe::Value();
  if (value.getType() != floe::Value::Type::MAP) {
    floe::log("GKRankingLayer: an avatar answer without its value map; counted, nothing shown");
  } else {
    const floe::ValueMap& answer = value.asValueMap();
    // Yields an empty value for a missing key; the map is const, so operator[] could not be used
    // here.
    auto field = [&answer](const char* key) {
      auto it = answer.find(key);
      return it == answer.end() ? floe::Value() : it->second;
    };
    if (field("Result").asBool()) {
      const std::string path = field("Path").asString();
      const std::string url = field("sourceURL").asString();
      // An address that no current row shows, for example one from an earlier ranking, is simply
      // not found and changes nothing.
      auto rows = _rowsByAvatar.find(url);
      if (!url.empty() && rows != _rowsByAvatar.end() && !rows->second.empty()) {
        // Decoded once, for the first row; the others show the same texture.
        GKRankingCeil* first = rows->second.front();
        first->updateAvatar(path);
        for (size_t i = 1; i < rows->second.size(); ++i) rows->second[i]->shareAvatar(first, path);
      }
    }
  }
  _list.avatarAnswered();
}

void GKRankingLayer::onFreshRankData() {
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  platform->QBHideUserCenter();
  if (platform->QBIsRankingOpened()) {
    // Drops the loading state of an earlier refresh before freshRankingData asks the list whether
    // a new one may begin.
    _list.clearLoading();
    freshRankingData();
  } else {
    // The parent may hold the last reference, so nothing may touch this object after the call.
    removeFromParent();
  }
}

// Switches the share offer on or off and records the rank for the help page, the share picture and
// the weekly scrolling.
void GKRankingLayer::freshUserRank(int rank) {
  // Back to the state without an offer first, so that falling from place 10 to 11 lowers the panel
  // and hides the message with no branch of its own.
  _panel->setPositionY(kPanelY);
  _sharePanel->setVisible(false);
  // Rank 0 means "not ranked": nothing to share.
  if (!_weekAwardMode && rank >= 1 && rank <= kShareTop) {
    char number[16];
    std::snprintf(number, sizeof number, "%d", rank);
    if (GKGameHelper::GetInstance()->isChineseLanguage()) {
      auto* count = _sharePanel->getChildByName<floe::Label*>("RankMsg2");
      auto* tail = _sharePanel->getChildByName<floe::Label*>("RankMsg3");
      if (count && tail) {
        count->setString(number);
        // The closing word is placed by its middle, hence half its width. With the number starting
        // at 240 and 20 wide and the word 40 wide, the middle lands at 240 + 20 + 3 + 20 = 283.
        tail->setPositionX(count->getPositionX() + count->getContentSize().width + 3 +
                           tail->getContentSize().width / 2);
      }
    } else if (auto* message = _sharePanel->getChildByName<floe::Label*>("RankMsg")) {
      char text[64];
      std::snprintf(text, sizeof text, "You're No. %d in the ranking", rank);
      message->setString(text);
      // A two-digit place would run under the button: the message shrinks to end before it.
      message->setScale(1.f);
      // Relies on the names "ShareMenu" and "Share" given in addShareUI; renaming one there means
      // changing it here.
      const floe::Node* button = _sharePanel->getChildByName("ShareMenu")->getChildByName("Share");
      // The space from the start of the message to the button's left edge less the gap. For a
      // button 200 wide at 438 and a message starting at 43 it is 438 - 100 - 4 - 43 = 291, so a
      // message 300 wide is scaled to 0.97.
      const float room = button->getPositionX() - button->getContentSize().width / 2 - kShareGap - message->getPositionX();
      const float width = message->getContentSize().width;
      if (room > 0 && width > room) message->setScale(room / width);
    }
    _panel->setPositionY(kPanelRaisedY);
    _sharePanel->setVisible(true);
  }
  // Recorded in the weekly view too, where settleWeekView needs it although no offer is shown.
  _myRank = rank;
}

void GKRankingLayer::addHelpLayer() {
  if (GKRankingHelp* help = GKRankingHelp::create(_myRank)) addChild(help, kHelpZ, kHelpTag);
}

// The conditions are tested in turn and the first that fails decides what the player sees: a
// running refresh is only logged, while a missing login and a guest opponent each open their own
// window.
void GKRankingLayer::challenge(const UserSimpleInfo& user, const std::string& avatarUrl) {
  if (_list.isLoading()) {
    floe::log("GKRankingLayer: 正在刷新中....");
    return;
  }
  if (!GKGlobal::GetInstance()->getAcountIn()) {
    play(kOpenSound);
    if (GKPopWindows* window = GKPopWindows::create(WINDOWS_LOGIN_TO_QB)) addChild(window, kWindowZ);
    return;
  }
  if (user.guest) {
    play(kOpenSound);
    if (GKPopWindows* window = GKPopWindows::create(WINDOWS_CHALLENGE_GUEST)) addChild(window, kWindowZ);
    return;
  }
  play(kOpenSound);
  ChallengeGateOptions options;
  options.lockedWindowZ = kLockedWindowZ;
  options.vsLayerZ = kWindowZ;
  options.vsLayerName = nullptr;
  options.vsLayerTag = kVSLayerTag;
  options.waitZ = kOverlayZ;
  openChallengeScreen(this, user.uid, user.nickname, avatarUrl, options);
}

void GKRankingLayer::addWeekAwardUI(int coins) {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  const std::string font = helper->getLanguageFont();
  _menu->setVisible(false);
  // Pairs with the setFrame call in afterShowWeekAward, which restores the full size; the third
  // argument is the opposite there as well.
  _list.setFrame(kAwardListSize, kAwardListPosition, false);
  const int myUid = GKGlobal::GetInstance()->getMyUserID();
  for (GKRankingCeil* row : _rowCells) row->onChangeToAward(coins, row->getUserUid() == myUid);

  // A second weekly answer replaces the view's parts rather than stacking them.
  for (const char* name : {"AwardLine", "AwardLabel", "AwardMenu", "ButtonNew"}) _panel->removeChildByName(name);
  if (floe::Sprite* line = floe::Sprite::createWithSpriteFrameName("Rank_AwardLine.png")) {
    line->setPosition(281, 121);
    _panel->addChild(line, 0, "AwardLine");
  }
  floe::Label* text = ttf(helper->getPlistString("Rank_WeekAward"), font, chinese ? 23 : 26, kGrey);
  text->setAlignment(floe::TextHAlignment::LEFT);
  text->setAnchorPoint(floe::Vec2(0, 0.5f));
  text->setLineSpacing(5);
  text->setPosition(47, chinese ? 59 : 61);
  _panel->addChild(text, 0, "AwardLabel");

  floe::Menu* menu = floe::Menu::create();
  menu->setPosition(0, 0);
  floe::MenuItem* item = spriteItem("Ranking_BtnBase_Long.png", [this](floe::Ref*) {
    GKGameHelper* h = GKGameHelper::GetInstance();
    h->addNoTouchLayer(this, kOverlayZ);
    h->deleteNoTouchLayer(this);
    play(kBtnSound);
    // Cleared before the normal view is restored, so that the next ranking is settled by the list
    // itself and may show the share offer again.
    _weekAwardMode = false;
    afterShowWeekAward();
  });
  item->setColor(kPinkTint);
  item->setPosition(433, 61);
  menu->addChild(item, 0, "NewRank");
  _panel->addChild(menu, 0, "AwardMenu");
  floe::Label* caption = ttf(helper->getPlistString("Rank_NewRank"), font, chinese ? 24 : 30,
                             floe::Color4B(255, 255, 255, 255));
  caption->setAlignment(floe::TextHAlignment::CENTER);
  caption->setLineSpacing(-10);
  caption->setPosition(433, chinese ? 60 : 63);
  _panel->addChild(caption, 1, "ButtonNew");
  updateListTopPosY();
}

// Installed as the list's settle override. False leaves the settling to the list; true says it has
// been done here.
bool GKRankingLayer::settleWeekView() {
  if (!_weekAwardMode) return false;
  _list.endAtTop();
  floe::ui::ListView* list = _list.getListView();
  const int rowCount = _list.getRowCount();
  // Rows under the player's, with the rank taken as the position in the list. For 20 rows and rank
  // 8 this is 12.
  const int below = rowCount - _myRank;
  // Places 1 and 2 are already in view at the top, where endAtTop has left the list. A rank of 0
  // also stays there.
  if (below > 3 && _myRank < 3) return true;
  if (below > 3) {
    // The player's row becomes the second visible row.
    const float listHeight = list->getContentSize().height;
    // The inner container's y at which one row stays visible above the player's. For a height of
    // 513, 20 rows and rank 8: 513 - 240 - 1440 = -1167.
    const float target = listHeight - 2 * kRowHeight - below * kRowHeight;
    const float top = listHeight - list->getInnerContainerSize().height;  // y showing the first row
    // Turns that position into the share of the way from top to bottom. With an inner height of
    // 2400 the top is at -1887, so (-1167 + 1887) / 1887 gives about 38 percent: 720, or six rows,
    // scrolled past. The test avoids dividing by zero when the content just fits.
    const float percent = top < 0 ? 100.f * (target - top) / -top : 0.f;
    list->scrollToPercentVertical(percent, kWeekScrollSeconds, false);
  } else {
    // With at most three rows below the player's, the end of the list brings that row into view.
    list->scrollToBottom(kWeekScrollSeconds, false);
  }
  return true;
}

// Undoes addWeekAwardUI piece by piece, then hides the old rows under a cover until the next
// ranking is asked for.
void GKRankingLayer::afterShowWeekAward() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  _menu->setVisible(true);
  _list.setFrame(kListSize, kListPosition, true);
  for (GKRankingCeil* row : _rowCells) row->onChangeToNormal();
  for (const char* name : {"AwardLine", "AwardLabel", "AwardMenu", "ButtonNew"}) _panel->removeChildByName(name);

  // A cover left from an earlier call is removed first, so that the name belongs to one node when
  // the timer looks it up.
  _panel->removeChildByName(kNewOpponentsName);
  floe::LayerColor* cover = floe::LayerColor::create(floe::Color4B(255, 255, 255, 255), 518, 630);
  cover->setPosition(22, 19);
  _panel->addChild(cover, kCoverZ, kNewOpponentsName);
  if (floe::armature::Armature* arm = floe::armature::Armature::create("loading")) {
    arm->setScale(0.7f);
    arm->setPosition(259, 397);
    cover->addChild(arm, 0, "Loading");
    arm->getAnimation()->playWithIndex(0, -1, 1);
  } else {
    floe::log("GKRankingLayer: the animation \"loading\" is not loaded; the cover shows its text only");
  }
  floe::Label* text = ttf(chinese ? "新对手获取中..." : "Find New Opponents...", helper->getLanguageFont(),
                          chinese ? 30 : 36, kDark);
  text->setPosition(259, chinese ? 300 : 301);
  cover->addChild(text, 0, "Text");
  // The service handed the weekly award out with the last answer: this one brings the new week.
  scheduleOnce(
      [this](float) {
        // The request goes out before the cover is lifted, so its wait layer is asked for while
        // the old rows are still hidden.
        freshRankingData();
        _panel->removeChildByName(kNewOpponentsName);
      },
      kCoverSeconds, "GKRankingLayer.newOpponents");
}

void GKRankingLayer::addShareUI() {
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  _sharePanel = floe::Scale9Sprite::createWithSpriteFrameName("Ranking_BGBase.png");
  // An empty panel stands in for a missing picture, so freshUserRank can use _sharePanel without a
  // null check.
  if (!_sharePanel) _sharePanel = floe::Scale9Sprite::create();
  const floe::Size size(kPanelWidth, 108);
  _sharePanel->setContentSize(size);
  _sharePanel->setPosition(_panel->getPositionX(), 216);
  _sharePanel->setVisible(false);
  addChild(_sharePanel, 1, "SharePanel");
  if (floe::Sprite* line = floe::Sprite::createWithSpriteFrameName("Rank_AwardLine.png")) {
    line->setPosition(281, size.height - line->getContentSize().height / 2);
    _sharePanel->addChild(line);
  }
  if (chinese) {
    // The Chinese sentence consists of three labels because the number has its own font; the
    // English one fits into a single label. freshUserRank finds them by name and fills in the
    // place.
    floe::Label* head = ttf("已获得排行榜第", kChineseFont, 28, kGrey);
    head->setAnchorPoint(floe::Vec2(0, 0.5f));
    head->setPosition(41, 50);
    _sharePanel->addChild(head, 0, "RankMsg1");
    // Empty until a rank is known. It is anchored at its left edge, so it grows to the right, and
    // freshUserRank then moves the closing word after it.
    floe::Label* count = ttf("", kNumberFont, 28, kGrey);
    count->setAnchorPoint(floe::Vec2(0, 0.5f));
    count->setPosition(head->getPositionX() + head->getContentSize().width + 3, 52);
    _sharePanel->addChild(count, 0, "RankMsg2");
    floe::Label* tail = ttf("名！", kChineseFont, 28, kGrey);
    tail->setPosition(count->getPositionX() + 3 + tail->getContentSize().width / 2, 50);
    _sharePanel->addChild(tail, 0, "RankMsg3");
  } else {
    floe::Label* message = ttf("", kNumberFont, 32, kGrey);
    message->setAnchorPoint(floe::Vec2(0, 0.5f));
    message->setPosition(43, 53);
    _sharePanel->addChild(message, 0, "RankMsg");
  }
  floe::Menu* menu = floe::Menu::create();
  menu->setPosition(0, 0);
  floe::MenuItem* item = spriteItem("Ranking_BtnBase_Long.png", [this](floe::Ref*) {
    play(kBtnSound);
    shareMyRank();
  });
  item->setColor(kPinkTint);
  item->setPosition(438, 53);
  menu->addChild(item, 0, "Share");
  _sharePanel->addChild(menu, 0, "ShareMenu");
  floe::Label* caption = ttf(chinese ? "告诉朋友" : "Tell friends", helper->getLanguageFont(),
                             chinese ? 28 : 32, floe::Color4B(255, 255, 255, 255));
  caption->setLineSpacing(-2);
  caption->setPosition(438, chinese ? 51 : 53);
  _sharePanel->addChild(caption, 1, "ShareText");
}

void GKRankingLayer::shareMyRank() {
  std::vector<floe::Texture2D*> textures;
  textures.reserve(_rowCells.size());
  // One entry per row in list order.
  for (GKRankingCeil* row : _rowCells) textures.push_back(row->getAvatarTexture());
  GKShareRank* picture = GKShareRank::create(_myRank, textures);
  if (!picture) {
    floe::log("GKRankingLayer: the share picture cannot be made");
    return;
  }
  // Neither callback refers to this screen, so saving and sharing can finish after it has closed.
  GKGameHelper::GetInstance()->saveLayerAsImage(picture, [](const std::string& path) {
    GKIosAndroid::GetInstance()->QBSharePicture("default", path, [](bool ok) {
      floe::log(ok ? "GKRankingLayer: 分享成功..." : "GKRankingLayer: 分享失败...");
      toast::show(ok ? "Toast_Shared" : "Toast_ShareFailed");
    });
  });
}
