// Compiled as game code by the floe_public_boundary test, which expects it not to compile: the
// rasteriser is private to the engine.
#include "floe/render/SoftRaster.h"
