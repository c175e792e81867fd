#pragma once
// Recommended games and platform ad answers, as plain values.
#include <string>
#include <vector>

struct RecommendGame {
  int gameid = 0;
  std::string icon;
  std::string name;
  std::string url;
};

struct QBPlatformAdsData {
  std::string picture;
};

struct QBGameAdsData {
  int gameid = 0;
  std::string name;
  std::string icon;
  std::string description;
  std::string picture;
};

struct QBAdsData {
  std::vector<QBPlatformAdsData> platforms;
  std::vector<QBGameAdsData> games;
};
