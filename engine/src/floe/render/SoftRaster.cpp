#include "floe/render/SoftRaster.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define FLOE_SOFT_AVX2 1
#endif
#if defined(__aarch64__) && defined(__ARM_NEON)
#include <arm_neon.h>
#define FLOE_SOFT_NEON 1
#endif

namespace floe {
namespace soft {
namespace {

// x / 255 rounded down, for x up to 255 × 255.
inline uint32_t div255(uint32_t x) { return (x + 1u + (x >> 8)) >> 8; }
// The same on two 16-bit lanes (bits 0-15 and 16-31) at once.
inline uint32_t div255x2(uint32_t x) {
  return ((x + 0x00010001u + ((x >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
}

inline uint32_t modulate(uint32_t s, Tint t) {
  const uint32_t a = div255((s >> 24) * t.a);
  const uint32_t r = div255(((s >> 16) & 0xFFu) * t.r);
  const uint32_t g = div255(((s >> 8) & 0xFFu) * t.g);
  const uint32_t b = div255((s & 0xFFu) * t.b);
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Colour × alpha, alpha kept: a straight pixel made premultiplied.
inline uint32_t premultiply(uint32_t s, uint32_t a) {
  const uint32_t rb = div255x2((s & 0x00FF00FFu) * a);
  const uint32_t g = div255x2(((s >> 8) & 0xFFu) * a);
  return (a << 24) | (g << 8) | rb;
}

template <Blend B>
inline void put(uint32_t& d, uint32_t s) {
  if constexpr (B == Blend::None) {
    d = s;
  } else {
    const uint32_t a = s >> 24;
    if (a == 0) return;
    if constexpr (B == Blend::Alpha) {
      if (a == 255) {
        d = s;
        return;
      }
      const uint32_t inv = 255u - a;
      const uint32_t rb = div255x2((d & 0x00FF00FFu) * inv);
      const uint32_t ag = div255x2(((d >> 8) & 0x00FF00FFu) * inv);
      // Premultiplied colour never exceeds its alpha: no lane carries into the next.
      d = premultiply(s, a) + (rb | (ag << 8));
    } else {
      const uint32_t p = premultiply(s, a);
      const uint32_t r = std::min(255u, ((d >> 16) & 0xFFu) + ((p >> 16) & 0xFFu));
      const uint32_t g = std::min(255u, ((d >> 8) & 0xFFu) + ((p >> 8) & 0xFFu));
      const uint32_t b = std::min(255u, (d & 0xFFu) + (p & 0xFFu));
      d = (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
    }
  }
}

#if defined(__SSE2__)
// Four pixels of source over, with the same arithmetic as put<Blend::Alpha>: colour × alpha / 255
// and target × (255 − alpha) / 255, each rounded down, on 16-bit lanes (two pixels a register).
inline void blendAlpha4(uint32_t* d, __m128i s) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_srli_epi32(s, 24);
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255))) == 0xFFFF) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), s);
    return;
  }
  if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, zero)) == 0xFFFF) return;
  const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
  // Lanes 3 and 7 hold alpha: the source's alpha is kept (× 255 / 255), not squared.
  const __m128i alphaLanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
  const __m128i full = _mm_set1_epi16(255), div = _mm_set1_epi16(short(0x8081));
  auto half = [&](__m128i s16, __m128i d16) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m128i sm = _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, full));
    const __m128i inv = _mm_sub_epi16(full, a);
    __m128i x = _mm_mullo_epi16(s16, sm);
    __m128i y = _mm_mullo_epi16(d16, inv);
    // x / 255 rounded down as (x × 0x8081) >> 23: equal to div255 for every x up to 255 × 255.
    x = _mm_srli_epi16(_mm_mulhi_epu16(x, div), 7);
    y = _mm_srli_epi16(_mm_mulhi_epu16(y, div), 7);
    return _mm_add_epi16(x, y);
  };
  const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(dv, zero));
  const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(dv, zero));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(lo, hi));
}
#endif

