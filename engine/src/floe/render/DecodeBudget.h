#pragma once
// Bounds what SDL (and SDL_image inside it) may allocate while one decode runs on this thread.
// A picture's header claims its size and the image library allocates surfaces of that size
// before it reads a pixel, so a few bytes could otherwise ask for gigabytes. While a budget is
// open, an allocation larger than `largestBlock`, or one that brings the bytes allocated in
// this scope beyond `total`, fails as if memory had run out, and the decoder reports an error.
// Other threads and code outside the scope are not affected; an inner budget stands in for an
// outer one until it closes.
#include <cstddef>

namespace floe {

class DecodeBudget {
 public:
  DecodeBudget(size_t largestBlock, size_t total);
  ~DecodeBudget();
  DecodeBudget(const DecodeBudget&) = delete;
  DecodeBudget& operator=(const DecodeBudget&) = delete;

  // True when an allocation was refused in this scope.
  bool exceeded() const { return exceeded_; }

  // Called by the budget itself; exposed for the allocator hooks.
  bool admit(size_t bytes);

 private:
  size_t largestBlock_;
  size_t total_;
  size_t used_ = 0;
  bool exceeded_ = false;
  DecodeBudget* previous_;
};

}  // namespace floe
