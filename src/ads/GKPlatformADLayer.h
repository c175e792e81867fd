#pragma once
// The in-house ad of the position "platform1": one large platform picture and two games as rows
// with icon, name, description and a download button. Touching an icon or pressing a download
// button opens that game on the platform; the close button posts "Event_OnCloseAdsLayer" and
// removes the layer.
#include <vector>

#include "ads/GKAdLayerBase.h"
#include "bridge/GKAdsRecords.h"

class GKPlatformADLayer : public GKAdLayerBase {
 public:
  // Null when the layer cannot be made. The first platform entry and the first two games are shown.
  static GKPlatformADLayer* create(const QBAdsData& data);
  bool init(const QBAdsData& data);

  void addUI() override;
  void downloadImage();
  void menuCallback(floe::Ref* sender);

  const std::vector<QBPlatformAdsData>& getPlatforms() const { return _platforms; }
  const std::vector<QBGameAdsData>& getGames() const { return _games; }
  const char* getTypeName() const override { return "GKPlatformADLayer"; }

 protected:
  bool findTarget(const std::string& address, Target& target) const override;
  const char* ownerName() const override { return "GKPlatformADLayer"; }

 private:
  void addPlatformPicture();
  void addGame(size_t k);

  std::vector<QBPlatformAdsData> _platforms;
  std::vector<QBGameAdsData> _games;
};