#if defined(FLOE_SOFT_AVX2)
// The same on eight pixels at a time, on processors that have AVX2 (chosen when running).
__attribute__((target("avx2"))) inline __m256i blendHalf8(__m256i s16, __m256i d16) {
  const __m256i alphaLanes =
      _mm256_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0, -1, 0, 0, 0);
  const __m256i full = _mm256_set1_epi16(255), div = _mm256_set1_epi16(short(0x8081));
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
  const __m256i sm =
      _mm256_or_si256(_mm256_andnot_si256(alphaLanes, a), _mm256_and_si256(alphaLanes, full));
  __m256i x = _mm256_mullo_epi16(s16, sm);
  __m256i y = _mm256_mullo_epi16(d16, _mm256_sub_epi16(full, a));
  x = _mm256_srli_epi16(_mm256_mulhi_epu16(x, div), 7);
  y = _mm256_srli_epi16(_mm256_mulhi_epu16(y, div), 7);
  return _mm256_add_epi16(x, y);
}

// Eight pixels of source over.
__attribute__((target("avx2"))) inline void blend8(uint32_t* d, __m256i sv) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alpha = _mm256_srli_epi32(sv, 24);
  if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, _mm256_set1_epi32(255))) == -1) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), sv);
    return;
  }
  if (_mm256_testz_si256(alpha, alpha)) return;
  const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
  const __m256i lo = blendHalf8(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero));
  const __m256i hi = blendHalf8(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_packus_epi16(lo, hi));
}

// Each channel of eight straight pixels × the tint's / 255, rounded down (as modulate()).
__attribute__((target("avx2"))) inline __m256i modulate8(__m256i sv, __m256i tint16) {
  const __m256i zero = _mm256_setzero_si256(), div = _mm256_set1_epi16(short(0x8081));
  __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), tint16);
  __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), tint16);
  lo = _mm256_srli_epi16(_mm256_mulhi_epu16(lo, div), 7);
  hi = _mm256_srli_epi16(_mm256_mulhi_epu16(hi, div), 7);
  return _mm256_packus_epi16(lo, hi);
}

// The tint on the 16-bit lanes of a pixel as unpacked (blue, green, red, alpha).
__attribute__((target("avx2"))) inline __m256i tintLanes(Tint t) {
  return _mm256_set1_epi64x(int64_t((uint64_t(t.a) << 48) | (uint64_t(t.r) << 32) |
                                    (uint64_t(t.g) << 16) | uint64_t(t.b)));
}

// Source over for the first n - n % 8 pixels of a row; returns how many it drew.
template <bool Tinted>
__attribute__((target("avx2"))) int blendRow8(uint32_t* d, const uint32_t* s, int n, Tint t) {
  const __m256i tint16 = tintLanes(t);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    if constexpr (Tinted) sv = modulate8(sv, tint16);
    blend8(d + i, sv);
  }
  return i;
}

