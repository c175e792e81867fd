#pragma once
// The published Blowfish initial values, generated (tools/blowfish_pi_tables.py).
#include <cstdint>

namespace gk_blowfish {

extern const uint32_t kInitialP[18];
// The four S-boxes one after the other, S-box 0 first.
extern const uint32_t kInitialS[4 * 256];

}  // namespace gk_blowfish
