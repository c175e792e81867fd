#pragma once
// The in-house ad of the position "game1": two recommended games, each with a large picture, an
// icon, its name and a description. Touching a picture or an icon opens that game on the
// platform; the close button posts "Event_OnCloseAdsLayer" and removes the layer.
#include <vector>

#include "ads/GKAdLayerBase.h"
#include "bridge/GKAdsRecords.h"

class GKAdLayer : public GKAdLayerBase {
 public:
  // Null when the layer cannot be made. Only the first two games are shown.
  static GKAdLayer* create(const std::vector<QBGameAdsData>& games);
  bool init(const std::vector<QBGameAdsData>& games);

  void addUI() override;
  void downloadImage();

  const std::vector<QBGameAdsData>& getGames() const { return _games; }
  const char* getTypeName() const override { return "GKAdLayer"; }

 protected:
  bool findTarget(const std::string& address, Target& target) const override;
  const char* ownerName() const override { return "GKAdLayer"; }

 private:
  void addGame(size_t k);

  std::vector<QBGameAdsData> _games;
};
