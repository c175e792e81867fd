/*
 * Emits the three holder instantiations that the header declares extern.
 */
#include "bridge/GKRefValue.h"

template class GKRefValue<int>;
template class GKRefValue<std::string>;
template class GKRefValue<floe::Value>;
