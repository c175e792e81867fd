#pragma once
// Plays an armature's movements on the engine clock. A movement of D frames at the file's frame
// rate F lasts D / F seconds (times the speed scale); keyframe values are interpolated linearly
// (tween) or held. Each update reports, in playback order: START once after a play, the frame
// events whose frame playback reached (each once per pass), LOOP_COMPLETE at every wrap of a
// looping movement, and COMPLETE once when a non-looping one reaches its end (its last frame
// then stays shown). Callbacks may play, stop, or remove the armature; what playback had still
// to report in that update is then dropped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "floe/armature/ArmatureData.h"
#include "floe/base/Ref.h"

namespace floe {
namespace armature {

class Armature;
class Bone;

enum class MovementEventType { START, COMPLETE, LOOP_COMPLETE };

class ArmatureAnimation : public Ref {
 public:
  using MovementEventCallback =
      std::function<void(Armature*, MovementEventType, const std::string& movementID)>;
  using FrameEventCallback = std::function<void(Bone*, const std::string& eventName,
                                                int originFrameIndex, int currentFrameIndex)>;

  // `durationTo`: frames over which the pose cross-fades from what is shown to the movement
  // (the movement's own timeline starts at once); -1 or 0: no cross-fade.
  // `loop`: -1 the movement's own loop flag, 0 once, above 0 looping.
  // An unknown name or index is logged and changes nothing.
  void play(const std::string& name, int durationTo = -1, int loop = -1);
  void playWithIndex(int index, int durationTo = -1, int loop = -1);
  // Stops where it is, reporting nothing more.
  void stop();
  void pause();
  void resume();

  // Playing: a movement runs and is neither paused, stopped nor complete.
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  bool isComplete() const { return complete_; }
  // The movement last played ("" before any).
  const std::string& getCurrentMovementID() const;
  int getCurrentMovementIndex() const { return movementIndex_; }
  // The frame shown (whole frames of the movement).
  int getCurrentFrameIndex() const;
  size_t getMovementCount() const;
  std::vector<std::string> getMovementNames() const;

  // Multiplies the playback rate; negative values count as 0.
  void setSpeedScale(float scale);
  float getSpeedScale() const { return speedScale_; }

  void setMovementEventCallFunc(MovementEventCallback callback) { onMovement_ = std::move(callback); }
  void setFrameEventCallFunc(FrameEventCallback callback) { onFrame_ = std::move(callback); }

  // Called by the armature every frame.
  void update(float dt);

  ~ArmatureAnimation() override;

 private:
  friend class Armature;
  ArmatureAnimation(Armature* armature, std::shared_ptr<const AnimationData> data);

  struct Pose {
    float x = 0.f, y = 0.f, rotation = 0.f, scaleX = 1.f, scaleY = 1.f, opacity = 255.f;
    int display = 0;
  };
  struct Notice {
    enum Kind { Start, Frame, Loop, Complete } kind;
    const FrameEventData* event;
    int currentFrame;
  };

  void collectEvents(double from, double to, bool inclusive);
  void applyPose(double frame);
  static Pose sample(const BoneTrackData& track, double frame);

  Armature* armature_;  // owns this animation
  std::shared_ptr<const AnimationData> data_;
  const MovementData* movement_ = nullptr;
  int movementIndex_ = -1;
  double position_ = 0.0;  // frames into the movement
  bool loop_ = false;
  bool playing_ = false;
  bool paused_ = false;
  bool complete_ = false;
  bool startPending_ = false;
  bool firstStep_ = false;
  float speedScale_ = 1.f;
  uint64_t generation_ = 0;  // changes on every play and stop
  double blendFrames_ = 0.0;
  double blendPosition_ = 0.0;

  // Per bone, sized once.
  std::vector<const BoneTrackData*> trackOfBone_;
  std::vector<Pose> shown_;      // the pose last applied
  std::vector<Pose> blendFrom_;  // the pose a cross-fade starts from
  std::vector<int> animatedDisplay_;  // the display the animation last chose

  std::vector<Notice> notices_;
  MovementEventCallback onMovement_;
  FrameEventCallback onFrame_;
};

}  // namespace armature
}  // namespace floe