// Source over for the first n - n % 8 pixels of a row walking the picture (a turned or scaled
// picture), the texels gathered eight at a time; u and v are left after the last one drawn.
// Returns how many it drew. Texel positions are stepped in 32-bit lanes when the whole row's
// fit them (always, for pictures of the usual sizes), one by one otherwise.
template <bool Tinted>
__attribute__((target("avx2"))) int stepRow8(uint32_t* d, const Picture& p, int n, int64_t& u,
                                             int64_t& v, int64_t du, int64_t dv, Tint t) {
  const int m = n & ~7;
  if (m == 0) return 0;
  const __m256i tint16 = tintLanes(t);
  const int32_t* texels = reinterpret_cast<const int32_t*>(p.pixels);
  auto fits = [](int64_t a) { return a >= INT32_MIN && a <= INT32_MAX; };
  const int64_t uLast = u + du * (m - 1), vLast = v + dv * (m - 1);
  if (fits(u) && fits(uLast) && fits(v) && fits(vLast) && fits(du * 8) && fits(dv * 8)) {
    const __m256i k = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    __m256i uu = _mm256_add_epi32(_mm256_set1_epi32(int32_t(u)),
                                  _mm256_mullo_epi32(k, _mm256_set1_epi32(int32_t(du))));
    __m256i vv = _mm256_add_epi32(_mm256_set1_epi32(int32_t(v)),
                                  _mm256_mullo_epi32(k, _mm256_set1_epi32(int32_t(dv))));
    const __m256i du8 = _mm256_set1_epi32(int32_t(du * 8)),
                  dv8 = _mm256_set1_epi32(int32_t(dv * 8));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i maxX = _mm256_set1_epi32(p.width - 1), maxY = _mm256_set1_epi32(p.height - 1);
    const __m256i width = _mm256_set1_epi32(p.width);
    for (int i = 0; i < m; i += 8) {
      const __m256i x = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(uu, 16), zero), maxX);
      const __m256i y = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(vv, 16), zero), maxY);
      const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(y, width), x);
      __m256i sv = _mm256_i32gather_epi32(texels, index, 4);
      if constexpr (Tinted) sv = modulate8(sv, tint16);
      blend8(d + i, sv);
      uu = _mm256_add_epi32(uu, du8);
      vv = _mm256_add_epi32(vv, dv8);
    }
    u += du * m;
    v += dv * m;
    return m;
  }
  const int64_t maxX = p.width - 1, maxY = p.height - 1;
  for (int i = 0; i < m; i += 8) {
    alignas(32) int32_t at[8];
    for (int k = 0; k < 8; ++k, u += du, v += dv) {
      const int64_t x = std::clamp<int64_t>(u >> 16, 0, maxX);
      const int64_t y = std::clamp<int64_t>(v >> 16, 0, maxY);
      at[k] = int32_t(y * p.width + x);
    }
    const __m256i index = _mm256_load_si256(reinterpret_cast<const __m256i*>(at));
    __m256i sv = _mm256_i32gather_epi32(texels, index, 4);
    if constexpr (Tinted) sv = modulate8(sv, tint16);
    blend8(d + i, sv);
  }
  return m;
}

const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

#if defined(FLOE_SOFT_NEON)
// Four pixels of source over on arm64, with the same arithmetic as put<Blend::Alpha> (and as
// blendAlpha4): colour × alpha / 255 and target × (255 − alpha) / 255, each rounded down, on
// 16-bit lanes. Bytes are in memory order (B, G, R, A per pixel).
inline void blendAlpha4Neon(uint32_t* d, uint32x4_t s32) {
  const uint32x4_t alpha = vshrq_n_u32(s32, 24);
  if (vminvq_u32(alpha) == 255u) {
    vst1q_u32(d, s32);
    return;
  }
  if (vmaxvq_u32(alpha) == 0u) return;
  const uint8x16_t s = vreinterpretq_u8_u32(s32);
  const uint8x16_t dv = vld1q_u8(reinterpret_cast<const uint8_t*>(d));
  // Each pixel's alpha in all four of its bytes.
  static const uint8_t kSpread[16] = {3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15};
  const uint8x16_t a = vqtbl1q_u8(s, vld1q_u8(kSpread));
  // The source's alpha is kept (× 255 / 255), not squared.
  const uint8x16_t alphaBytes = vreinterpretq_u8_u32(vdupq_n_u32(0xFF000000u));
  const uint8x16_t sm = vorrq_u8(a, alphaBytes);
  const uint8x16_t inv = vmvnq_u8(a);  // 255 − alpha
  const uint16x8_t one = vdupq_n_u16(1);
  auto div255 = [one](uint16x8_t x) {
    return vshrq_n_u16(vaddq_u16(vaddq_u16(x, one), vshrq_n_u16(x, 8)), 8);
  };
  const uint16x8_t lo = vaddq_u16(div255(vmull_u8(vget_low_u8(s), vget_low_u8(sm))),
                                  div255(vmull_u8(vget_low_u8(dv), vget_low_u8(inv))));
  const uint16x8_t hi = vaddq_u16(div255(vmull_high_u8(s, sm)), div255(vmull_high_u8(dv, inv)));
  vst1q_u8(reinterpret_cast<uint8_t*>(d), vcombine_u8(vqmovn_u16(lo), vqmovn_u16(hi)));
}

