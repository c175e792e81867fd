// The off-screen target's rasteriser on its own: blending arithmetic, in rows long enough for
// its eight- and four-pixel paths (AVX2, SSE2, NEON on arm64, whichever the build has) and
// short ones for the pixel-by-pixel tail.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "floe/render/SoftRaster.h"

namespace {

using floe::soft::Blend;

uint32_t argb(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// Source over a premultiplied target, from a straight source: every term rounded down.
uint32_t over(uint32_t s, uint32_t d) {
  const uint32_t a = s >> 24, inv = 255 - a;
  auto ch = [&](int shift) {
    const uint32_t sc = (s >> shift) & 255, dc = (d >> shift) & 255;
    return shift == 24 ? a + dc * inv / 255 : sc * a / 255 + dc * inv / 255;
  };
  return (ch(24) << 24) | (ch(16) << 16) | (ch(8) << 8) | ch(0);
}

TEST(SoftRasterTest, SourceOverMatchesRoundedDownArithmeticForEveryAlpha) {
  for (int length : {1, 3, 4, 7, 12, 19, 64}) {
    std::vector<uint32_t> src, dst, expected;
    for (uint32_t a = 0; a < 256; ++a) {
      for (int k = 0; k < length; ++k) {
        const uint32_t s = argb(a, (a * 7 + k * 31) & 255, 255 - a, (k * 53) & 255);
        const uint32_t da = (a * 3 + k) & 255;
        // A premultiplied target: no colour above its alpha.
        const uint32_t d = argb(da, da * 200 / 255, da, da / 3);
        src.push_back(s);
        dst.push_back(d);
        expected.push_back(a == 0 ? d : over(s, d));
      }
    }
    floe::soft::Target target{dst.data(), length, int(dst.size()) / length, length};
    floe::soft::drawPixels(target, 0, 0, src.data(), length, target.height, length,
                           floe::soft::Tint(), Blend::Alpha);
    for (size_t i = 0; i < dst.size(); ++i) {
      ASSERT_EQ(dst[i], expected[i]) << "row length " << length << ", pixel " << i << std::hex
                                     << ", source " << src[i];
    }
  }
}

// A tinted source: each channel × the tint's / 255, rounded down, then source over.
TEST(SoftRasterTest, TintedSourceOverMatchesRoundedDownArithmetic) {
  const floe::soft::Tint tints[] = {{200, 90, 255, 255}, {255, 255, 255, 128}, {17, 240, 99, 201}};
  for (const floe::soft::Tint& t : tints) {
    for (int length : {3, 4, 9, 16, 21}) {
      std::vector<uint32_t> src, dst, expected;
      for (uint32_t a = 0; a < 256; a += 5) {
        for (int k = 0; k < length; ++k) {
          const uint32_t s = argb(a, (a * 3 + k * 29) & 255, (k * 71) & 255, 255 - a);
          const uint32_t da = (a * 5 + k * 3) & 255;
          const uint32_t d = argb(da, da / 2, da * 3 / 4, da);
          const uint32_t m = argb((s >> 24) * t.a / 255, ((s >> 16) & 255) * t.r / 255,
                                  ((s >> 8) & 255) * t.g / 255, (s & 255) * t.b / 255);
          src.push_back(s);
          dst.push_back(d);
          expected.push_back((m >> 24) == 0 ? d : over(m, d));
        }
      }
      floe::soft::Target target{dst.data(), length, int(dst.size()) / length, length};
      floe::soft::drawPixels(target, 0, 0, src.data(), length, target.height, length, t,
                             Blend::Alpha);
      for (size_t i = 0; i < dst.size(); ++i)
        ASSERT_EQ(dst[i], expected[i]) << "row length " << length << ", pixel " << i;
    }
  }
}

TEST(SoftRasterTest, AdditiveSaturatesAndKeepsTheTargetsAlpha) {
  std::vector<uint32_t> dst(5, argb(200, 100, 250, 0));
  const std::vector<uint32_t> src(5, argb(128, 255, 255, 10));
  floe::soft::Target target{dst.data(), 5, 1, 5};
  floe::soft::drawPixels(target, 0, 0, src.data(), 5, 1, 5, floe::soft::Tint(), Blend::Additive);
  for (uint32_t p : dst) EXPECT_EQ(p, argb(200, 228, 255, 5)) << std::hex << p;
}

// A picture drawn partly off the target lands clipped, the rest of the target untouched.
TEST(SoftRasterTest, PixelsAreClippedToTheTarget) {
  std::vector<uint32_t> dst(4 * 3, 0u);
  const std::vector<uint32_t> src(3 * 3, argb(255, 1, 2, 3));
  floe::soft::Target target{dst.data(), 4, 3, 4};
  floe::soft::drawPixels(target, 2, -1, src.data(), 3, 3, 3, floe::soft::Tint(), Blend::None);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(dst[size_t(y * 4 + x)], (x >= 2 && y <= 1) ? argb(255, 1, 2, 3) : 0u) << x << "," << y;
}

}  // namespace

namespace {

// A turned, scaled picture: every pixel a texel of its own colour and alpha, so the texel each
// pixel takes shows, and the blend of every alpha is exercised; untinted and tinted.
TEST(SoftRasterTest, TurnedPicturesBlendExactlyOnEveryPath) {
  const int tw = 23, th = 17;
  std::vector<uint32_t> texels(size_t(tw) * th);
  for (size_t i = 0; i < texels.size(); ++i)
    texels[i] = argb(uint32_t(i * 37) & 255, uint32_t(i * 11) & 255, uint32_t(i * 5) & 255, uint32_t(i) & 255);
  const floe::soft::Picture picture{texels.data(), tw, th};
  const floe::soft::Tint tints[] = {{255, 255, 255, 255}, {200, 90, 255, 255}, {17, 240, 99, 201}};
  // Texture coordinates inside the picture, and reaching beyond it (clamped to its edges).
  const float uvs[2][3][2] = {{{0.05f, 0.1f}, {0.95f, 0.2f}, {0.15f, 0.9f}},
                              {{-0.3f, -0.2f}, {1.4f, 0.1f}, {0.2f, 1.3f}}};
  for (int k = 0; k < 6; ++k) {
    const floe::soft::Tint& t = tints[k % 3];
    const auto& uv = uvs[k / 3];
    floe::soft::Corner c[3];
    const float xy[3][2] = {{3.3f, 2.1f}, {60.7f, 14.2f}, {9.1f, 47.9f}};
    for (int i = 0; i < 3; ++i) {
      c[i].x = xy[i][0];
      c[i].y = xy[i][1];
      c[i].u = uv[i][0];
      c[i].v = uv[i][1];
    }
    const int w = 64, h = 50;
    // Which texel lands on each pixel: drawn untinted, replacing an empty target.
    std::vector<uint32_t> taken(size_t(w) * h, 0);
    floe::soft::drawTriangle(floe::soft::Target{taken.data(), w, h, w}, picture, c, Blend::None);
    // The same over a premultiplied target of varied colour.
    std::vector<uint32_t> under(size_t(w) * h);
    for (size_t i = 0; i < under.size(); ++i) {
      const uint32_t da = uint32_t(i * 13) & 255;
      under[i] = argb(da, da / 2, da, da / 4);
    }
    for (floe::soft::Corner& corner : c) corner.tint = t;
    std::vector<uint32_t> blended = under;
    floe::soft::drawTriangle(floe::soft::Target{blended.data(), w, h, w}, picture, c, Blend::Alpha);
    size_t drawn = 0;
    for (size_t i = 0; i < blended.size(); ++i) {
      if (taken[i] == 0) {
        ASSERT_EQ(blended[i], under[i]) << "outside, pixel " << i;
        continue;
      }
      ++drawn;
      const uint32_t s = taken[i];
      const uint32_t m = argb((s >> 24) * t.a / 255, ((s >> 16) & 255) * t.r / 255,
                              ((s >> 8) & 255) * t.g / 255, (s & 255) * t.b / 255);
      ASSERT_EQ(blended[i], (m >> 24) == 0 ? under[i] : over(m, under[i]))
          << "pixel " << i % w << "," << i / w << std::hex << " texel " << s << " tint " << int(t.r)
          << "," << int(t.g) << "," << int(t.b) << "," << int(t.a);
    }
    EXPECT_GT(drawn, 1000u);
  }
}

// Triangles of every shape (thin, level and upright edges, corners off the target, fans that
// share edges) cover exactly the pixels whose centres lie inside them: on an edge only where
// the edge goes down, or left when level; the picture a triangle fan tiles is hit once.
TEST(SoftRasterTest, TrianglesCoverThePixelCentresInsideThem) {
  const int w = 97, h = 83;
  const uint32_t one = argb(255, 1, 0, 0);
  const floe::soft::Picture picture{&one, 1, 1};
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-30.f, 130.f);
  auto quantised = [](float v) { return int64_t(std::llround(double(v) * 256.0)); };
  for (int round = 0; round < 400; ++round) {
    float xy[3][2];
    for (auto& p : xy) {
      p[0] = coordinate(random);
      p[1] = coordinate(random);
      // Some corners on whole and half pixels, so level and upright edges and centres on edges
      // come up.
      if (round % 3 == 0) p[0] = std::round(p[0] * 2.f) / 2.f;
      if (round % 4 == 0) p[1] = std::round(p[1]);
    }
    if (round % 5 == 0) xy[1][1] = xy[0][1];
    floe::soft::Corner c[3];
    for (int i = 0; i < 3; ++i) {
      c[i].x = xy[i][0];
      c[i].y = xy[i][1];
    }
    std::vector<uint32_t> target(size_t(w) * h, 0);
    floe::soft::drawTriangle(floe::soft::Target{target.data(), w, h, w}, picture, c, Blend::None);
    // The rule, pixel by pixel, in the same 1/256 pixel positions.
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
      X[i] = quantised(xy[i][0]);
      Y[i] = quantised(xy[i][1]);
    }
    const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (Y[1] - Y[0]) * (X[2] - X[0]);
    int order[3] = {0, 1, 2};
    if (area < 0) std::swap(order[1], order[2]);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        const int64_t px = x * 256 + 128, py = y * 256 + 128;
        bool inside = area != 0;
        for (int k = 0; k < 3 && inside; ++k) {
          const int a = order[k], b = order[(k + 1) % 3];
          const int64_t dx = X[b] - X[a], dy = Y[b] - Y[a];
          const int64_t e = dx * (py - Y[a]) - dy * (px - X[a]);
          const bool takesEdge = dy > 0 || (dy == 0 && dx < 0);
          inside = e > 0 || (e == 0 && takesEdge);
        }
        ASSERT_EQ(target[size_t(y) * w + x] != 0, inside)
            << "round " << round << ", pixel " << x << "," << y << " of (" << xy[0][0] << ","
            << xy[0][1] << ") (" << xy[1][0] << "," << xy[1][1] << ") (" << xy[2][0] << ","
            << xy[2][1] << ")";
      }
    }
  }
}

}  // namespace
