/*
 * Creates an autoreleased delay action of the given duration.
 */
#include "floe/actions/DelayTime.h"

namespace floe {

DelayTime* DelayTime::create(float duration) { return createAutoreleased<DelayTime>(duration); }

}  // namespace floe
