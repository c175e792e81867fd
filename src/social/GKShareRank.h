#pragma once
// The picture of the player's place in the ranking that the ranking list renders to a file and
// shares: a header, the code picture and five ranking rows around the player (ranks 1 to 5
// while the player is among them, otherwise two above and two below the player).
#include <vector>

#include "floe/base/RefPtr.h"
#include "floe/core/Layer.h"

namespace floe {
class Texture2D;
}

class GKShareRank : public floe::Layer {
 public:
  static constexpr float kWidth = 562.f;
  static constexpr float kHeight = 772.f;
  static constexpr float kRowHeight = 120.f;

  // `textures` are the avatars of the ranking rows in list order (null: the row showed the
  // default avatar). The rows come from GKGlobal::getRankData().
  static GKShareRank* create(int myRank, const std::vector<floe::Texture2D*>& textures);
  bool init(int myRank, const std::vector<floe::Texture2D*>& textures);
  ~GKShareRank() override;

  void addUI(int myRank);
  // The row of ranking entry `index` (0 = first place), a 562 x 120 layer; null when the
  // index lies outside the textures or the ranking.
  floe::Layer* getItem(int index);

  // The ranking index shown in place `place` (0 to 4, top to bottom) for a player at `myRank`.
  static int indexForPlace(int myRank, int place);

 private:
  std::vector<floe::RefPtr<floe::Texture2D>> _textures;
};
