/*
 * Runs the challenge mail, where a refresh sends two independent platform requests, for the
 * records and for suggested players. Records fill the rows and start the avatar requests, whose
 * answers return as events and are counted by _list until the refresh is over. Suggestions rebuild
 * a strip of icons, and onTouchBegan leads a tap on one back to its player by the icon's tag. A
 * tapped row opens a detail screen over the mail. Platform answers test a weak reference before
 * they touch the layer, while the avatar events stop reaching it once the destructor clears the
 * listeners.
 */
#include "social/GKMailLayer.h"

#include <algorithm>
#include <utility>

#include "audio/GKSoundHelper.h"
#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "floe/base/Log.h"
#include "floe/base/Value.h"
#include "floe/base/WeakRef.h"
#include "floe/events/EventCustom.h"
#include "floe/events/EventListenerTouchOneByOne.h"
#include "floe/events/Touch.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "floe/nodes/Label.h"
#include "floe/nodes/Scale9Sprite.h"
#include "floe/nodes/Sprite.h"
#include "floe/ui/ListView.h"
#include "screens/GKModal.h"
#include "shell/GKConstants.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"
#include "social/GKChallengeGate.h"
#include "social/GKChallengeHelp.h"
#include "social/GKChallengeNoResult.h"
#include "social/GKChallengeResult.h"
#include "social/GKSocialFrame.h"
#include "social/GKUserInfo.h"

namespace {
constexpr char kBtnSound[] = "SoundFiles/Eff_Btn.mp3";
constexpr char kOpenSound[] = "SoundFiles/Eff_Uiopen.mp3";
constexpr char kDefaultAvatar[] = "GameScene_AvatarDefault.png";
const floe::Size kListSize{518, 482};
const floe::Vec2 kListPosition{22, 169};
const floe::Color4B kTapTextColor{43, 52, 93, 255};
// The inner fill of the panel picture, and the room left between the separator and its caption.
const floe::Color4B kPanelFill{243, 245, 251, 255};
constexpr float kCaptionGap = 10.f;
// The suggestion strip, in the panel.
constexpr float kStripY = 69.f;
// Suggestions stand at x 92, 218 and 344. One more step gives 470, the x of kMoreUserPosition, so
// a fourth icon would lie on that button.
constexpr float kFirstSuggestionX = 92.f;
constexpr float kSuggestionStep = 126.f;
const floe::Vec2 kSeparatorPosition{281, 140};
const floe::Vec2 kMoreUserPosition{470, 69};
constexpr int kFrameZ = 1;

void play(const char* sound) { GKSoundHelper::GetInstance()->playSound(sound, false); }

// The payload of an avatar answer: a value map, or anything else when the poster sent none.
floe::Value avatarAnswer(floe::EventCustom* event) {
  // The user data is an untyped pointer, so the first cast relies on posters passing a Ref or
  // null; the dynamic cast then sorts out holders of another type.
  auto* holder =
      event ? dynamic_cast<GKRefValue<floe::Value>*>(static_cast<floe::Ref*>(event->getUserData())) : nullptr;
  return holder ? holder->getRefValue() : floe::Value();
}

// An absent key or a value of another type reads as false, so a malformed answer counts as a
// failed one.
bool flag(const floe::ValueMap& map, const char* key) {
  auto it = map.find(key);
  return it != map.end() && it->second.getType() == floe::Value::Type::BOOLEAN && it->second.asBool();
}

// Like flag(), this gives the empty string for an absent key or a value that is not a string.
std::string text(const floe::ValueMap& map, const char* key) {
  auto it = map.find(key);
  return it != map.end() && it->second.getType() == floe::Value::Type::STRING ? it->second.asString()
                                                                               : std::string();
}

// Asks for the picture at `address`; the answer is posted as `eventName` with the result, the
// file's path and the address. `channel` rows also carry "CommandUser": false.
void requestAvatar(const std::string& address, const char* eventName, bool channel) {
  // The answer may come long after this call returns, so the callback keeps its own copy of the
  // name.
  const std::string name = eventName;
  GKIosAndroid::GetInstance()->QBAsyncLoadURLImage(
      address, [name, channel](bool ok, const std::string& path, const std::string& url) {
        floe::ValueMap map;
        if (channel) map["CommandUser"] = floe::Value(false);
        map["Result"] = floe::Value(ok);
        map["Path"] = floe::Value(path);
        map["sourceURL"] = floe::Value(url);
        // The result is posted as an event and the callback holds no pointer to the mail, so an
        // answer that comes after the mail has closed finds no listener of it.
        GKGameHelper::GetInstance()->pushEvent(name, GKRefValue<floe::Value>::create(floe::Value(std::move(map))));
      });
}
}  // namespace

