#pragma once
// TrueType fonts for labels: each font file is read once (through FileUtils, so fonts inside
// the asset root work wherever that root lives) and opened once per (pixel size, outline).
// Font names resolve to usable files here, with the fallback chain
//   requested file → the application's fallback font → WenQuanYi Micro Hei → DejaVu Sans
// and system font names through FontFiles/system-fonts.json ({"name": "file", ...}).
// Main thread only.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

struct _TTF_Font;

namespace floe {

class FontCache {
 public:
  static FontCache* getInstance();
  // Closes every font and shuts SDL_ttf down.
  static void destroyInstance();

  // Full path of a usable font for `fontFile`: the file itself, or (with a log line saying
  // what was wrong) the first usable fallback. "" when no font at all can be opened.
  std::string resolveFontFile(const std::string& fontFile);
  // Full path of the font behind a system font name: the mapped file, the "default" entry for
  // names the map lacks, a font file given by name, else the fallback chain.
  std::string resolveSystemFont(const std::string& fontName);

  // Null when the file cannot be opened. `pixelSize` is clamped to [1, 1000].
  _TTF_Font* getFont(const std::string& fullPath, int pixelSize, int outline = 0);

  size_t getOpenFontCount() const { return fonts_.size(); }

  // The application's fallback font, tried before the machine's (kept across destroyInstance).
  static void setAppFallbackFont(const std::string& fontFile);

  // Fonts that draw the characters a label's font lacks, in the order they are tried: full
  // paths of those of kGlyphFallbacks that exist (Chinese with Latin, colour emoji, symbols,
  // rare Chinese characters, a wide Latin font).
  const std::vector<std::string>& getGlyphFallbacks();
  // Whether the font has fixed bitmap sizes only (colour emoji): it is drawn at its own size
  // whatever size is asked, so callers scale what it draws.
  bool isFixedSize(const std::string& fullPath);
  // The size asked of a fixed-size font (any size gives its one bitmap size).
  static constexpr int kFixedSizeRequest = 12;

 private:
  FontCache() = default;
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  bool ensureInit();
  // Whether the file opens as a font (cached per path).
  bool isUsable(const std::string& fullPath);
  std::string fallback(const std::string& missing, const char* why);
  void loadSystemFontMap();

  struct FontData {
    std::vector<uint8_t> bytes;
    bool usable = false;
  };
  bool ttfStarted_ = false;
  std::unordered_map<std::string, std::shared_ptr<FontData>> files_;
  std::map<std::tuple<std::string, int, int>, _TTF_Font*> fonts_;
  std::unordered_map<std::string, std::string> systemFonts_;
  std::string systemFontsRoot_;  // asset root the map was read from
  bool systemFontsLoaded_ = false;
  std::unordered_set<std::string> reported_;  // fallbacks already logged
  std::vector<std::string> glyphFallbacks_;
  bool glyphFallbacksFound_ = false;
  std::unordered_map<std::string, bool> fixedSize_;
};

}  // namespace floe