// Source over for a row, four pixels at a time; returns how many were done.
template <bool Tinted>
int blendRowNeon(uint32_t* d, const uint32_t* s, int n, Tint t) {
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    if constexpr (Tinted) {
      const uint32_t q[4] = {modulate(s[i], t), modulate(s[i + 1], t), modulate(s[i + 2], t),
                             modulate(s[i + 3], t)};
      blendAlpha4Neon(d + i, vld1q_u32(q));
    } else {
      blendAlpha4Neon(d + i, vld1q_u32(s + i));
    }
  }
  return i;
}

// The same for a row walking the picture (nearest texel, clamped); u and v move on.
template <bool Tinted>
int stepRowNeon(uint32_t* d, const Picture& p, int n, int64_t& u, int64_t& v, int64_t du,
                int64_t dv, Tint t) {
  const int64_t maxX = p.width - 1, maxY = p.height - 1;
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    uint32_t q[4];
    for (int k = 0; k < 4; ++k, u += du, v += dv) {
      const int64_t x = std::clamp<int64_t>(u >> 16, 0, maxX);
      const int64_t y = std::clamp<int64_t>(v >> 16, 0, maxY);
      q[k] = Tinted ? modulate(p.pixels[y * p.width + x], t) : p.pixels[y * p.width + x];
    }
    blendAlpha4Neon(d + i, vld1q_u32(q));
  }
  return i;
}
#endif

