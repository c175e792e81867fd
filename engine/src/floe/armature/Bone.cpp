/*
 * Implements a node that places itself by its setup data plus an animated pose and shows at most
 * one of its displays as a child. The bone retains the displays in its list, shown or not, and
 * showDisplay does the swapping for manual changes, animation and list edits alike. A forced
 * manual choice blocks animateDisplay until a later unforced one.
 */
#include "floe/armature/Bone.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "floe/base/Log.h"
#include "floe/nodes/Sprite.h"

namespace floe {
namespace armature {
namespace {
// Below every child bone, whatever their z.
constexpr int kDisplayZ = std::numeric_limits<int>::min();
}  // namespace

Bone* Bone::create(Armature* armature, const BoneData& data, int index) {
  return createAutoreleased<Bone>(armature, data, index);
}

bool Bone::init(Armature* armature, const BoneData& data, int index) {
  armature_ = armature;
  data_ = data;
  index_ = index;
  setName(data.name);
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  // A neutral pose: zero offsets, scale 1 and full opacity leave the bone at its setup data.
  applyPose(0.f, 0.f, 0.f, 1.f, 1.f, 255.f);
  return true;
}

Bone::~Bone() {
  for (Node* d : displays_) d->release();
}

// An index within the list replaces that display; another value, negative ones included, appends.
void Bone::addDisplay(Node* display, int index) {
  if (!display) {
    log("Bone \"%s\": no display to add", data_.name.c_str());
    return;
  }
  // Retained before the old display is released, so putting the same node back into its slot
  // cannot destroy it.
  display->retain();
  if (index >= 0 && size_t(index) < displays_.size()) {
    const bool shown = index == displayIndex_;
    // Detaches the old node while the list still holds it; the new one is shown after the swap.
    if (shown) showDisplay(-1);
    displays_[size_t(index)]->release();
    displays_[size_t(index)] = display;
    if (shown) showDisplay(index);
  } else {
    displays_.push_back(display);
  }
}

void Bone::removeDisplay(int index) {
  if (index < 0 || size_t(index) >= displays_.size()) return;
  const int shown = displayIndex_;
  showDisplay(-1);
  displays_[size_t(index)]->release();
  displays_.erase(displays_.begin() + index);
  // Later displays move down by one: with 2 shown, removing 0 makes it 1. If the shown display was
  // removed, nothing is shown.
  if (shown != index) showDisplay(shown > index ? shown - 1 : shown);
}

Node* Bone::getDisplay(int index) const {
  return index >= 0 && size_t(index) < displays_.size() ? displays_[size_t(index)] : nullptr;
}

// -1 is valid and hides the display. A refused index leaves the forced state as it was.
void Bone::changeDisplayWithIndex(int index, bool force) {
  if (index < -1 || index >= int(displays_.size())) {
    log("Bone \"%s\": no display %d (it has %zu)", data_.name.c_str(), index, displays_.size());
    return;
  }
  forced_ = force;
  showDisplay(index);
}

// Considers only displays that are Sprites and takes the first match.
void Bone::changeDisplayWithName(const std::string& frameName, bool force) {
  for (size_t i = 0; i < displays_.size(); ++i) {
    auto* sprite = dynamic_cast<Sprite*>(displays_[i]);
    if (sprite && sprite->getSpriteFrameName() == frameName) {
      changeDisplayWithIndex(int(i), force);
      return;
    }
  }
  log("Bone \"%s\": no display shows \"%s\"", data_.name.c_str(), frameName.c_str());
}

void Bone::showDisplay(int index) {
  Node* next = getDisplay(index);
  Node* current = getDisplayRenderNode();
  displayIndex_ = next ? index : -1;
  // The same node may sit under two indexes; then only displayIndex_ changes.
  if (next == current) return;
  if (current) removeChild(current, false);
  if (next) {
    // The node may still hang under another parent, so it is detached before being added here.
    next->removeFromParentAndCleanup(false);
    addChild(next, kDisplayZ);
  }
}

void Bone::animateDisplay(int index) {
  if (forced_) return;
  // An index the list does not have (yet) shows nothing.
  showDisplay(index);
}

void Bone::applyPose(float x, float y, float rotation, float scaleX, float scaleY, float opacity) {
  setPosition(data_.x + x, data_.y + y);
  setRotation(data_.rotation + rotation);
  setScale(data_.scaleX * scaleX, data_.scaleY * scaleY);
  const float o = std::clamp(std::round(opacity), 0.f, 255.f);
  if (uint8_t(o) != getOpacity()) setOpacity(uint8_t(o));
}

}  // namespace armature
}  // namespace floe
