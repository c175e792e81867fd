// XML property lists, read as a dictionary and as an array.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "floe/platform/FileUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::quietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  floe::FileUtils* files = floe::FileUtils::getInstance();
  files->getValueMapFromData(data, size);
  files->getValueVectorFromData(data, size);
  return 0;
}
