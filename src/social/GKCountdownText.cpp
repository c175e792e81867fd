/*
 * Splits seconds into padded hours, minutes and seconds: 3725 gives 01:02:05.
 */
#include "social/GKCountdownText.h"

#include <cstdio>

std::string countdownText(int seconds) {
  if (seconds < 0) seconds = 0;
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buffer;
}
