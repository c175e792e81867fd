/*
 * Plays the movements of one armature: it advances a position counted in frames, samples a pose
 * per bone and reports start, frame, loop and completion events. Starting a movement resets the
 * clock and shows its first pose at once, while the start event waits for the next update. Each
 * update first gathers its notices, then poses the bones, then runs the callbacks, so callbacks
 * see the bones already in place. A generation counter, raised by starting or stopping, cuts off
 * notices left over from the earlier state.
 */
#include "floe/armature/ArmatureAnimation.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "floe/armature/Armature.h"
#include "floe/armature/Bone.h"
#include "floe/base/Log.h"

namespace floe {
namespace armature {
namespace {
// Frame positions are sums of float steps; this absorbs their rounding.
constexpr double kEpsilon = 1e-3;
// A step wider than this many loops (a huge dt) reports only these wraps.
constexpr int kMaxWrapsPerUpdate = 64;
// Lies outside the display indices, where -1 already means no display, so the first pose of a
// movement is sure to differ from it.
constexpr int kNoDisplayChosen = INT_MIN;

float lerp(float a, float b, float t) { return a + (b - a) * t; }
}  // namespace

ArmatureAnimation::ArmatureAnimation(Armature* armature, std::shared_ptr<const AnimationData> data)
    : armature_(armature), data_(std::move(data)) {
  const size_t bones = armature_->getBones().size();
  trackOfBone_.assign(bones, nullptr);
  shown_.assign(bones, Pose());
  blendFrom_.assign(bones, Pose());
  animatedDisplay_.assign(bones, kNoDisplayChosen);
  notices_.reserve(8);
}

ArmatureAnimation::~ArmatureAnimation() = default;

const std::string& ArmatureAnimation::getCurrentMovementID() const {
  static const std::string none;
  return movement_ ? movement_->name : none;
}

int ArmatureAnimation::getCurrentFrameIndex() const {
  // The epsilon keeps a position such as 4.9999 from being reported as frame 4 when rounding alone
  // held it below 5.
  return movement_ ? int(std::floor(position_ + kEpsilon)) : 0;
}

size_t ArmatureAnimation::getMovementCount() const { return data_ ? data_->movements.size() : 0; }

std::vector<std::string> ArmatureAnimation::getMovementNames() const {
  std::vector<std::string> names;
  if (data_)
    for (const MovementData& m : data_->movements) names.push_back(m.name);
  return names;
}

void ArmatureAnimation::setSpeedScale(float scale) {
  // NaN or infinity would spoil the position for good, so such values are ignored; negative ones
  // become 0, which freezes the movement.
  if (!std::isfinite(scale)) return;
  speedScale_ = std::max(0.f, scale);
}

// An unknown name is logged and leaves the running movement untouched.
void ArmatureAnimation::play(const std::string& name, int durationTo, int loop) {
  const int index = data_ ? data_->movementIndex(name) : -1;
  if (index < 0) {
    log("Armature \"%s\": no movement \"%s\"", armature_->getArmatureName().c_str(), name.c_str());
    return;
  }
  playWithIndex(index, durationTo, loop);
}

void ArmatureAnimation::playWithIndex(int index, int durationTo, int loop) {
  if (!data_ || index < 0 || size_t(index) >= data_->movements.size()) {
    log("Armature \"%s\": no movement number %d (it has %zu)", armature_->getArmatureName().c_str(),
        index, getMovementCount());
    return;
  }
  movement_ = &data_->movements[size_t(index)];
  movementIndex_ = index;
  ++generation_;
  position_ = 0.0;
  // Negative loop takes the movement's own setting, 0 plays once, positive repeats.
  loop_ = loop < 0 ? movement_->loop : loop > 0;
  playing_ = true;
  paused_ = false;
  complete_ = false;
  startPending_ = true;
  firstStep_ = true;

  // Bones without a track in the new movement keep a null entry and are given the default pose.
  std::fill(trackOfBone_.begin(), trackOfBone_.end(), nullptr);
  for (const BoneTrackData& track : movement_->tracks)
    if (size_t(track.bone) < trackOfBone_.size()) trackOfBone_[size_t(track.bone)] = &track;
  // The new movement decides every bone's display once.
  std::fill(animatedDisplay_.begin(), animatedDisplay_.end(), kNoDisplayChosen);
  blendFrames_ = durationTo > 0 ? double(durationTo) : 0.0;
  blendPosition_ = 0.0;
  // Blending starts from the pose last shown, which may itself be half way through a blend, so an
  // interrupted transition does not jump.
  if (blendFrames_ > 0.0) blendFrom_ = shown_;
  applyPose(0.0);
}

// Keeps the movement, position and pose, but drops a start event not yet sent and any notices
// still waiting in a running update.
void ArmatureAnimation::stop() {
  playing_ = false;
  startPending_ = false;
  ++generation_;
}

void ArmatureAnimation::pause() { paused_ = true; }

void ArmatureAnimation::resume() { paused_ = false; }

// Needs at least one keyframe, sorted by frame. The key in force is the last one at or before the
// frame, or the first key when the frame lies ahead of them all. With tweened keys at 10 and 20,
// frame 15 gives t = 0.5. The display is taken from the earlier key and never mixed.
ArmatureAnimation::Pose ArmatureAnimation::sample(const BoneTrackData& track, double frame) {
  const std::vector<KeyframeData>& keys = track.keyframes;
  auto next = std::upper_bound(keys.begin(), keys.end(), frame + kEpsilon,
                               [](double f, const KeyframeData& k) { return f < double(k.frame); });
  const KeyframeData& a = next == keys.begin() ? keys.front() : *(next - 1);
  Pose p{a.x, a.y, a.rotation, a.scaleX, a.scaleY, a.opacity, a.display};
  if (next == keys.begin() || next == keys.end() || !a.tween) return p;
  const KeyframeData& b = *next;
  // The clamp is needed because the epsilon can select a key slightly early: at frame 9.9995 key
  // 10 is in force and t would be negative.
  const float t = float(std::clamp((frame - a.frame) / double(b.frame - a.frame), 0.0, 1.0));
  p.x = lerp(a.x, b.x, t);
  p.y = lerp(a.y, b.y, t);
  p.rotation = lerp(a.rotation, b.rotation, t);
  p.scaleX = lerp(a.scaleX, b.scaleX, t);
  p.scaleY = lerp(a.scaleY, b.scaleY, t);
  p.opacity = lerp(a.opacity, b.opacity, t);
  return p;
}

void ArmatureAnimation::applyPose(double frame) {
  const std::vector<Bone*>& bones = armature_->getBones();
  const bool blending = blendPosition_ < blendFrames_;
  const float t = blending ? float(blendPosition_ / blendFrames_) : 1.f;
  for (size_t i = 0; i < bones.size(); ++i) {
    // Blending below leaves the display alone, so the new movement's display shows from the first
    // blended frame.
    Pose p = trackOfBone_[i] ? sample(*trackOfBone_[i], frame) : Pose();
    if (blending) {
      const Pose& from = blendFrom_[i];
      p.x = lerp(from.x, p.x, t);
      p.y = lerp(from.y, p.y, t);
      p.rotation = lerp(from.rotation, p.rotation, t);
      p.scaleX = lerp(from.scaleX, p.scaleX, t);
      p.scaleY = lerp(from.scaleY, p.scaleY, t);
      p.opacity = lerp(from.opacity, p.opacity, t);
    }
    shown_[i] = p;
    Bone* bone = bones[i];
    bone->applyPose(p.x, p.y, p.rotation, p.scaleX, p.scaleY, p.opacity);
    // Only a change of the chosen display touches the bone, so a display switched by hand
    // stays until the movement itself switches.
    if (p.display != animatedDisplay_[i]) {
      animatedDisplay_[i] = p.display;
      bone->animateDisplay(p.display);
    }
  }
}

// Gathers events on whole frames after from, up to and including to; inclusive adds from itself.
// Going from 2.5 to 4 covers frames 3 and 4, and the next step from 4 begins at 5, so a frame on
// the border is reported once. Events must be sorted by frame.
void ArmatureAnimation::collectEvents(double from, double to, bool inclusive) {
  const std::vector<FrameEventData>& events = movement_->events;
  if (events.empty()) return;
  const double lo = inclusive ? std::ceil(from - kEpsilon) : std::floor(from + kEpsilon) + 1.0;
  const double hi = std::floor(to + kEpsilon);
  if (lo > hi) return;
  auto it = std::lower_bound(events.begin(), events.end(), lo,
                             [](const FrameEventData& e, double f) { return double(e.frame) < f; });
  for (; it != events.end() && double(it->frame) <= hi; ++it)
    notices_.push_back(Notice{Notice::Frame, &*it, int(hi)});
}

void ArmatureAnimation::update(float dt) {
  if (!playing_ || paused_ || !movement_) return;
  notices_.clear();
  if (startPending_) {
    startPending_ = false;
    notices_.push_back(Notice{Notice::Start, nullptr, 0});
  }
  const double step = double(dt) * double(data_->frameRate) * double(speedScale_);
  const double duration = double(movement_->duration);
  // The blend advances by the same scaled step as the movement, so its length is in frames and
  // follows the speed scale.
  if (blendPosition_ < blendFrames_) blendPosition_ += step;
  // Example of a wrap with duration 20: position 18 and a step of 5 give 23. Events after 18 up to
  // 20 are gathered, then a loop notice, then events from 0 to 3, and the position ends at 3.
  double from = position_, to = position_ + step;
  // The first step includes its starting frame, so events on frame 0 are not missed.
  bool inclusive = firstStep_;
  firstStep_ = false;
  for (int wraps = 0;; ++wraps) {
    if (to + kEpsilon < duration) {
      collectEvents(from, to, inclusive);
      position_ = std::max(0.0, to);
      break;
    }
    collectEvents(from, duration, inclusive);
    if (!loop_) {
      position_ = duration;
      playing_ = false;
      complete_ = true;
      notices_.push_back(Notice{Notice::Complete, nullptr, movement_->duration});
      break;
    }
    notices_.push_back(Notice{Notice::Loop, nullptr, movement_->duration});
    to -= duration;
    // Past the limit the remaining loops are folded away in one go, which keeps the final position
    // right without reporting them.
    if (wraps + 1 >= kMaxWrapsPerUpdate) to = std::fmod(std::max(0.0, to), duration);
    from = 0.0;
    inclusive = true;
  }
  applyPose(position_);

  if (notices_.empty()) return;
  const uint64_t generation = generation_;
  const std::vector<Bone*>& bones = armature_->getBones();
  // Copies below: a callback may replace the callbacks or start another movement.
  const MovementData* movement = movement_;
  // Pausing in a callback does not raise the generation, so the rest of this update's notices
  // still arrive.
  for (size_t i = 0; i < notices_.size() && generation == generation_; ++i) {
    const Notice n = notices_[i];
    if (n.kind == Notice::Frame) {
      if (!onFrame_ || size_t(n.event->bone) >= bones.size()) continue;
      FrameEventCallback cb = onFrame_;
      cb(bones[size_t(n.event->bone)], n.event->name, n.event->frame, n.currentFrame);
    } else {
      if (!onMovement_) continue;
      MovementEventCallback cb = onMovement_;
      const MovementEventType type = n.kind == Notice::Start      ? MovementEventType::START
                                     : n.kind == Notice::Complete ? MovementEventType::COMPLETE
                                                                  : MovementEventType::LOOP_COMPLETE;
      const std::string movementID = movement->name;
      cb(armature_, type, movementID);
    }
  }
}

}  // namespace armature
}  // namespace floe