// A row of pixels taken one for one.
template <Blend B, bool Tinted>
void spanCopy(uint32_t* d, const uint32_t* s, int n, Tint t) {
  if constexpr (B == Blend::None && !Tinted) {
    std::memcpy(d, s, size_t(n) * 4u);
  } else {
#if defined(__SSE2__)
    if constexpr (B == Blend::Alpha) {
      int i = 0;
#if defined(FLOE_SOFT_AVX2)
      if (kHasAvx2) i = blendRow8<Tinted>(d, s, n, t);
#endif
      for (; i + 4 <= n; i += 4) {
        if constexpr (Tinted) {
          alignas(16) uint32_t q[4] = {modulate(s[i], t), modulate(s[i + 1], t),
                                       modulate(s[i + 2], t), modulate(s[i + 3], t)};
          blendAlpha4(d + i, _mm_load_si128(reinterpret_cast<const __m128i*>(q)));
        } else {
          blendAlpha4(d + i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
        }
      }
      for (; i < n; ++i) put<B>(d[i], Tinted ? modulate(s[i], t) : s[i]);
      return;
    }
#endif
#if defined(FLOE_SOFT_NEON)
    if constexpr (B == Blend::Alpha) {
      const int done = blendRowNeon<Tinted>(d, s, n, t);
      d += done;
      s += done;
      n -= done;
    }
#endif
    for (int i = 0; i < n; ++i) {
      if constexpr (Tinted) {
        put<B>(d[i], modulate(s[i], t));
      } else {
        put<B>(d[i], s[i]);
      }
    }
  }
}

// A row walking the picture in 16.16 fixed-point texels, nearest texel, clamped to its edges.
template <Blend B, bool Tinted>
void spanStep(uint32_t* d, const Picture& p, int n, int64_t u, int64_t v, int64_t du, int64_t dv,
              Tint t) {
  const int64_t maxX = p.width - 1, maxY = p.height - 1;
#if defined(__SSE2__)
  if constexpr (B == Blend::Alpha) {
    int i = 0;
#if defined(FLOE_SOFT_AVX2)
    // Pictures up to 2^31 texels: their indices fit the gather's 32-bit lanes.
    if (kHasAvx2 && int64_t(p.width) * p.height < (int64_t(1) << 31))
      i = stepRow8<Tinted>(d, p, n, u, v, du, dv, t);
#endif
    for (; i + 4 <= n; i += 4) {
      alignas(16) uint32_t q[4];
      for (int k = 0; k < 4; ++k, u += du, v += dv) {
        const int64_t x = std::clamp<int64_t>(u >> 16, 0, maxX);
        const int64_t y = std::clamp<int64_t>(v >> 16, 0, maxY);
        q[k] = Tinted ? modulate(p.pixels[y * p.width + x], t) : p.pixels[y * p.width + x];
      }
      blendAlpha4(d + i, _mm_load_si128(reinterpret_cast<const __m128i*>(q)));
    }
    d += i;
    n -= i;
  }
#endif
#if defined(FLOE_SOFT_NEON)
  if constexpr (B == Blend::Alpha) {
    const int done = stepRowNeon<Tinted>(d, p, n, u, v, du, dv, t);
    d += done;
    n -= done;
  }
#endif
  for (int i = 0; i < n; ++i, u += du, v += dv) {
    const int64_t x = std::clamp<int64_t>(u >> 16, 0, maxX);
    const int64_t y = std::clamp<int64_t>(v >> 16, 0, maxY);
    const uint32_t s = p.pixels[y * p.width + x];
    if constexpr (Tinted) {
      put<B>(d[i], modulate(s, t));
    } else {
      put<B>(d[i], s);
    }
  }
}

template <bool Tinted>
void dispatchCopy(Blend b, uint32_t* d, const uint32_t* s, int n, Tint t) {
  switch (b) {
    case Blend::Alpha:
      spanCopy<Blend::Alpha, Tinted>(d, s, n, t);
      break;
    case Blend::Additive:
      spanCopy<Blend::Additive, Tinted>(d, s, n, t);
      break;
    case Blend::None:
      spanCopy<Blend::None, Tinted>(d, s, n, t);
      break;
  }
}

void copyRow(Blend b, uint32_t* d, const uint32_t* s, int n, Tint t) {
  if (t.isWhite()) {
    dispatchCopy<false>(b, d, s, n, t);
  } else {
    dispatchCopy<true>(b, d, s, n, t);
  }
}

template <bool Tinted>
void dispatchStep(Blend b, uint32_t* d, const Picture& p, int n, int64_t u, int64_t v, int64_t du,
                  int64_t dv, Tint t) {
  switch (b) {
    case Blend::Alpha:
      spanStep<Blend::Alpha, Tinted>(d, p, n, u, v, du, dv, t);
      break;
    case Blend::Additive:
      spanStep<Blend::Additive, Tinted>(d, p, n, u, v, du, dv, t);
      break;
    case Blend::None:
      spanStep<Blend::None, Tinted>(d, p, n, u, v, du, dv, t);
      break;
  }
}

void putOne(Blend b, uint32_t& d, uint32_t s) {
  switch (b) {
    case Blend::Alpha:
      put<Blend::Alpha>(d, s);
      break;
    case Blend::Additive:
      put<Blend::Additive>(d, s);
      break;
    case Blend::None:
      put<Blend::None>(d, s);
      break;
  }
}

int64_t floorDiv(int64_t a, int64_t b) {  // b > 0
  int64_t q = a / b;
  if ((a % b != 0) && (a < 0)) --q;
  return q;
}

int64_t ceilDiv(int64_t a, int64_t b) { return -floorDiv(-a, b); }  // b > 0

// Positions in 1/256 pixel; coordinates beyond this many pixels are not drawn (products of
// fixed-point values stay well inside 64 bits).
constexpr int kSub = 256;
constexpr float kMaxCoord = float(1 << 20);
// Texel steps this close (in 1/65536 texel) to one texel or to none are taken to be exact.
constexpr int64_t kStepSnap = 4;

int64_t snapStep(int64_t step) {
  if (std::llabs(step) <= kStepSnap) return 0;
  if (std::llabs(step - 65536) <= kStepSnap) return 65536;
  if (std::llabs(step + 65536) <= kStepSnap) return -65536;
  return step;
}

struct Plane {
  double at0, dx, dy;  // value at corner 0, change per pixel across and down
  double at(double x, double y, double x0, double y0) const {
    return at0 + dx * (x - x0) + dy * (y - y0);
  }
};

Plane plane(const double x[3], const double y[3], const double value[3]) {
  const double det = (x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0]);
  Plane p;
  p.at0 = value[0];
  p.dx = ((value[1] - value[0]) * (y[2] - y[0]) - (value[2] - value[0]) * (y[1] - y[0])) / det;
  p.dy = ((value[2] - value[0]) * (x[1] - x[0]) - (value[1] - value[0]) * (x[2] - x[0])) / det;
  return p;
}

uint8_t channel(double v) { return uint8_t(std::clamp(std::lround(v), 0l, 255l)); }

}  // namespace

