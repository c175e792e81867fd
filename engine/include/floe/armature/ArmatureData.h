#pragma once
// What an armature file holds once read (see ArmatureFormat.md): armatures (bones with their
// rest pose and display list) and their animations (movements of keyframes and frame events).
// Immutable after loading and shared: armatures keep the data they were made from alive.
#include <memory>
#include <string>
#include <vector>

namespace floe {
namespace armature {

struct BoneData {
  std::string name;
  int parent = -1;  // index in ArmatureData::bones, -1 for the armature itself
  float x = 0.f, y = 0.f;
  float rotation = 0.f;  // degrees, clockwise
  float scaleX = 1.f, scaleY = 1.f;
  int z = 0;
  std::vector<std::string> displays;  // sprite-frame names
};

struct ArmatureData {
  std::string name;
  std::vector<BoneData> bones;  // draw order; a parent may come after its children

  // -1 when there is no such bone.
  int boneIndex(const std::string& boneName) const;
};

// A keyframe with every value filled in (missing values carried over when read).
struct KeyframeData {
  int frame = 0;
  float x = 0.f, y = 0.f;  // added to the rest pose
  float rotation = 0.f;    // added
  float scaleX = 1.f, scaleY = 1.f;  // factors
  float opacity = 255.f;
  int display = 0;  // -1: no display
  bool tween = true;
};

struct BoneTrackData {
  int bone = 0;  // index in the armature's bones
  std::vector<KeyframeData> keyframes;  // strictly increasing frames
};

struct FrameEventData {
  int frame = 0;
  int bone = 0;
  std::string name;
};

struct MovementData {
  std::string name;
  int duration = 1;  // frames
  bool loop = false;
  std::vector<BoneTrackData> tracks;
  std::vector<FrameEventData> events;  // sorted by frame (stable: file order within a frame)
};

struct AnimationData {
  std::string armature;
  float frameRate = 60.f;
  std::vector<MovementData> movements;  // index order for playWithIndex

  // -1 when there is no such movement.
  int movementIndex(const std::string& movementName) const;
};

struct SpriteSheetData {
  std::string plist;
  std::string image;
};

// One file's content.
struct ArmatureFileData {
  float frameRate = 60.f;
  std::vector<SpriteSheetData> sheets;
  std::vector<std::shared_ptr<const ArmatureData>> armatures;
  std::vector<std::shared_ptr<const AnimationData>> animations;
};

}  // namespace armature
}  // namespace floe
