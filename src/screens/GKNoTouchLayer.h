#pragma once
// The overlay that only blocks touches: dark, though GKGameHelper adds it invisible. Created
// with its listener disabled; added and removed only through GKGameHelper.
#include "screens/GKTouchBlockLayer.h"

class GKNoTouchLayer : public GKTouchBlockLayer {
 public:
  static GKNoTouchLayer* create();
  bool init() override;

  void addUI();

  const char* getTypeName() const override { return "GKNoTouchLayer"; }
};