void drawTriangle(const Target& target, const Picture& picture, const Corner corners[3],
                  Blend blend) {
  if (!target.pixels || !picture.pixels || picture.width <= 0 || picture.height <= 0) return;
  int64_t X[3], Y[3];
  for (int i = 0; i < 3; ++i) {
    const Corner& c = corners[i];
    if (!(std::fabs(c.x) < kMaxCoord) || !(std::fabs(c.y) < kMaxCoord)) return;
    X[i] = std::llround(double(c.x) * kSub);
    Y[i] = std::llround(double(c.y) * kSub);
  }
  const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
  if (area == 0) return;
  int order[3] = {0, 1, 2};
  if (area < 0) std::swap(order[1], order[2]);

  // Inside: every edge function positive; on an edge, only edges going down (or going left
  // when level) take the pixel, so a shared edge belongs to one of its two triangles.
  struct Edge {
    int64_t ax, ay, dx, dy, bias;
  };
  Edge edges[3];
  for (int k = 0; k < 3; ++k) {
    const int a = order[k], b = order[(k + 1) % 3];
    Edge& e = edges[k];
    e.ax = X[a];
    e.ay = Y[a];
    e.dx = X[b] - X[a];
    e.dy = Y[b] - Y[a];
    e.bias = (e.dy > 0 || (e.dy == 0 && e.dx < 0)) ? 0 : 1;
  }
  const int64_t minY = std::min({Y[0], Y[1], Y[2]}), maxY = std::max({Y[0], Y[1], Y[2]});
  const int64_t rowFirst = std::max<int64_t>(0, ceilDiv(minY - kSub / 2, kSub));
  const int64_t rowLast = std::min<int64_t>(target.height - 1, floorDiv(maxY - kSub / 2, kSub));
  if (rowFirst > rowLast) return;

  double px[3], py[3], pu[3], pv[3];
  for (int i = 0; i < 3; ++i) {
    px[i] = double(X[i]) / kSub;
    py[i] = double(Y[i]) / kSub;
    pu[i] = double(corners[i].u) * picture.width;
    pv[i] = double(corners[i].v) * picture.height;
  }
  const Plane pu_ = plane(px, py, pu), pv_ = plane(px, py, pv);
  const int64_t du = snapStep(std::llround(pu_.dx * 65536.0));
  const int64_t dv = snapStep(std::llround(pv_.dx * 65536.0));
  const Tint t0 = corners[0].tint;
  const bool oneTint = corners[1].tint == t0 && corners[2].tint == t0;
  Plane tints[4];
  if (!oneTint) {
    for (int ch = 0; ch < 4; ++ch) {
      double v[3];
      for (int i = 0; i < 3; ++i) {
        const Tint& t = corners[i].tint;
        v[i] = ch == 0 ? t.r : ch == 1 ? t.g : ch == 2 ? t.b : t.a;
      }
      tints[ch] = plane(px, py, v);
    }
  }

  // Each edge's bound on the row, floor((c − bias) / (|dy|·256)) with c the edge function at
  // the centre of the row's pixel 0, walked down the rows as a quotient and remainder: no
  // division per row.
  struct EdgeWalk {
    int64_t q = 0, r = 0, divisor = 0, stepQ = 0, stepR = 0;
    int64_t c = 0, stepC = 0;  // level edges: the edge function itself
  };
  EdgeWalk walks[3];
  for (int k = 0; k < 3; ++k) {
    const Edge& e = edges[k];
    EdgeWalk& w = walks[k];
    const int64_t cy = rowFirst * kSub + kSub / 2;
    w.c = e.dx * (cy - e.ay) - e.dy * (kSub / 2 - e.ax);
    w.stepC = e.dx * kSub;
    if (e.dy == 0) continue;
    w.divisor = (e.dy > 0 ? e.dy : -e.dy) * kSub;
    w.q = floorDiv(w.c - e.bias, w.divisor);
    w.r = w.c - e.bias - w.q * w.divisor;
    w.stepQ = floorDiv(w.stepC, w.divisor);
    w.stepR = w.stepC - w.stepQ * w.divisor;
  }

  for (int64_t j = rowFirst; j <= rowLast; ++j) {
    int64_t lo = 0, hi = target.width - 1;
    bool empty = false;
    for (int k = 0; k < 3; ++k) {
      const Edge& e = edges[k];
      EdgeWalk& w = walks[k];
      if (e.dy == 0) {
        if (w.c < e.bias) empty = true;
        w.c += w.stepC;
        continue;
      }
      if (e.dy > 0) {
        hi = std::min(hi, w.q);
      } else {
        lo = std::max(lo, -w.q);
      }
      w.q += w.stepQ;
      w.r += w.stepR;
      if (w.r >= w.divisor) {
        w.r -= w.divisor;
        ++w.q;
      }
    }
    if (empty || lo > hi) continue;
    const int n = int(hi - lo + 1);
    uint32_t* d = target.pixels + j * int64_t(target.stride) + lo;
    const double cxf = double(lo) + 0.5, cyf = double(j) + 0.5;
    const int64_t u = int64_t(std::floor(pu_.at(cxf, cyf, px[0], py[0]) * 65536.0 + 0.5));
    const int64_t v = int64_t(std::floor(pv_.at(cxf, cyf, px[0], py[0]) * 65536.0 + 0.5));
    if (!oneTint) {
      // Colours differ at the corners: each pixel's own (rare: gradients).
      for (int i = 0; i < n; ++i) {
        const double x = cxf + i;
        Tint t;
        t.r = channel(tints[0].at(x, cyf, px[0], py[0]));
        t.g = channel(tints[1].at(x, cyf, px[0], py[0]));
        t.b = channel(tints[2].at(x, cyf, px[0], py[0]));
        t.a = channel(tints[3].at(x, cyf, px[0], py[0]));
        const int64_t tx = std::clamp<int64_t>((u + du * i) >> 16, 0, picture.width - 1);
        const int64_t ty = std::clamp<int64_t>((v + dv * i) >> 16, 0, picture.height - 1);
        putOne(blend, d[i], modulate(picture.pixels[ty * picture.width + tx], t));
      }
      continue;
    }
    if (du == 65536 && dv == 0) {
      const int64_t tx = u >> 16, ty = v >> 16;
      if (ty >= 0 && ty < picture.height && tx >= 0 && tx + n <= picture.width) {
        copyRow(blend, d, picture.pixels + ty * picture.width + tx, n, t0);
        continue;
      }
    }
    if (t0.isWhite()) {
      dispatchStep<false>(blend, d, picture, n, u, v, du, dv, t0);
    } else {
      dispatchStep<true>(blend, d, picture, n, u, v, du, dv, t0);
    }
  }
}

