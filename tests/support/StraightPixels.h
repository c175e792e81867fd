#pragma once
// The pixels of a rendered image with straight alpha, whichever form the image holds, so tests
// compare colours the way the source pictures state them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "floe/render/Image.h"

namespace floe_test {

inline std::vector<uint8_t> straightPixels(const floe::Image* image) {
  std::vector<uint8_t> px(image->getPixels());
  if (!image->hasPremultipliedAlpha()) return px;
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    const unsigned a = px[i + 3];
    for (int c = 0; c < 3; ++c) {
      px[i + c] = a ? uint8_t(std::min(255u, (px[i + c] * 255u + a / 2) / a)) : 0;
    }
  }
  return px;
}

}  // namespace floe_test
