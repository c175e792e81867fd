#pragma once
// Whether anything that is drawn may look different from the frame last drawn: the scene
// graph marks it (a node's property, children, texture or text changed), and so do whatever
// makes the next frame differ (a running action, a touch, a function queued for the main
// thread such as a platform answer, a new scene, a target resized). The Director draws a frame
// only when it is marked and clears it after drawing, so a scene at rest costs no drawing.
// Main thread only.

namespace floe {

class SceneChanges {
 public:
  static void mark() { changed_ = true; }
  static bool pending() { return changed_; }
  static void clear() { changed_ = false; }

 private:
  // The first frame is always drawn.
  static inline bool changed_ = true;
};

}  // namespace floe
