/*
 * Builds the short rotation sequence that makes a button wobble; the caller runs it and must check
 * for null.
 */
#include "game/GKNodeAction.h"

#include "floe/actions/RotateActions.h"
#include "floe/actions/Sequence.h"
#include "floe/base/Log.h"

floe::FiniteTimeAction* GKNodeAction::BtnAction(int type) {
  if (type != SHAKE_ROTATE) {
    floe::log("GKNodeAction: no wobble of type %d", type);
    return nullptr;
  }
  constexpr float kStep = 0.05f;
  // Each turn is relative to the one before, so the offsets run 6, -6, 3, -3, 0. Changed angles
  // must still sum to zero, or the button stays tilted.
  return floe::Sequence::create({floe::RotateBy::create(kStep, 6.f),
                                 floe::RotateBy::create(kStep, -12.f),
                                 floe::RotateBy::create(kStep, 9.f),
                                 floe::RotateBy::create(kStep, -6.f),
                                 floe::RotateBy::create(kStep, 3.f)});
}
