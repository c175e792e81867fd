// Image decoding by content and PNG writing. Fixtures come from tools/make_image_fixtures.py:
// one 23x17 picture (picture.rgba holds its raw pixels) in every supported encoding, plus
// damaged and foreign files.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "floe/base/Log.h"
#include "floe/render/Image.h"
#include "floe/render/ImageFormat.h"
#include "support/TestLabels.h"

namespace floe {
namespace {

// The odd width makes row handling visible: a 16-bit row is 46 bytes, not a multiple of four, so a
// decoder that assumed padded rows would shift every row after the first.
constexpr int kWidth = 23;
constexpr int kHeight = 17;

// FLOE_IMAGE_FIXTURES has to be defined by the build as a string naming the fixture directory.
std::string fixture(const std::string& name) {
  return std::string(FLOE_IMAGE_FIXTURES) + "/" + name;
}

// A file that can't be opened gives an empty vector and no error, so callers check the size where
// it matters.
std::vector<uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Read once, on first use, and then shared. The initialisation of a local static is thread-safe,
// and nothing changes the pixels afterwards.
const std::vector<uint8_t>& truth() {
  static const std::vector<uint8_t> pixels = readBytes(fixture("picture.rgba"));
  return pixels;
}

// Collects log lines while it lives. The sink holds `this`, so the destructor removes it before
// the members go. It sets the sink to null and doesn't restore an earlier one, so captures must
// not be nested.
class LogCapture {
 public:
  LogCapture() {
    setLogSink([this](const std::string& line) {
      std::lock_guard<std::mutex> lock(mutex_);
      lines_.push_back(line);
    });
  }
  ~LogCapture() { setLogSink(nullptr); }
  // Returns a copy made under the lock, so callers can walk the lines while other threads go on
  // logging.
  std::vector<std::string> lines() {
    std::lock_guard<std::mutex> lock(mutex_);
    return lines_;
  }
  bool any(const std::string& needle) {
    // The lock is taken inside lines(). Holding mutex_ here as well would deadlock, since
    // std::mutex isn't recursive.
    for (const std::string& l : lines()) {
      if (l.find(needle) != std::string::npos) return true;
    }
    return false;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

// Sets a process-wide loader flag for one scope and puts the old value back, even when an ASSERT
// leaves the test early. It needs a named variable; an unnamed temporary would undo the setting at
// once.
class PremultipliedSetting {
 public:
  explicit PremultipliedSetting(bool value) : saved_(Image::getPVRImagesHavePremultipliedAlpha()) {
    Image::setPVRImagesHavePremultipliedAlpha(value);
  }
  ~PremultipliedSetting() { Image::setPVRImagesHavePremultipliedAlpha(saved_); }

 private:
  bool saved_;
};

class TempDir {
 public:
  TempDir() {
    // The process id keeps test processes running side by side apart. Two objects in one process
    // would share the directory, and the first one destroyed would empty it for the other.
    path_ = std::filesystem::temp_directory_path() /
            ("floe-image-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which matters in a destructor.
    std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Largest per-channel difference from the truth; alpha "one bit" compares against its threshold.
struct Difference {
  // Covers red and blue only. Green is kept apart because RGB565 gives it six bits and the others
  // five, so its allowed error is smaller.
  int rgb = 0;
  int green = 0;
  int alpha = 0;
};

// Walks the truth and indexes the image with the same offsets, so the image must hold at least as
// many bytes as truth().
Difference compareToTruth(const Image& image, bool oneBitAlpha = false) {
  Difference d;
  const std::vector<uint8_t>& want = truth();
  const std::vector<uint8_t>& got = image.getPixels();
  for (size_t i = 0; i < want.size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      const int diff = std::abs(int(got[i + c]) - int(want[i + c]));
      (c == 1 ? d.green : d.rgb) = std::max(c == 1 ? d.green : d.rgb, diff);
    }
    // A one-bit alpha can only be off or full: a true value of 128 is expected as 255, and 127 as
    // 0.
    const int wantAlpha = oneBitAlpha ? (want[i + 3] >= 128 ? 255 : 0) : want[i + 3];
    d.alpha = std::max(d.alpha, std::abs(int(got[i + 3]) - wantAlpha));
  }
  return d;
}

TEST(ImageFormatTest, DetectsFormatByMagicBytes) {
  // A version 2 header is 52 bytes long, states that length in its first byte and carries the tag
  // "PVR!" at offset 44.
  std::vector<uint8_t> pvr2(52, 0);
  pvr2[0] = 52;
  std::copy_n("PVR!", 4, pvr2.begin() + 44);
  // The same bytes with a stated length of 44 must be refused, so the tag alone doesn't make a PVR
  // file.
  std::vector<uint8_t> pvr2WrongLength = pvr2;
  pvr2WrongLength[0] = 44;
  struct Case {
    std::vector<uint8_t> bytes;
    ImageFormat format;
  };
  // Signatures are tried whole, cut short and with one part altered. Six of the eight PNG bytes
  // are not enough, and RIFF counts only with WEBP at offset 8, since WAVE files open the same
  // way.
  const Case cases[] = {
      {{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0}, ImageFormat::PNG},
      {{0x89, 'P', 'N', 'G', '\r', '\n'}, ImageFormat::UNKNOWN},
      {{0xff, 0xd8, 0xff, 0xe0}, ImageFormat::JPEG},
      {{0xff, 0xd8}, ImageFormat::UNKNOWN},
      {{'G', 'I', 'F', '8', '9', 'a'}, ImageFormat::GIF},
      {{'G', 'I', 'F', '8', '7', 'a', 1}, ImageFormat::GIF},
      {{'G', 'I', 'F', '8', '8', 'a'}, ImageFormat::UNKNOWN},
      {{'C', 'C', 'Z', '!', 0, 0}, ImageFormat::CCZ},
      {{'C', 'C', 'Z', 'p', 0, 0}, ImageFormat::UNKNOWN},
      {{'P', 'V', 'R', 3, 0}, ImageFormat::PVR},
      {pvr2, ImageFormat::PVR},
      {pvr2WrongLength, ImageFormat::UNKNOWN},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, ImageFormat::WEBP},
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, ImageFormat::UNKNOWN},
      {{'<', 's', 'v', 'g'}, ImageFormat::UNKNOWN},
      {{}, ImageFormat::UNKNOWN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(detectImageFormat(c.bytes.data(), c.bytes.size()), c.format)
        << "for " << c.bytes.size() << " bytes expected " << imageFormatName(c.format);
  }
  // A null pointer must be refused before any byte is read, even though the length claims 100.
  EXPECT_EQ(detectImageFormat(nullptr, 100), ImageFormat::UNKNOWN);
  const std::vector<uint8_t> png = readBytes(fixture("png_named.jpg"));
  EXPECT_EQ(Image::detectFormat(png.data(), png.size()), ImageFormat::PNG);
}

TEST(ImageDecodeTest, PngGivesItsPixelsAsStraightRgba) {
  // The raw picture is 23 x 17 x 4 = 1564 bytes. A missing picture.rgba would give an empty
  // truth(), so the size is checked before anything is compared with it.
  ASSERT_EQ(truth().size(), size_t(kWidth * kHeight * 4));
  PremultipliedSetting pvrPremultiplied(true);  // must not leak into other formats
  Image image;
  ASSERT_TRUE(image.initWithImageFile(fixture("picture.png")));
  EXPECT_EQ(image.getWidth(), kWidth);
  EXPECT_EQ(image.getHeight(), kHeight);
  EXPECT_EQ(image.getFileFormat(), ImageFormat::PNG);
  EXPECT_FALSE(image.hasPremultipliedAlpha());
  EXPECT_EQ(image.getPixels(), truth());
}

TEST(ImageDecodeTest, PvrEncodingsGiveThePicture) {
  PremultipliedSetting straight(false);
  struct Case {
    const char* file;
    ImageFormat format;
    int rgb, green, alpha;  // allowed quantisation error
    bool oneBitAlpha;
    bool opaque;
  };
  // The limits follow from the bit depth. Rounded to the nearest step, 4 bits err by up to 8
  // (steps of 17), 5 bits by about 4 (255 / 31 = 8.2) and 6 bits by about 2 (255 / 63 = 4.05);
  // each limit allows one more. The 8888 files must match exactly.
  const Case cases[] = {
      {"v3_rgba8888.pvr.ccz", ImageFormat::CCZ, 0, 0, 0, false, false},
      {"v2_rgba8888.pvr.ccz", ImageFormat::CCZ, 0, 0, 0, false, false},
      {"v3_rgba8888.pvr", ImageFormat::PVR, 0, 0, 0, false, false},
      {"v3_rgba4444.pvr.ccz", ImageFormat::CCZ, 9, 9, 9, false, false},
      {"v2_rgba4444.pvr.ccz", ImageFormat::CCZ, 9, 9, 9, false, false},
      {"v2_rgba4444.pvr", ImageFormat::PVR, 9, 9, 9, false, false},
      {"v3_rgb565.pvr.ccz", ImageFormat::CCZ, 5, 3, 0, false, true},
      {"v2_rgb565.pvr.ccz", ImageFormat::CCZ, 5, 3, 0, false, true},
      {"v3_rgba5551.pvr.ccz", ImageFormat::CCZ, 5, 5, 0, true, false},
      {"v2_rgba5551.pvr.ccz", ImageFormat::CCZ, 5, 5, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Image image;
    ASSERT_TRUE(image.initWithImageFile(fixture(c.file)));
    ASSERT_EQ(image.getWidth(), kWidth);
    ASSERT_EQ(image.getHeight(), kHeight);
    // Must hold before compareToTruth() runs, which indexes the image by the truth's length.
    ASSERT_EQ(image.getDataLen(), truth().size());
    EXPECT_EQ(image.getFileFormat(), c.format);
    EXPECT_FALSE(image.hasPremultipliedAlpha());
    const Difference d = compareToTruth(image, c.oneBitAlpha);
    EXPECT_LE(d.rgb, c.rgb);
    EXPECT_LE(d.green, c.green);
    // RGB565 stores no alpha, so every pixel must come out as 255, whatever alpha the source
    // picture had.
    if (c.opaque) {
      for (size_t i = 3; i < image.getDataLen(); i += 4) ASSERT_EQ(image.getData()[i], 255);
    } else {
      EXPECT_LE(d.alpha, c.alpha);
    }
  }
}

TEST(ImageDecodeTest, PremultipliedAlphaFollowsFileAndLoaderSetting) {
  Image image;
  {
    // With the setting off, only the file's own declaration can turn the flag on. The same Image
    // then loads a file without one, which shows that the flag is worked out anew on each load.
    PremultipliedSetting straight(false);
    ASSERT_TRUE(image.initWithImageFile(fixture("v3_rgba8888_premultiplied.pvr.ccz")));
    EXPECT_TRUE(image.hasPremultipliedAlpha()) << "the file declares it";
    const std::vector<uint8_t>& want = truth();
    for (size_t i = 0; i < want.size(); i += 4) {
      const unsigned a = want[i + 3];
      for (int c = 0; c < 3; ++c) {
        // Adding 127 before dividing rounds to the nearest value: colour 201 at alpha 128 gives
        // (25728 + 127) / 255 = 101, where plain division would give 100. Alpha 255 leaves the
        // colour as it was.
        ASSERT_EQ(image.getData()[i + c], (want[i + c] * a + 127) / 255) << "byte " << i + c;
      }
      ASSERT_EQ(image.getData()[i + 3], a);
    }
    ASSERT_TRUE(image.initWithImageFile(fixture("v2_rgba8888.pvr.ccz")));
    EXPECT_FALSE(image.hasPremultipliedAlpha());
  }
  PremultipliedSetting premultiplied(true);
  for (const char* file : {"v3_rgba8888.pvr.ccz", "v2_rgba4444.pvr.ccz", "v3_rgba8888.pvr"}) {
    ASSERT_TRUE(image.initWithImageFile(fixture(file))) << file;
    EXPECT_TRUE(image.hasPremultipliedAlpha()) << file;
    // The second character of the name is the container version. That file gets the 4-bit
    // tolerance of 9, the others none.
    const int tolerance = file[1] == '2' ? 9 : 0;  // the v2 file is RGBA4444
    EXPECT_LE(compareToTruth(image).rgb, tolerance) << file << ": pixels are taken as they are";
  }
  // The setting is still on here, and these formats must ignore it.
  for (const char* file : {"picture.png", "picture.jpg", "picture.gif"}) {
    ASSERT_TRUE(image.initWithImageFile(fixture(file))) << file;
    EXPECT_FALSE(image.hasPremultipliedAlpha()) << file;
  }
}

TEST(ImageDecodeTest, JpegIsCloseToThePictureAndOpaque) {
  Image image;
  ASSERT_TRUE(image.initWithImageFile(fixture("picture.jpg")));
  EXPECT_EQ(image.getFileFormat(), ImageFormat::JPEG);
  ASSERT_EQ(image.getDataLen(), truth().size());
  // JPEG is lossy, so both the average and the worst error are bounded. Over 23 x 17 x 3 = 1173
  // colour values, an average below 3 means a total below 3519, and the worst limit catches a
  // single bad spot that the average would hide.
  long total = 0;
  int worst = 0;
  for (size_t i = 0; i < truth().size(); i += 4) {
    for (int c = 0; c < 3; ++c) {
      const int diff = std::abs(int(image.getData()[i + c]) - int(truth()[i + c]));
      total += diff;
      worst = std::max(worst, diff);
    }
    ASSERT_EQ(image.getData()[i + 3], 255);
  }
  EXPECT_LT(double(total) / (kWidth * kHeight * 3), 3.0);
  EXPECT_LT(worst, 24);
}

TEST(ImageDecodeTest, GifGivesItsFirstFrameWithTransparency) {
  Image gif, expected;
  ASSERT_TRUE(gif.initWithImageFile(fixture("picture.gif")));
  // The comparison is with a PNG of the GIF's first frame and not with truth(), because a GIF
  // palette of at most 256 colours need not hold the picture's exact ones.
  ASSERT_TRUE(expected.initWithImageFile(fixture("gif_frame0.png")));
  EXPECT_EQ(gif.getFileFormat(), ImageFormat::GIF);
  ASSERT_EQ(gif.getWidth(), kWidth);
  ASSERT_EQ(gif.getHeight(), kHeight);
  int transparent = 0;
  for (size_t i = 0; i < expected.getDataLen(); i += 4) {
    ASSERT_EQ(gif.getData()[i + 3], expected.getData()[i + 3]) << "pixel " << i / 4;
    // A fully transparent pixel shows no colour, so only its alpha is compared.
    if (expected.getData()[i + 3] == 0) {
      ++transparent;
      continue;
    }
    for (int c = 0; c < 3; ++c) ASSERT_EQ(gif.getData()[i + c], expected.getData()[i + c]);
  }
  // The reference must hold exactly min(23, 17) = 17 transparent pixels, so the alpha checks above
  // can't pass on a picture without any.
  EXPECT_EQ(transparent, std::min(kWidth, kHeight));
}

// The content decides the decoder, whatever the name says.
TEST(ImageDecodeTest, LosslessFilesGiveExactPixelsWhateverTheirName) {
  const struct {
    const char* file;
    ImageFormat format;
  } cases[] = {
      {"png_named.jpg", ImageFormat::PNG},
      {"ccz_named.png", ImageFormat::CCZ},
      {"picture.webp", ImageFormat::WEBP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Reported apart from a decoding failure, so the message points at the fixtures, and
    // `continue` lets the remaining cases run.
    if (!std::filesystem::exists(fixture(c.file))) {
      ADD_FAILURE() << "fixture missing (Pillow without WebP support?)";
      continue;
    }
    Image image;
    ASSERT_TRUE(image.initWithImageFile(fixture(c.file)));
    EXPECT_EQ(image.getFileFormat(), c.format);
    EXPECT_EQ(image.getPixels(), truth());
  }
}

TEST(ImageDecodeTest, RefusesDamagedAndForeignDataWithALogLine) {
  const char* files[] = {
      "empty.bin",
      "random.bin",
      "png_garbage.png",
      "ccz_truncated.pvr.ccz",
      "ccz_header_only.pvr.ccz",
      "ccz_length_long.pvr.ccz",
      "ccz_length_short.pvr.ccz",
      "ccz_length_absurd.pvr.ccz",
      "ccz_corrupt.pvr.ccz",
      "ccz_bzip2.pvr.ccz",
      "ccz_holds_png.ccz",
      "pvr_truncated_header.pvr",
      "pvr_short_payload.pvr.ccz",
      "pvr_v2_short_payload.pvr",
      "pvr_pvrtc.pvr",
      "pvr_bgra.pvr",
      "pvr_float.pvr",
      "pvr_huge.pvr",
      "pvr_zero_size.pvr",
      "pvr_bad_metadata.pvr",
      "pvr_v2_pvrtc.pvr",
      "no_such_file.png",
  };
  LogCapture log;
  for (const char* file : files) {
    SCOPED_TRACE(file);
    Image image;
    // A good picture goes in first, so the failed load has old pixels, size and format that it
    // must clear. The log is emptied afterwards so that only lines from the failed load count.
    ASSERT_TRUE(image.initWithImageFile(fixture("picture.png")));
    log.clear();
    EXPECT_FALSE(image.initWithImageFile(fixture(file)));
    EXPECT_TRUE(image.isEmpty()) << "a failed load leaves no stale pixels";
    EXPECT_EQ(image.getWidth(), 0);
    EXPECT_EQ(image.getFileFormat(), ImageFormat::UNKNOWN);
    EXPECT_TRUE(log.any(file)) << "no log line names the file";
  }
  log.clear();
  Image image;
  EXPECT_FALSE(image.initWithImageData(nullptr, 0));
  // Data from memory has no file name to report, so any log line will do.
  EXPECT_FALSE(log.lines().empty());
}

// Files found by fuzzing: a GIF frame claiming gigabytes (the image library allocated it
// before reading a pixel), a GIF frame with an LZW code size of 0 (the library corrupted its
// heap), a GIF frame of 15104x15104 with a few bytes of data (2 GB and 18 s in the first
// decoder of our own), and a PNG header claiming 60000x60000 (14 GB). Each is refused with a log line before
// anything is allocated for it.
TEST(ImageDecodeTest, FilesThatBrokeTheImageLibraryAreRefused) {
  const struct {
    const char* file;
    const char* why;
  } cases[] = {
      {"gif_huge_frame.gif", "has a frame of 65286x65496, beyond 16384 on a side"},
      {"gif_code_size_zero.gif", "has a frame with a bad code size"},
      {"gif_unfillable_frame.gif", "has a frame larger than its data can fill"},
      {"png_huge.png", "claims more memory than a 16384x16384 picture takes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Created afresh for each file, so a line logged for one can't satisfy the check for the next.
    LogCapture log;
    Image image;
    EXPECT_FALSE(image.initWithImageFile(fixture(c.file)));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_TRUE(log.any(c.why));
  }
}

// Found by fuzzing: a frame of 0x0 draws nothing on its canvas.
TEST(ImageDecodeTest, AnEmptyGifFrameLeavesTheCanvasTransparent) {
  Image image;
  ASSERT_TRUE(image.initWithImageFile(fixture("gif_empty_frame.gif")));
  ASSERT_EQ(image.getWidth(), 4);
  ASSERT_EQ(image.getHeight(), 4);
  // The 4x4 canvas is 64 bytes, and colour as well as alpha must be 0 in all of them.
  for (size_t i = 0; i < image.getDataLen(); ++i) ASSERT_EQ(image.getData()[i], 0) << i;
}

// Every cut of a valid file must be refused without reading past the end (run under ASan).
TEST(ImageDecodeTest, RefusesEveryTruncation) {
  LogCapture quiet;
  for (const char* file : {"v3_rgba8888.pvr", "v2_rgba4444.pvr", "v3_rgb565.pvr.ccz"}) {
    const std::vector<uint8_t> bytes = readBytes(fixture(file));
    ASSERT_FALSE(bytes.empty()) << file;
    for (size_t length = 0; length < bytes.size(); ++length) {
      // Each cut gets its own allocation of exactly `length` bytes, so a read one byte too far
      // leaves the buffer and ASan reports it. Passing the full buffer with a smaller length would
      // hide such a read.
      std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + long(length));
      Image image;
      ASSERT_FALSE(image.initWithImageData(cut.data(), cut.size())) << file << " cut at " << length;
    }
    // The uncut file must load; otherwise the refusals above would prove nothing about the cuts.
    Image whole;
    EXPECT_TRUE(whole.initWithImageData(bytes.data(), bytes.size())) << file;
  }
}

TEST_LABELS(ImageSaveTest, threading);

TEST(ImageSaveTest, PngRoundTrip) {
  TempDir dir;
  Image picture;
  ASSERT_TRUE(picture.initWithImageFile(fixture("picture.png")));

  ASSERT_TRUE(picture.saveToFile(dir.file("alpha.png")));
  Image reloaded;
  ASSERT_TRUE(reloaded.initWithImageFile(dir.file("alpha.png")));
  EXPECT_EQ(reloaded.getPixels(), truth());

  // With `false` the alpha is dropped: each fourth byte reads back as 255 and the colours stay
  // untouched, not blended or multiplied.
  ASSERT_TRUE(picture.saveToFile(dir.file("opaque.png"), false));
  ASSERT_TRUE(reloaded.initWithImageFile(dir.file("opaque.png")));
  ASSERT_EQ(reloaded.getDataLen(), truth().size());
  for (size_t i = 0; i < truth().size(); ++i) {
    ASSERT_EQ(reloaded.getData()[i], i % 4 == 3 ? 255 : truth()[i]) << "byte " << i;
  }

  // PNG is straight alpha: premultiplied pixels are converted back on the way out.
  Image premultiplied;
  ASSERT_TRUE(premultiplied.initWithImageFile(fixture("v3_rgba8888_premultiplied.pvr.ccz")));
  ASSERT_TRUE(premultiplied.saveToFile(dir.file("straight.png")));
  ASSERT_TRUE(reloaded.initWithImageFile(dir.file("straight.png")));
  EXPECT_FALSE(reloaded.hasPremultipliedAlpha());
  for (size_t i = 0; i < truth().size(); i += 4) {
    const unsigned a = reloaded.getData()[i + 3];
    ASSERT_EQ(a, truth()[i + 3]);
    for (int c = 0; c < 3; ++c) {
      // Dividing by a small alpha loses colour for good, so the result is multiplied again before
      // comparing. At alpha 3, colour 200 is stored as 2 and comes back as 170, far from 200, yet
      // 170 multiplied again gives 2. One step of rounding is allowed.
      const int again = int((reloaded.getData()[i + c] * a + 127) / 255);
      ASSERT_LE(std::abs(again - int(premultiplied.getData()[i + c])), 1) << "byte " << i + c;
    }
  }

  LogCapture log;
  // Directories can't be created under /proc even by root, so this save fails whoever runs the
  // tests.
  EXPECT_FALSE(picture.saveToFile("/proc/no-such-dir/x.png"));
  EXPECT_FALSE(log.lines().empty());
  EXPECT_FALSE(Image().saveToFile(dir.file("empty.png")));
  EXPECT_FALSE(std::filesystem::exists(dir.file("empty.png")));
}

// Texture loading and render-to-file run on worker threads, several at a time.
TEST(ImageSaveTest, WorkerThreadsDecodeAndSaveAtTheSameTime) {
  TempDir dir;
  constexpr int kThreads = 6;
  // Sized before any thread starts and never resized, since the threads use its elements by
  // reference.
  std::vector<Image> images(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    std::vector<uint8_t> pixels(size_t(64) * 48 * 4);
    // The offset of 31 per thread gives each picture a different first byte (0, 31, 62 and so on),
    // so pixels saved under another thread's name would show.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7 + size_t(t) * 31);
    ASSERT_TRUE(images[size_t(t)].initWithRawData(std::move(pixels), 64, 48));
  }
  const char* sources[] = {"picture.png", "picture.jpg", "picture.gif", "v3_rgba4444.pvr.ccz"};
  // A vector<bool> packs its flags into shared words, so threads writing neighbouring flags would
  // race. With char, each thread writes its own byte.
  std::vector<char> ok(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // `t` is captured by value because the loop goes on changing it; the rest is captured by
    // reference and stays alive until the threads are joined.
    threads.emplace_back([&, t] {
      bool good = true;
      for (int round = 0; round < 5; ++round) {
        Image decoded;
        // The sources rotate, so threads decode different formats at once: thread 5 in round 4
        // takes index 9 % 4 = 1, the JPEG. `good` stands last in the condition, so the work goes
        // on after a failure while the failure still sticks.
        good = decoded.initWithImageFile(fixture(sources[(t + round) % 4])) &&
               decoded.getWidth() == kWidth && good;
        good = images[size_t(t)].saveToFile(dir.file("shot" + std::to_string(t) + ".png")) && good;
      }
      ok[size_t(t)] = good;
    });
  }
  // All threads are joined before the first ASSERT, because leaving the test with a joinable
  // std::thread would end the process. It also makes the flags in `ok` and the saved files
  // complete before they are read.
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_TRUE(ok[size_t(t)]);
    Image reloaded;
    ASSERT_TRUE(reloaded.initWithImageFile(dir.file("shot" + std::to_string(t) + ".png")));
    EXPECT_EQ(reloaded.getPixels(), images[size_t(t)].getPixels());
  }
}

}  // namespace
}  // namespace floe
