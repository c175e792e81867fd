/*
 * Plays the platform's side for tests of the challenge screens. A screen's request is recorded by
 * the fake host; an answer helper looks up the id of the latest such request, hands a success or
 * failure to the bridge's callback under that id, and runs a frame so the screen can react. The
 * request must therefore come before its answer, and a helper that finds none reports a failure.
 * Records are built as structs and turned into the JSON the callback takes, while the finders
 * search only a node's direct children.
 */
#pragma once
// The challenge screens' test world: a running screen in a language, the platform answers they wait
// for (records, invitation, acceptance, score upload, avatars) and small finders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScreenFixture.h"
#include "bridge/GKAndroidCpp.h"
#include "bridge/GKChallengeRecords.h"
#include "floe/menu/Menu.h"
#include "floe/menu/MenuItem.h"
#include "screens/GKPopWindows.h"
#include "shell/GKGameHelper.h"
#include "shell/GKGlobal.h"

namespace challenge_test {

// The player's picture and the rival's have different addresses, so answerAvatar can answer one
// and leave the other waiting.
inline const char kMyUrl[] = "http://avatars.test/me.png";
inline const char kTargetUrl[] = "http://avatars.test/rival.png";

// A still picture the avatar code can decode.
inline std::string avatarFile() { return std::string(TUMBLO_AVATAR_FIXTURES) + "/still.gpj"; }

// Escapes quotes and backslashes only: say "hi" becomes "say \"hi\"" with its outer quotes. Line
// breaks and other control characters pass through raw and would make the JSON invalid.
inline std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

inline std::string recordJson(const ChallengeRecordInfo& r) {
  // Truth values are spelled out because std::to_string(true) would give 1, a number in JSON.
  return "{\"challengeId\":" + std::to_string(r.challengeId) + ",\"challenger\":" + (r.challenger ? "true" : "false") +
         ",\"target\":" + std::to_string(r.target) + ",\"nickname\":" + quoted(r.nickname) +
         ",\"icon\":" + quoted(r.icon) + ",\"stake\":" + std::to_string(r.stake) +
         ",\"manifesto\":" + quoted(r.manifesto) + ",\"remainingTime\":" + std::to_string(r.remainingTime) +
         ",\"oneselfScore\":" + std::to_string(r.oneselfScore) + ",\"targetScore\":" + std::to_string(r.targetScore) +
         ",\"status\":" + std::to_string(r.status) + ",\"gameid\":" + std::to_string(r.gameid) + "}";
}

inline std::string recordListJson(const std::vector<ChallengeRecordInfo>& records) {
  std::string out = "[";
  // The comma goes before every record but the first, so an empty list gives "[]".
  for (size_t i = 0; i < records.size(); ++i) out += (i ? "," : "") + recordJson(records[i]);
  return out + "]";
}

// Only what the screens' cases vary is a parameter. The scores are fixed with the player ahead,
// 1200 to 980.
inline ChallengeRecordInfo record(int status, bool challenger, int stake, int remaining) {
  ChallengeRecordInfo r;
  r.challengeId = 314;
  r.challenger = challenger;
  r.target = 77;
  r.nickname = "Rival";
  r.icon = kTargetUrl;
  r.stake = stake;
  r.manifesto = "Catch me";
  r.remainingTime = remaining;
  r.oneselfScore = 1200;
  r.targetScore = 980;
  r.status = status;
  return r;
}

class ChallengeFixture : public screen_test::ScreenFixture {
 protected:
  void SetUp() override {
    ScreenFixture::SetUp();
    GKGlobal::GetInstance()->setUserUrl(kMyUrl);
    GKGlobal::GetInstance()->setCurrentScore(1500);
  }
  void TearDown() override {
    GKGlobal::GetInstance()->setUserUrl("");
    ScreenFixture::TearDown();
  }
  // Starts the world over within one test, for going through several cases. Events counted and
  // listeners noted in the old world are forgotten, so a case has to listen again.
  void fresh() {
    TearDown();
    SetUp();
    eventCounts_.clear();
    listened_.clear();
  }

  static fakehost::FakeHost& host() { return shell_test::host(); }
  static GKAndroidCpp* bridge() { return GKAndroidCpp::toIns(); }
  static int lastId(const char* method) { return host().lastRequestId(method); }

  static void answerRecords(bool ok, const std::vector<ChallengeRecordInfo>& records) {
    const int id = lastId("QBAsyncGetChallengeRecordList");
    ASSERT_GE(id, 0) << "no record list was asked for";
    // A failed answer carries an empty text instead of a list, which is different from a
    // successful "[]".
    bridge()->QBAsyncGetChallengeRecordListCallback(id, ok, ok ? recordListJson(records) : "");
    frame();
  }
  static void answerInvite(bool ok) {
    const int id = lastId("QBAsyncIntiveChallenge");
    // Leaves only this helper; the calling test goes on after the failure.
    ASSERT_GE(id, 0) << "no invitation was sent";
    bridge()->QBAsyncIntiveChallengeCallback(id, ok, ok ? R"({"challengeId":9,"credit":0,"remainingTime":86400})" : "");
    frame();
  }
  static void answerAccept(bool ok) {
    const int id = lastId("QBAsyncAcceptChallenge");
    ASSERT_GE(id, 0) << "no acceptance was sent";
    bridge()->QBAsyncAcceptChallengeCallback(id, ok, ok ? R"({"credit":0,"remainingTime":100})" : "");
    frame();
  }
  static void answerSubmit(bool ok) {
    const int id = lastId("QBAsyncSubmitScore");
    ASSERT_GE(id, 0) << "no score was uploaded";
    bridge()->QBAsyncSubmitScoreCallback(id, ok, ok ? R"({"win":false,"credit":0,"stake":0,"challengeId":9})" : "",
                                         0);
    frame();
  }
  // Answers the avatar request made for `address` (the latest of them).
  static void answerAvatar(const std::string& address, bool ok, const std::string& path = avatarFile()) {
    int id = -1;
    // Goes through all the requests without stopping, so the last match wins when an address was
    // asked for more than once. Argument 0 is the request id as text, argument 1 the address.
    for (const fakehost::HostCall& call : host().calls("QBAsyncLoadURLImage"))
      if (call.args.at(1) == address) id = std::stoi(call.args.at(0));
    ASSERT_GE(id, 0) << "no avatar request for " << address;
    bridge()->QBAsyncLoadURLImageCallback(id, ok, ok ? path : "", address);
    frame();
  }

  // Gives the first match in child order, or null when no window is open.
  static GKPopWindows* popUp(const floe::Node* parent) {
    for (floe::Node* child : parent->getChildren())
      if (auto* window = dynamic_cast<GKPopWindows*>(child)) return window;
    return nullptr;
  }
  template <typename T>
  static T* childOf(const floe::Node* parent) {
    for (floe::Node* child : parent->getChildren())
      if (auto* found = dynamic_cast<T*>(child)) return found;
    return nullptr;
  }
  static floe::MenuItem* item(const floe::Menu* menu, const std::string& name) {
    // Accepts a null menu, so a failed menu search can be passed straight in and shows up as a
    // null item.
    return menu ? menu->getChildByName<floe::MenuItem*>(name) : nullptr;
  }
  static bool waiting(const floe::Node* node) { return GKGameHelper::GetInstance()->getWaitCount(node) > 0; }
};

}  // namespace challenge_test
