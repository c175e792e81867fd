#pragma once
// One in-house ad of the online configuration, copied by value.
#include <string>

struct OnlineADInfo {
  int id = -1;  // -1: no ad
  std::string imageURL;
  std::string jumpURL;
  float weight = 0.f;
  // File name of the saved picture; the image helper adds folder and extension.
  std::string imageName;
};
