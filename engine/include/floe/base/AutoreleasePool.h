#pragma once
// Holds Refs that were autoreleased; drain() releases each once. The Director drains the
// pool at the end of every frame; tests may drain it by hand.
#include <vector>

namespace floe {

class Ref;

class AutoreleasePool {
 public:
  static AutoreleasePool& instance();

  void add(Ref* ref);
  // Releases everything added so far (objects added while draining wait for the next drain).
  void drain();
  bool contains(const Ref* ref) const;
  size_t size() const { return objects_.size(); }

 private:
  std::vector<Ref*> objects_;
  std::vector<Ref*> draining_;
};

}  // namespace floe
