/*
 * Builds a tree of bones from loaded armature data and drives it with an animation object that is
 * updated every frame. The bone list keeps the order of the data, and parents, tracks and events
 * refer to bones by that index, so the order must not change after init.
 */
#include "floe/armature/Armature.h"

#include "floe/armature/ArmatureAnimation.h"
#include "floe/armature/ArmatureDataManager.h"
#include "floe/armature/Bone.h"
#include "floe/armature/Skin.h"
#include "floe/base/Log.h"
#include "floe/base/RefPtr.h"

namespace floe {
namespace armature {

Armature* Armature::create(const std::string& name) { return createAutoreleased<Armature>(name); }

bool Armature::init(const std::string& name) {
  ArmatureDataManager* manager = ArmatureDataManager::getInstance();
  data_ = manager->getArmatureData(name);
  if (!data_) {
    log("Armature: no armature named \"%s\" is loaded", name.c_str());
    return false;
  }
  setCascadeOpacityEnabled(true);
  setCascadeColorEnabled(true);
  bones_.reserve(data_->bones.size());
  for (size_t i = 0; i < data_->bones.size(); ++i) {
    const BoneData& boneData = data_->bones[i];
    Bone* bone = Bone::create(this, boneData, int(i));
    // This reference is the armature's own, given back in the destructor, so the pointers in
    // bones_ stay valid even if a bone is taken out of the tree.
    bone->retain();
    for (const std::string& frame : boneData.displays) {
      Skin* skin = Skin::createWithSpriteFrameName(frame);
      // An empty skin stands in for a missing frame so that later displays keep the index the data
      // uses.
      bone->addDisplay(skin ? skin : Skin::create(), -1);
    }
    bone->changeDisplayWithIndex(boneData.displays.empty() ? -1 : 0, false);
    bones_.push_back(bone);
  }
  // Parents are linked in a second pass because a bone may name a parent that comes later in the
  // list.
  for (size_t i = 0; i < bones_.size(); ++i) {
    const BoneData& boneData = data_->bones[i];
    Node* parent = boneData.parent < 0 ? static_cast<Node*>(this) : bones_[size_t(boneData.parent)];
    parent->addChild(bones_[i], boneData.z);
  }
  // Created last: its constructor sizes its per-bone arrays from the finished bone list.
  animation_ = new ArmatureAnimation(this, manager->getAnimationData(name));
  return true;
}

Armature::~Armature() {
  safeRelease(animation_);
  for (Bone* b : bones_) b->release();
}

Bone* Armature::getBone(const std::string& name) const {
  for (Bone* b : bones_)
    if (b->getBoneName() == name) return b;
  return nullptr;
}

void Armature::onEnter() {
  Node::onEnter();
  // The flag prevents a second scheduling when the node enters again without a cleanup in between.
  if (!updateScheduled_) {
    scheduleUpdate();
    updateScheduled_ = true;
  }
}

void Armature::cleanup() {
  Node::cleanup();
  updateScheduled_ = false;
  // After a cleanup the movement stays stopped until it is played again, even if the armature is
  // put back in a scene.
  if (animation_) animation_->stop();
}

void Armature::update(float dt) {
  // A callback may remove the armature; it lives until this update is over.
  const RefPtr<Armature> hold(this);
  animation_->update(dt);
}

}  // namespace armature
}  // namespace floe