GKMailLayer* GKMailLayer::create() { return floe::createAutoreleased<GKMailLayer>(); }

bool GKMailLayer::init() {
  if (!floe::LayerColor::initWithColor(kModalDimColor)) return false;
  // This is set before addUI, which starts the first refresh: the rows made for its answer are
  // given this handler.
  _rowHandler = [this](ChallengeRecordInfo record) { addAcceptLayer(std::move(record)); };
  addUI();
  return true;
}

GKMailLayer::~GKMailLayer() { _listeners.clear(); }

void GKMailLayer::addEventLis() {
  _listeners.listen(Event_LoadChannelAvatar, [this](floe::EventCustom* event) { onChannelAvatar(event); });
  _listeners.listen(Event_RecomandUserAvatar, [this](floe::EventCustom* event) { onRecommendAvatar(event); });
  _listeners.listen(Event_FreshMailData, [this](floe::EventCustom*) {
    // Both phases count as running: waiting for the records, and waiting for the avatars of the
    // rows.
    if (_list.isLoading() || _list.isAvatarsLoading()) {
      floe::log("GKMailLayer: asked to reload while a refresh runs; the running one stands");
      return;
    }
    freshRankingData();
  });
  floe::EventListenerTouchOneByOne* touches = swallowAllTouches(this);
  answerBackKeyWithButton(this, {"Close"});
  // This is assigned after swallowAllTouches, which supplies the listener. The method returns true
  // on each of its paths, so the touch is claimed whether or not it hit an icon.
  touches->onTouchBegan = [this](floe::Touch* touch, floe::Event*) { return onTouchBegan(touch); };
}

void GKMailLayer::addUI() {
  // The order matters: the list is built into the panel that addFrame creates, and the refresh at
  // the end needs the list.
  addEventLis();
  addFrame();
  _list.build(_panel, kListSize, kListPosition, [this] { freshRankingData(); });
  // The empty notice stands until records arrive; freshDataFinish hides it when there is at least
  // one.
  _list.setNoDataVisible(true);
  updateLoadSpPosY();
  updateListTopPosY();
  freshRankingData();
  if (GKGlobal::GetInstance()->firstsShowChallengeHelp()) addHelpLayer();
}

void GKMailLayer::addFrame() {
  const bool chinese = GKGameHelper::GetInstance()->isChineseLanguage();
  const social_frame::Frame frame =
      social_frame::addFrame(this, chinese ? "挑战邮件" : "Mail", "GKMailLayer", [this] { addHelpLayer(); });
  _panel = frame.panel;
  _menu = frame.menu;
}

void GKMailLayer::addHelpLayer() {
  if (GKChallengeHelp* help = GKChallengeHelp::create()) {
    addChild(help, kOpenedZ, kHelpTag);
  } else {
    floe::log("GKMailLayer: the challenge rules cannot be made");
  }
}

