// Game records (a platform reads them from a device), parsed and then replayed through the
// rules: neither may crash or hang whatever the record says.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "game/GKGameRecord.h"
#include "game/GKGameReplay.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  GKGameRecord record;
  std::string error;
  if (GKGameRecord::fromText(std::string(reinterpret_cast<const char*>(data), size), &record, &error)) {
    GKGameReplay::run(record);
  }
  return 0;
}
