#pragma once
// A sprite that plays an animated GIF: every frame is decoded once (composited onto the full
// canvas as the file says) into its own texture, and shown for its delay on the engine clock,
// looping forever. A one-frame GIF is a still picture. The file is typed by content: anything
// that is not a GIF gives null and a log line, whatever its name.
#include <string>
#include <vector>

#include "floe/nodes/Sprite.h"

namespace floe {

class Texture2D;

class GifSprite : public Sprite {
 public:
  // Frames with a delay of this or less (0 in most such files) are shown for
  // kShortDelayReplacementMs, as browsers do.
  static constexpr int kShortDelayMs = 10;
  static constexpr int kShortDelayReplacementMs = 100;
  // Bounds on what one file may decode to.
  static constexpr int kMaxSide = 4096;
  static constexpr size_t kMaxTotalPixels = size_t(64) << 20;

  static GifSprite* create(const std::string& path);
  bool initWithGifFile(const std::string& path);
  ~GifSprite() override;

  size_t getFrameCount() const { return frames_.size(); }
  size_t getCurrentFrameIndex() const { return current_; }
  // In milliseconds, short delays already replaced.
  int getFrameDelay(size_t index) const;
  const std::string& getFilePath() const { return path_; }

  void onEnter() override;
  void cleanup() override;
  void update(float dt) override;

  const char* getTypeName() const override { return "GifSprite"; }
  std::string getResourceName() const override { return path_; }

 private:
  void showFrame(size_t index);

  std::string path_;
  std::vector<Texture2D*> frames_;  // retained
  std::vector<int> delaysMs_;
  long long totalMs_ = 0;  // up to 65535 frames of 655350 ms
  size_t current_ = 0;
  double elapsed_ = 0.0;  // seconds into the current frame
  bool updateScheduled_ = false;
};

}  // namespace floe