void GKMailLayer::freshRankingData() {
  // When the list refuses to begin, neither an overlay nor a request is started, so no answer is
  // left without its partner.
  if (!_list.beginRefresh()) return;
  GKGameHelper* helper = GKGameHelper::GetInstance();
  GKIosAndroid* platform = GKIosAndroid::GetInstance();
  const auto alive = floe::weakRef(this);
  // The overlay is asked for once per request and taken off once per answer, in onRecordsAnswer
  // and onSuggestionsAnswer. Both handlers do that before looking at `ok`, so a failure does not
  // leave it up.
  helper->addWaitLayerNode(this, kWaitZ);
  platform->QBAsyncGetChallengeRecordList([this, alive](bool ok, const std::vector<ChallengeRecordInfo>& records) {
    if (alive.expired()) {
      floe::log("GKMailLayer: the challenge records came after the mail had closed");
      return;
    }
    onRecordsAnswer(ok, records);
  });
  helper->addWaitLayerNode(this, kWaitZ);
  platform->QBAsyncGetRecommendedTargets([this, alive](bool ok, const std::vector<RecommendedTargetInfo>& targets) {
    if (alive.expired()) {
      floe::log("GKMailLayer: the suggested players came after the mail had closed");
      return;
    }
    onSuggestionsAnswer(ok, targets);
  });
}

void GKMailLayer::onRecordsAnswer(bool ok, const std::vector<ChallengeRecordInfo>& records) {
  GKGameHelper::GetInstance()->deleteWaitLayerNode(this);
  if (!ok) {
    floe::log("GKMailLayer: the challenge records could not be read; the rows keep what they showed");
    // The list has to be told of the failure too, since beginRefresh has already marked a refresh
    // as begun.
    _list.dataFailed();
    return;
  }
  freshDataFinish(records);
  clearLocalResultData(records);
}

// Suggestions play no part in the list's refresh: neither their success nor their failure is
// reported to _list.
void GKMailLayer::onSuggestionsAnswer(bool ok, const std::vector<RecommendedTargetInfo>& targets) {
  GKGameHelper::GetInstance()->deleteWaitLayerNode(this);
  if (!ok) {
    floe::log("GKMailLayer: the suggested players could not be read; the strip keeps what it showed");
    return;
  }
  // The players are kept because onTouchBegan looks them up later by index. They must be stored
  // before the strip is rebuilt, since its tags are indexes into this vector.
  _recommendedTargets = targets;
  addRecommendUserUI();
}

void GKMailLayer::freshDataFinish(const std::vector<ChallengeRecordInfo>& records) {
  _list.setNoDataVisible(records.empty());
  const float width = _list.getListView() ? _list.getListView()->getContentSize().width : kListSize.width;
  const float height = _list.getRowHeight();
  const size_t shown = std::min(records.size(), kMaxRows);
  if (shown < records.size()) {
    floe::log("GKMailLayer: the mail holds %zu challenges; the first %zu are shown", records.size(),
              shown);
  }
  // The factory may return null when a row cannot be made, so the list can end up with fewer rows
  // than asked for.
  _list.resizeRows(static_cast<int>(shown), [this, width, height](int) -> floe::ui::Widget* {
    GKMailCeil* row = GKMailCeil::create(floe::Size(width, height));
    if (row) row->setRowHandler(_rowHandler);
    return row;
  });
  const std::vector<GKMailCeil*> rows = getRows();
  // Bounds both indexes of the loop below: with 10 records to show but only 8 rows made, 8 are
  // filled.
  const size_t filled = std::min(rows.size(), shown);
  // The map holds bare row pointers from the previous fill, so it is emptied before new ones go
  // in. A late answer for an address that is no longer listed then finds no rows.
  _rowsByAvatar.clear();
  for (size_t k = 0; k < filled; ++k) {
    rows[k]->updataInfo(records[k]);
    // One request per address, whatever the number of rows showing it.
    std::vector<GKMailCeil*>& sharing = _rowsByAvatar[records[k].icon];
    sharing.push_back(rows[k]);
    // With the addresses A, B, A the third row only joins the first one's entry: two requests go
    // out, and the answer for A serves both rows.
    if (sharing.size() > 1) continue;
    // The request is counted before it is sent, so even an answer that came at once would already
    // be expected.
    _list.avatarRequested();
    requestAvatar(records[k].icon, Event_LoadChannelAvatar, true);
  }
  // By now the number of avatar requests is final; for an empty list it is zero and no avatar
  // answer will follow.
  _list.dataFilled();
}

