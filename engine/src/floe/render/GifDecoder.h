#pragma once
// The engine's own GIF decoder (GIF87a and GIF89a): frames composited onto the logical screen
// as the file says (graphic control: delay, transparency, disposal, where "restore to background"
// clears to transparent as browsers do; interlaced frames and local colour
// tables), as straight RGBA8888, rows top to bottom. The image library's GIF reader corrupts its
// heap on some damaged files (found by fuzzing), and pictures from the network reach this code,
// so GIFs are read here, with every size checked against the limits before anything is
// allocated for it. Touches no shared state.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace floe {

struct GifFrame {
  std::vector<uint8_t> rgba;  // the whole canvas after this frame
  int delayMs = 0;            // as the file says (hundredths of a second x 10)
};

struct GifPicture {
  int width = 0;  // the canvas: the logical screen, grown to the first frame where it is larger
  int height = 0;
  std::vector<GifFrame> frames;
};

struct GifLimits {
  int maxSide = 16384;                     // canvas and frame sides
  size_t maxTotalPixels = size_t(1) << 28;  // canvas pixels over all frames kept
  size_t maxFrames = 65535;
};

// False, with the reason in `error`, for data that is not a GIF, has no frame, claims sizes
// beyond the limits, or whose first frame is damaged or cut short. After the first frame, a
// damaged or missing rest ends the animation with the frames read so far (true, and `error`
// says what ended it). With `firstOnly` decoding stops after the first frame.
bool decodeGif(const uint8_t* data, size_t size, const GifLimits& limits, bool firstOnly,
               GifPicture& out, std::string& error);

}  // namespace floe
