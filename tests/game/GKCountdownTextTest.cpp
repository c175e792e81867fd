/*
 * Checks that countdownText writes seconds as hours, minutes and seconds, shows negative values as
 * zero and lets hours pass 99.
 */
#include <gtest/gtest.h>

#include "social/GKCountdownText.h"

TEST(GKCountdownTextTest, HoursMinutesSecondsAndTimeOverShowsZero) {
  const struct {
    int seconds;
    const char* text;
  } cases[] = {{0, "00:00:00"},   {1, "00:00:01"},     {3661, "01:01:01"},
               {86400, "24:00:00"}, {-5, "00:00:00"}, {360000, "100:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(countdownText(c.seconds), c.text) << c.seconds;
}
