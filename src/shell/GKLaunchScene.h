#pragma once
// The launch screen: the maker's logo animation, in Chinese followed by the advice screen,
// then a fade through white to the next scene.
#include <functional>

#include "floe/base/Geometry.h"
#include "floe/core/Layer.h"

namespace floe {
class Scene;
}

class GKLaunchScene : public floe::Layer {
 public:
  static floe::Scene* createScene();
  static GKLaunchScene* create();
  bool init() override;
  ~GKLaunchScene() override;

  // The launch fades to the main menu; a factory set here (tests) replaces it, null restores it.
  static void setNextSceneFactory(std::function<floe::Scene*()> factory);

  float getScaleRatio() const;
  // The same for a given visible size: the nearest of the common aspect ratios decides, the
  // earlier candidate winning a tie.
  static float getScaleRatio(const floe::Size& visibleSize);

  floe::Layer* createLogoLayer();
  floe::Layer* createAdviceLayer();
  void logoPlayEnd();
  void nextScene();

  const char* getTypeName() const override { return "GKLaunchScene"; }

 private:
  void loadResource();
  void releaseResource();
  void addUI();
  void startLogoAnimation();

  bool _leaving = false;
};