void GKMailLayer::freshAvatarFinish(bool ok) { _list.finishRefresh(ok); }

void GKMailLayer::onChannelAvatar(floe::EventCustom* event) {
  const floe::Value answer = avatarAnswer(event);
  if (answer.getType() == floe::Value::Type::MAP) {
    const floe::ValueMap& map = answer.asValueMap();
    const std::string url = text(map, "sourceURL");
    // A failed download or an answer without its address leaves the rows as they are.
    if (flag(map, "Result") && !url.empty()) loadMailIcon(text(map, "Path"), url);
  } else {
    floe::log("GKMailLayer: a row avatar answer without its value map");
  }
  // Every answer, a failed or malformed one too, counts towards the end of the refresh.
  _list.avatarAnswered();
}

void GKMailLayer::loadMailIcon(std::string path, std::string url) {
  auto rows = _rowsByAvatar.find(url);
  if (rows == _rowsByAvatar.end() || rows->second.empty()) return;
  // Decoded once, for the first row; the others show the same texture.
  GKMailCeil* first = rows->second.front();
  // This must come before the loop, because the other rows take the picture from this row's user
  // info.
  first->updateAvatar(path);
  for (size_t i = 1; i < rows->second.size(); ++i) {
    if (GKUserInfo* info = rows->second[i]->getUserInfo())
      info->shareAvatar(first->getUserInfo(), path);
  }
}

// The rows come in list order, which is what pairs row k with record k. The pointers are borrowed
// and hold only until the list's rows change.
std::vector<GKMailCeil*> GKMailLayer::getRows() const {
  std::vector<GKMailCeil*> rows;
  for (floe::ui::Widget* item : _list.rows()) {
    if (auto* row = dynamic_cast<GKMailCeil*>(item)) rows.push_back(row);
  }
  return rows;
}

// Works on the whole answer and not just the rows shown, so a challenge beyond kMaxRows still
// counts as present.
void GKMailLayer::clearLocalResultData(const std::vector<ChallengeRecordInfo>& records) {
  std::vector<int> ids;
  ids.reserve(records.size());
  for (const ChallengeRecordInfo& record : records) ids.push_back(record.challengeId);
  // An empty list may be a passing fault of the service: what was looked at stays remembered.
  if (ids.empty()) return;
  GKGlobal::GetInstance()->clearResultLocalData(ids);
}

void GKMailLayer::addAcceptLayer(ChallengeRecordInfo record) {
  play(kOpenSound);
  floe::Node* layer = nullptr;
  // Only 1 and 2 are decided outcomes; any other status goes to the screen that handles running
  // and timed-out challenges.
  if (record.status == 1 || record.status == 2) {
    layer = GKChallengeResult::create(record);
  } else {
    layer = GKChallengeNoResult::create(record);
  }
  if (!layer) {
    floe::log("GKMailLayer: challenge %d cannot be shown in detail", record.challengeId);
    return;
  }
  addChild(layer, kOpenedZ, kChallengeTag);
}

void GKMailLayer::publishChallenge(int uid, std::string nickname, std::string avatarUrl) {
  openChallengeScreen(this, uid, nickname, avatarUrl);
}

