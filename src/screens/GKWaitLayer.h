#pragma once
// A transparent full-screen layer with a looping loading animation that swallows touches while
// shown. Hidden and letting touches through after create(); showSelf() turns it on.
#include "screens/GKTouchBlockLayer.h"

class GKWaitLayer : public GKTouchBlockLayer {
 public:
  static GKWaitLayer* create();
  bool init() override;

  void addUI();
  void showSelf();
  void hideSelf();

  const char* getTypeName() const override { return "GKWaitLayer"; }
};
