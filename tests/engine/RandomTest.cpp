/*
 * Checks the seeded generator behind floe::random() and floe::rand_0_1(). The generator is shared
 * state, so each test seeds it first and then draws. Integer ranges include both ends, while float
 * ranges leave out the upper one.
 */
#include "floe/base/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

namespace {

TEST(RandomTest, SameSeedSameSequence) {
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(static_cast<float>(floe::random(1, 6)));
      out.push_back(floe::rand_0_1());
      out.push_back(floe::random(-2.f, 3.f));
    }
    return out;
  };
  floe::randomSeed(1234);
  std::vector<float> first = draw();
  floe::randomSeed(1234);
  // Mixing the three kinds of draw also shows that they repeat together when interleaved, not just
  // one by one.
  EXPECT_EQ(draw(), first);
  floe::randomSeed(1235);
  EXPECT_NE(draw(), first);
}

TEST(RandomTest, IntegersCoverBothEndsAndNothingElse) {
  floe::randomSeed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = floe::random(-2, 2);
    ASSERT_GE(v, -2);
    ASSERT_LE(v, 2);
    seen.insert(v);
  }
  // Five distinct values within -2..2 means that each was drawn, both ends included.
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(floe::random(4, 4), 4);
  int swapped = floe::random(9, 3);
  EXPECT_TRUE(swapped >= 3 && swapped <= 9);
  int full = floe::random(INT_MIN, INT_MAX);  // the whole range must not overflow
  (void)full;
}

TEST(RandomTest, FloatsStayInTheHalfOpenRange) {
  floe::randomSeed(99);
  float lowest = 1.f;
  for (int i = 0; i < 100000; ++i) {
    float u = floe::rand_0_1();
    ASSERT_GE(u, 0.f);
    ASSERT_LT(u, 1.f);
    lowest = std::min(lowest, u);
    float r = floe::random(10.f, 10.000001f);  // a range a few floats wide rounds onto hi easily
    ASSERT_GE(r, 10.f);
    ASSERT_LT(r, 10.000001f);
  }
  // A lowest value near 0 shows that the draws reach down to the bottom of the range.
  EXPECT_LT(lowest, 0.001f);
  EXPECT_EQ(floe::random(3.f, 3.f), 3.f);
}

}  // namespace
