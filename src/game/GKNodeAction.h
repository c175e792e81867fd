#pragma once
// Short wobbles that draw the eye to a button.
#include "floe/base/Ref.h"
// The arc erased blocks fly away on lives beside the wobbles.
#include "game/GKUpDownAction.h"

namespace floe {
class FiniteTimeAction;
}

enum ShakeType {
  SHAKE_ROTATE = 1,
};

class GKNodeAction : public floe::Ref {
 public:
  // SHAKE_ROTATE: turns by 6°, −12°, 9°, −6° and 3°, 0.05 s each, ending at the start angle.
  // Any other type: null (autoreleased otherwise, not yet running).
  static floe::FiniteTimeAction* BtnAction(int type);
};
