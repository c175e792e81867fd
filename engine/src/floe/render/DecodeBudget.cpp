#include "floe/render/DecodeBudget.h"

#include <SDL.h>

#include <cstdint>
#include <mutex>

namespace floe {
namespace {

thread_local DecodeBudget* tCurrent = nullptr;

// SDL's own functions, to which every hook hands the allocation it admits. Freeing stays
// SDL's, so memory allocated before the hooks were installed is released as before.
SDL_malloc_func gMalloc = nullptr;
SDL_calloc_func gCalloc = nullptr;
SDL_realloc_func gRealloc = nullptr;
SDL_free_func gFree = nullptr;

bool admitted(size_t bytes) { return !tCurrent || tCurrent->admit(bytes); }

void* SDLCALL boundedMalloc(size_t size) { return admitted(size) ? gMalloc(size) : nullptr; }

void* SDLCALL boundedCalloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  return admitted(count * size) ? gCalloc(count, size) : nullptr;
}

void* SDLCALL boundedRealloc(void* block, size_t size) {
  return admitted(size) ? gRealloc(block, size) : nullptr;
}

void installHooks() {
  static std::once_flag once;
  std::call_once(once, [] {
    SDL_GetMemoryFunctions(&gMalloc, &gCalloc, &gRealloc, &gFree);
    SDL_SetMemoryFunctions(boundedMalloc, boundedCalloc, boundedRealloc, gFree);
  });
}

}  // namespace

DecodeBudget::DecodeBudget(size_t largestBlock, size_t total)
    : largestBlock_(largestBlock), total_(total), previous_(tCurrent) {
  installHooks();
  tCurrent = this;
}

DecodeBudget::~DecodeBudget() { tCurrent = previous_; }

bool DecodeBudget::admit(size_t bytes) {
  if (bytes > largestBlock_ || bytes > total_ - used_) {
    exceeded_ = true;
    return false;
  }
  used_ += bytes;
  return true;
}

}  // namespace floe