void drawPixels(const Target& target, int x, int y, const uint32_t* pixels, int width,
                int height, int stride, Tint tint, Blend blend) {
  if (!target.pixels || !pixels) return;
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(target.width, x + width), y1 = std::min(target.height, y + height);
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    copyRow(blend, target.pixels + size_t(row) * size_t(target.stride) + x0,
            pixels + size_t(row - y) * size_t(stride) + (x0 - x), x1 - x0, tint);
  }
}

void fill(const Target& target, uint32_t argb) {
  if (!target.pixels) return;
  for (int row = 0; row < target.height; ++row) {
    uint32_t* d = target.pixels + size_t(row) * size_t(target.stride);
    std::fill(d, d + target.width, argb);
  }
}

bool PixelStore::reserve(size_t pixels, size_t offset) {
  if (pixels <= capacity_ && data_) return true;
  release();
  const size_t bytes = pixels * 4;
  // Pages for large pictures; small ones are never copied in long rows.
  const size_t align = bytes >= (64u << 10) ? 4096 : 64;
  offset = align == 4096 ? (offset + 63) / 64 * 64 : 0;
  base_ = ::operator new(bytes + offset, std::align_val_t(align), std::nothrow);
  if (!base_) return false;
  std::memset(base_, 0, bytes + offset);
  align_ = align;
  data_ = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(base_) + offset);
  capacity_ = pixels;
  return true;
}

void PixelStore::release() {
  if (base_) ::operator delete(base_, std::align_val_t(align_));
  base_ = nullptr;
  data_ = nullptr;
  capacity_ = 0;
}

}  // namespace soft
}  // namespace floe
