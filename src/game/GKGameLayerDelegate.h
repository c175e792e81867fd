#pragma once
// How the game layer tells its scene that the game is over and the result is due.
class GKGameLayerDelegate {
 public:
  virtual ~GKGameLayerDelegate() = default;
  virtual void GKGLDelegateShowResultLayer() = 0;
};
