// The payloads of the host's notifications: the first byte picks the notification.
//   0  challenge accepted (JSON)      1  challenge invited (JSON)
//   2  push: type, NUL, data          3  push "challenge" with the rest as data
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "bridge/GKRecordParser.h"
#include "floe/base/Value.h"

namespace P = GKRecordParser;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string rest = fuzz::text(data + 1, size - 1);
  floe::ValueMap map;
  switch (data[0] % 4) {
    case 0: map = P::parseAcceptedChallengeEvent(rest); break;
    case 1: map = P::parseInvitedChallengeEvent(rest); break;
    case 2: {
      std::string type, payload;
      fuzz::splitAtNul(rest, type, payload);
      map = P::parsePushEvent(type, payload);
      break;
    }
    case 3: map = P::parsePushEvent("challenge", rest); break;
  }
  // What the scenes read from the payloads.
  for (const auto& field : map) {
    (void)field.second.asInt();
    (void)field.second.asString();
  }
  return 0;
}
