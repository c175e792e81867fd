/*
 * Turns the host interface table into functions that log their arguments as text, then reply from
 * a map of text answers converted to the result type. Tests set answers and read the log through
 * the same singleton those functions use. One non-recursive mutex guards both containers, so
 * methods built on other locking methods take no lock themselves.
 */
#include "support/fakehost/FakeHost.h"

#include <cstdlib>
#include <type_traits>

#include "bridge/JniHostCalls.h"

namespace fakehost {

FakeHost& FakeHost::instance() {
  // Allocated and not deleted, so a host call made during process exit, by a thread or a static
  // destructor, still finds a live object.
  static FakeHost* host = new FakeHost();
  return *host;
}

void FakeHost::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
  setDefaults();
}

// Takes no lock: reset() already holds mutex_, and the constructor runs before the object is
// shared.
void FakeHost::setDefaults() {
  answers_.clear();
  answers_["QBIsGuestLoggin"] = "true";
  answers_["QBGetDeviceID"] = "fake-device-0001";
  answers_["QBGetLanguage"] = "en";
}

void FakeHost::setAnswer(const std::string& method, const std::string& text) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[method] = text;
}

std::string FakeHost::answerText(const std::string& method) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = answers_.find(method);
  return it == answers_.end() ? std::string() : it->second;
}
// The text must be exactly "true"; "1" or "True" reads as false.
bool FakeHost::answerBool(const std::string& method) const { return answerText(method) == "true"; }
int FakeHost::answerInt(const std::string& method) const {
  // "12abc" gives 12 and text with no leading number gives 0.
  return std::atoi(answerText(method).c_str());
}

namespace {
// A const char* would pick the bool overload, since pointer to bool beats the conversion to
// std::string, so text must arrive as std::string.
std::string asText(int v) { return std::to_string(v); }
std::string asText(bool v) { return v ? "true" : "false"; }
std::string asText(const std::string& v) { return v; }
}  // namespace

// setGuestLoggedIn(false) stores "false" under "QBIsGuestLoggin". Lookup is by exact name, so the
// spelling has to match the one in the table.
#define FAKEHOST_SETTER(name, type, method) \
  void FakeHost::name(type value) { setAnswer(method, asText(value)); }
FAKEHOST_SETTER(setVersion, const std::string&, "QBVersionSting")
FAKEHOST_SETTER(setGuestLoggedIn, bool, "QBIsGuestLoggin")
FAKEHOST_SETTER(setAccountLoggedIn, bool, "QBIsAccountLoggin")
FAKEHOST_SETTER(setUserDetailJson, const std::string&, "QBGetMyUserDetailInfo")
FAKEHOST_SETTER(setCoins, int, "QBGetCurrentCredit")
FAKEHOST_SETTER(setRankingOpened, bool, "QBIsRankingOpened")
FAKEHOST_SETTER(setUnclaimedRankingReward, bool, "QBHasUnclaimeRankingReward")
FAKEHOST_SETTER(setBattleStatus, int, "QBGetUserBattleStatus")
FAKEHOST_SETTER(setSocialAppInstalled, bool, "QBIsSocialAppInstall")
FAKEHOST_SETTER(setAppUrl, const std::string&, "QBGetAppURL")
FAKEHOST_SETTER(setPushOpened, bool, "QBIsDevicePushOpened")
FAKEHOST_SETTER(setDeviceId, const std::string&, "QBGetDeviceID")
FAKEHOST_SETTER(setLanguage, const std::string&, "QBGetLanguage")
FAKEHOST_SETTER(setTimeZone, int, "QBGetTimeZone")
FAKEHOST_SETTER(setWritablePath, const std::string&, "QBGetWriteFilePath")
FAKEHOST_SETTER(setInterstitialReady, bool, "ADSIsYumiInterstitialLoaded")
FAKEHOST_SETTER(setAdmobInterstitialReady, bool, "ADSIsAdmobInterstitialReady")
FAKEHOST_SETTER(setVungleVideoReady, bool, "ADSIsVunleVedioReady")
#undef FAKEHOST_SETTER

void FakeHost::record(const std::string& method, std::vector<std::string> args) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back(HostCall{method, std::move(args)});
}

std::vector<HostCall> FakeHost::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Copied under the lock, so the caller can walk the result while other threads keep recording.
  return calls_;
}

std::vector<HostCall> FakeHost::calls(const std::string& method) const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<HostCall> out;
  for (const auto& c : calls_) {
    if (c.method == method) out.push_back(c);
  }
  return out;
}

size_t FakeHost::callCount(const std::string& method) const { return calls(method).size(); }

std::vector<std::string> FakeHost::methodNames() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<std::string> out;
  for (const auto& c : calls_) out.push_back(c.method);
  return out;
}

void FakeHost::clearCalls() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

std::vector<int> FakeHost::requestIds(const std::string& method) const {
  std::vector<int> ids;
  for (const auto& c : calls(method)) {
    // Calls without arguments are skipped, so this list can be shorter than callCount().
    if (!c.args.empty()) ids.push_back(std::atoi(c.args[0].c_str()));
  }
  return ids;
}

int FakeHost::lastRequestId(const std::string& method) const {
  auto ids = requestIds(method);
  return ids.empty() ? -1 : ids.back();
}

}  // namespace fakehost

namespace {

using fakehost::FakeHost;

// One call of a host method: recorded with its arguments as text, answered from the values the
// test set for that method.
class FakeCall {
 public:
  explicit FakeCall(const char* method) : method_(method) {}
  template <typename... A>
  FakeCall& record(const A&... args) {
    FakeHost::instance().record(method_, std::vector<std::string>{fakehost::asText(args)...});
    return *this;
  }
  template <typename R>
  R answer() const {
    // A void call matches none of the three value types and returns nothing; any other type stops
    // the build, so a new result type needs its own branch.
    if constexpr (std::is_same_v<R, bool>) {
      return FakeHost::instance().answerBool(method_);
    } else if constexpr (std::is_same_v<R, int>) {
      return FakeHost::instance().answerInt(method_);
    } else if constexpr (std::is_same_v<R, std::string>) {
      return FakeHost::instance().answerText(method_);
    } else {
      static_assert(std::is_void_v<R>);
    }
  }

 private:
  const char* method_;
};

}  // namespace

// `args` carries its own parentheses: a method foo with args (id) becomes
// FakeCall("foo").record(id).answer<void>(). The call is therefore logged before its answer is
// looked up.
#define FAKEHOST_HOST_CALL(forwarder, jni, java, result, params, args) \
  result jni params { return FakeCall(#java).record args.answer<result>(); }
#define FAKEHOST_AD_CALL(jni, java, result, params, args) \
  result jni params { return FakeCall(#java).record args.answer<result>(); }
TUMBLO_HOST_CALLS(FAKEHOST_HOST_CALL)
TUMBLO_AD_CALLS(FAKEHOST_AD_CALL)
#undef FAKEHOST_HOST_CALL
#undef FAKEHOST_AD_CALL
