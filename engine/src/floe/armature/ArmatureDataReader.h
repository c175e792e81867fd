#pragma once
// Reads an armature file (ArmatureFormat.md) from its text, whatever the file was called.
// All or nothing: anything malformed or beyond the limits below gives false and one log line
// naming the source and what was wrong. Touches no shared state, so worker threads may call it.
#include <string>

#include "floe/armature/ArmatureData.h"

namespace floe {
namespace armature {

struct ArmatureLimits {
  static constexpr size_t kMaxFileBytes = 32u << 20;
  static constexpr size_t kMaxArmatures = 1024;
  static constexpr size_t kMaxBones = 1024;
  static constexpr size_t kMaxDisplays = 256;
  static constexpr size_t kMaxSheets = 256;
  static constexpr size_t kMaxMovements = 1024;
  static constexpr size_t kMaxKeyframes = 100000;  // per bone and movement
  static constexpr size_t kMaxEvents = 100000;     // per movement
  static constexpr int kMaxDuration = 1000000;     // frames
  static constexpr float kMaxFrameRate = 1000.f;
  static constexpr float kMaxOffset = 1e6f;  // positions and rotations
  static constexpr float kMaxScale = 1e4f;
};

bool readArmatureFile(const std::string& text, const std::string& source, ArmatureFileData& out);

}  // namespace armature
}  // namespace floe
