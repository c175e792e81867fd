#pragma once
// One bone of an armature: a node placed by its rest pose and the playing movement, holding a
// display list (skins or any nodes) of which at most one is shown. Child bones are its child
// nodes; the bone's opacity and colour pass on to its display and its child bones.
#include <string>
#include <vector>

#include "floe/armature/ArmatureData.h"
#include "floe/core/Node.h"

namespace floe {
namespace armature {

class Armature;

class Bone : public Node {
 public:
  // Made by the armature; a bone alone has no data.
  static Bone* create(Armature* armature, const BoneData& data, int index);
  bool init(Armature* armature, const BoneData& data, int index);
  ~Bone() override;

  // Puts `display` at `index` of the display list, replacing the one there (and showing the new
  // one if the old one was shown), or appends it when `index` is past the end (or negative).
  // Null is ignored with a log line.
  void addDisplay(Node* display, int index);
  void removeDisplay(int index);
  // Shows display `index` (-1: none). An index past the list is logged and changes nothing.
  // With `force`, the animation stops changing this bone's display until a call without it.
  void changeDisplayWithIndex(int index, bool force);
  // The first display that shows this sprite frame; -1 (and a log line) when none does.
  void changeDisplayWithName(const std::string& frameName, bool force);

  int getDisplayIndex() const { return displayIndex_; }
  size_t getDisplayCount() const { return displays_.size(); }
  Node* getDisplay(int index) const;
  // The display shown, or null.
  Node* getDisplayRenderNode() const { return getDisplay(displayIndex_); }
  bool isDisplayForced() const { return forced_; }

  Armature* getArmature() const { return armature_; }
  const std::string& getBoneName() const { return data_.name; }
  // Position in the armature's bone list (the data's order).
  int getBoneIndex() const { return index_; }
  const BoneData& getBoneData() const { return data_; }

  const char* getTypeName() const override { return "Bone"; }

 private:
  friend class ArmatureAnimation;
  // Offsets added to / factors applied to the rest pose.
  void applyPose(float x, float y, float rotation, float scaleX, float scaleY, float opacity);
  // The animation's choice of display; ignored while forced.
  void animateDisplay(int index);
  void showDisplay(int index);

  Armature* armature_ = nullptr;  // the owner; outlives its bones' use of it
  BoneData data_;
  int index_ = 0;
  std::vector<Node*> displays_;  // retained
  int displayIndex_ = -1;
  bool forced_ = false;
};

}  // namespace armature
}  // namespace floe
