#pragma once
// The 512 x 512 picture a player shares: the last score with a percentile claim, or a won
// challenge with both avatars, framed by the logo and the scan code. It is never shown as a
// screen; callers render it with GKGameHelper::saveLayerAsImage. A third variant is the small
// score preview the result layer puts on its message button.
#include <string>

#include "floe/core/Layer.h"

namespace floe {
class Texture2D;
}  // namespace floe

class GKShareLayer : public floe::Layer {
 public:
  // msgButton true: the preview; false: the framed score picture. Null if building fails.
  static GKShareLayer* create(bool msgButton);
  // The framed challenge picture; either texture may be null (an empty avatar slot is shown).
  static GKShareLayer* create(floe::Texture2D* mine, floe::Texture2D* target);
  ~GKShareLayer() override;

  // Replaces the avatar texture of the child called name ("MyIcon" shows at 172 x 172, any
  // other name at 84 x 84); an unknown name or a null texture changes nothing.
  void freshIcon(floe::Texture2D* texture, const std::string& name);

  // The claim printed under the score: "75.0%" rising by 0.1 every 20 points, "99.9%" from
  // 5000 up.
  static std::string percentText(int score);

  void addUI();
  void addShareScoUI();
  void addMsgBtnShareUI();
  void addShareChaUI(floe::Texture2D* mine, floe::Texture2D* target);

  const char* getTypeName() const override { return "GKShareLayer"; }

 private:
  GKShareLayer() = default;
};
