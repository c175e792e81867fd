#pragma once
// A skeletal animation on screen: the bones of an armature loaded by the ArmatureDataManager,
// as child nodes placed around the armature's origin, and the animation that moves them on
// the engine clock while the armature runs. Its opacity and colour pass on to the bones.
#include <memory>
#include <string>
#include <vector>

#include "floe/armature/ArmatureData.h"
#include "floe/core/Node.h"

namespace floe {
namespace armature {

class ArmatureAnimation;
class Bone;

class Armature : public Node {
 public:
  // Null (and a log line) when no loaded file defines the armature. Bones show display 0 of
  // their list at rest; a display whose sprite frame is not in the cache shows nothing.
  static Armature* create(const std::string& name);
  bool init(const std::string& name);
  ~Armature() override;

  // Null for an unknown name.
  Bone* getBone(const std::string& name) const;
  // In the data's order.
  const std::vector<Bone*>& getBones() const { return bones_; }
  ArmatureAnimation* getAnimation() const { return animation_; }
  const std::string& getArmatureName() const { return data_->name; }
  const ArmatureData& getArmatureData() const { return *data_; }

  void onEnter() override;
  // Also stops the animation: a removed armature reports nothing more.
  void cleanup() override;
  void update(float dt) override;

  const char* getTypeName() const override { return "Armature"; }
  std::string getResourceName() const override { return data_ ? data_->name : std::string(); }

 private:
  std::shared_ptr<const ArmatureData> data_;
  std::vector<Bone*> bones_;  // retained
  ArmatureAnimation* animation_ = nullptr;
  bool updateScheduled_ = false;
};

}  // namespace armature
}  // namespace floe
