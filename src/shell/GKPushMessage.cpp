/*
 * Checks a push event's payload and reduces it to a challenge id in GKGlobal, from which the next
 * main menu chooses its screen.
 */
#include "shell/GKPushMessage.h"

#include <string>

#include "bridge/GKIosAndroid.h"
#include "bridge/GKRefValue.h"
#include "floe/base/Log.h"
#include "floe/base/Value.h"
#include "floe/events/EventCustom.h"
#include "shell/GKGlobal.h"

bool takePushMessage(floe::EventCustom* event) {
  auto* holder =
      event ? dynamic_cast<GKRefValue<floe::Value>*>(static_cast<floe::Ref*>(event->getUserData())) : nullptr;
  const floe::Value payload = holder ? holder->getRefValue() : floe::Value();
  if (payload.getType() != floe::Value::Type::MAP) {
    floe::log("推送,错误的推送信息");
    return false;
  }
  const floe::ValueMap& map = payload.asValueMap();
  auto field = [&map](const char* key) {
    auto it = map.find(key);
    return it == map.end() ? floe::Value() : it->second;
  };
  const floe::Value typeValue = field("type");
  // A missing type or one that is not a string becomes empty and ends in the last branch as a
  // malformed message.
  const std::string type = typeValue.getType() == floe::Value::Type::STRING ? typeValue.asString() : std::string();
  GKGlobal* global = GKGlobal::GetInstance();
  if (type == "top") {
    if (!GKIosAndroid::GetInstance()->QBIsRankingOpened()) return false;
    // Zero makes the menu's onReceivesPush open the ranking; an id left from an earlier challenge
    // would open that challenge instead.
    global->setChallengeID(0);
    return true;
  }
  if (type == "challenge") {
    global->setChallengeID(field("challengeId").asInt());
    return true;
  }
  floe::log(type == "tag" ? "推送，本地推送" : "推送,错误的推送信息");
  return false;
}