// Has two parts: the separator, caption, frames and menu are made once, while the icons are thrown
// away and made again for each answer.
void GKMailLayer::addRecommendUserUI() {
  if (!_panel) return;
  GKGameHelper* helper = GKGameHelper::GetInstance();
  const bool chinese = helper->isChineseLanguage();
  if (!_recommendUIBuilt) {
    // Set before anything is built, so a missing picture is not tried again at each refresh, and
    // the parts that did succeed are not added twice.
    _recommendUIBuilt = true;
    if (floe::Sprite* line = floe::Sprite::createWithSpriteFrameName("GameScene_CLine.png")) {
      line->setPosition(kSeparatorPosition);
      _panel->addChild(line, 0, "CLine");
    } else {
      floe::log("GKMailLayer: no picture GameScene_CLine.png");
    }
    floe::Label* tap = floe::Label::createWithTTF(helper->getPlistString("Challenge_TapC"), helper->getLanguageFont(),
                                                  chinese ? 20.f : 23.f);
    tap->setTextColor(kTapTextColor);
    tap->setPosition(kSeparatorPosition.x, chinese ? 138.f : 141.f);
    // The caption sits on the separator: a strip of the panel's own fill keeps the line from
    // striking through it.
    const floe::Size t = tap->getContentSize();
    // A caption 100 wide gets a strip of 120. Centred at 281, the strip starts at 281 - 50 - 10 =
    // 221 and ends at 341, ten units beyond the text on either side.
    floe::LayerColor* gap = floe::LayerColor::create(kPanelFill, t.width + 2 * kCaptionGap, t.height);
    gap->setPosition(tap->getPositionX() - t.width * 0.5f - kCaptionGap, tap->getPositionY() - t.height * 0.5f);
    // Line, strip and caption share order 0 and so are drawn in the order they are added: the
    // strip has to come after the line and before the caption.
    _panel->addChild(gap, 0, "TapCGap");
    _panel->addChild(tap, 0, "TapC");
    for (size_t i = 0; i < kMaxSuggestions; ++i) {
      floe::Sprite* frame = floe::Sprite::createWithSpriteFrameName("GameScene_AvatarBg.png");
      if (!frame) {
        floe::log("GKMailLayer: no picture GameScene_AvatarBg.png");
        // The remaining frames use the same picture, so there is no point in trying them.
        break;
      }
      frame->setPosition(kFirstSuggestionX + kSuggestionStep * static_cast<float>(i), kStripY);
      // The frames lie at order 1, over the avatars, which are added later without an order of
      // their own. A frame therefore covers its avatar's edge even after the avatar is replaced.
      _panel->addChild(frame, kFrameZ);
    }
    _recommendMenu = floe::Menu::create();
    // With the menu at the origin, its items can be placed in the panel's own coordinates.
    _recommendMenu->setPosition(0, 0);
    _panel->addChild(_recommendMenu, kFrameZ, "RecommendMenu");
    floe::MenuItemImage* more = floe::MenuItemImage::createWithSpriteFrameName(
        "GameScene_MoreUser.png", "GameScene_MoreUser_click.png", [this](floe::Ref*) {
          play(kOpenSound);
          GKIosAndroid::GetInstance()->QBShowLBSLayer(2);
          // This stays the last step, since it may destroy the layer whose `this` the callback
          // holds.
          removeFromParent();
        });
    if (more) {
      more->setName("MoreUser");
      more->setPosition(kMoreUserPosition);
      floe::Label* caption = floe::Label::createWithTTF(helper->getPlistString("Mail_MoreUser"),
                                                        helper->getLanguageFont(), chinese ? 25.f : 28.f);
      const floe::Size s = more->getContentSize();
      caption->setPosition(s.width * 0.5f, s.height * 0.5f);
      more->addChild(caption, 1, "Caption");
      _recommendMenu->addChild(more);
    } else {
      floe::log("GKMailLayer: no picture GameScene_MoreUser.png; the player search cannot be opened");
    }
  }

  // The vector holds bare pointers, so the icons leave the panel and the vector together;
  // otherwise a tap could reach an icon that is gone.
  for (floe::Sprite* icon : _recommendIcons) icon->removeFromParent();
  _recommendIcons.clear();

  const size_t shown = std::min(_recommendedTargets.size(), kMaxSuggestions);
  for (size_t i = 0; i < shown; ++i) {
    const RecommendedTargetInfo& target = _recommendedTargets[i];
    floe::Sprite* avatar = floe::Sprite::createWithSpriteFrameName(kDefaultAvatar);
    if (!avatar) {
      floe::log("GKMailLayer: no picture %s; an empty avatar stands in", kDefaultAvatar);
      avatar = floe::Sprite::create();
      avatar->setContentSize(floe::Size(kSuggestionSide, kSuggestionSide));
    }
    // The name and the tag link the icon to its player: loadCommandUserIcon finds it by the
    // address in its name, and onTouchBegan finds the player by the index in its tag.
    avatar->setName(target.avatar);
    avatar->setTag(static_cast<int>(i));
    avatar->setPosition(kFirstSuggestionX + kSuggestionStep * static_cast<float>(i), kStripY);
    _panel->addChild(avatar);
    _recommendIcons.push_back(avatar);
    // Unlike the rows, each icon sends its own request even when two players share an address,
    // because each answer replaces just one icon.
    requestAvatar(target.avatar, Event_RecomandUserAvatar, false);
  }
}

