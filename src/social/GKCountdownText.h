#pragma once
// The "hh:mm:ss" text of the social screens' countdowns; time already over shows 00:00:00.
#include <string>

std::string countdownText(int seconds);