void GKMailLayer::onRecommendAvatar(floe::EventCustom* event) {
  const floe::Value answer = avatarAnswer(event);
  if (answer.getType() != floe::Value::Type::MAP) {
    floe::log("GKMailLayer: a suggested player's avatar answer without its value map; ignored");
    // No count is kept for these answers, so a malformed one can simply be dropped.
    return;
  }
  const floe::ValueMap& map = answer.asValueMap();
  const std::string url = text(map, "sourceURL");
  if (!flag(map, "Result") || url.empty()) return;
  loadCommandUserIcon(text(map, "Path"), url);
}

void GKMailLayer::loadCommandUserIcon(std::string path, std::string url) {
  if (!_panel) return;
  // Takes the first icon with this address. For icons A1, B, A2, where A1 and A2 share an address,
  // the first answer replaces A1 and appends the new icon, giving B, A2, A1; the second answer
  // then finds A2. Appending at the end is what lets both get their picture.
  auto it = std::find_if(_recommendIcons.begin(), _recommendIcons.end(),
                         [&url](const floe::Sprite* icon) { return icon->getName() == url; });
  if (it == _recommendIcons.end()) return;
  floe::Sprite* old = *it;
  // Only the vector's entry goes here; the panel still holds the old icon, so its place, tag and
  // name can be read until it is removed at the end.
  _recommendIcons.erase(it);
  floe::Sprite* icon = GKGameHelper::GetInstance()->getUserIcon(path);
  const floe::Size s = icon->getContentSize();
  if (s.width > 0 && s.height > 0) icon->setScale(kSuggestionSide / s.width, kSuggestionSide / s.height);
  icon->setPosition(old->getPosition());
  // The vector's order changes with each replacement, so the tag, and not the position in the
  // vector, must go on naming the player.
  icon->setTag(old->getTag());
  icon->setName(old->getName());
  _panel->addChild(icon, old->getLocalZOrder());
  _recommendIcons.push_back(icon);
  old->removeFromParent();
}

bool GKMailLayer::onTouchBegan(floe::Touch* touch) {
  if (!touch || !_panel) return true;
  // The icons' boxes are in the panel's coordinates, so the touch has to be converted into them
  // first.
  const floe::Vec2 point = _panel->convertToNodeSpace(touch->getLocation());
  for (floe::Sprite* icon : _recommendIcons) {
    if (!icon->getBoundingBox().containsPoint(point)) continue;
    const int index = icon->getTag();
    if (index < 0 || static_cast<size_t>(index) >= _recommendedTargets.size()) {
      floe::log("GKMailLayer: a suggested avatar without its player (%d); nothing opens", index);
      return true;
    }
    // A copy is taken, so the values stay valid even if a new answer replaces the vector while the
    // challenge screen opens.
    const RecommendedTargetInfo target = _recommendedTargets[static_cast<size_t>(index)];
    publishChallenge(target.uid, target.nickname, target.avatar);
    return true;
  }
  return true;
}
