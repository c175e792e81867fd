#pragma once
// A label's font at one pixel size together with the fonts that draw the characters it lacks
// (emoji, rare Chinese characters, symbols), so such characters show instead of empty boxes.
// A line is cut into runs, each drawn by the first font of the chain that has its characters;
// a line the label's own font covers whole is one run, drawn exactly as by that font alone.
// Colour emoji fonts come as fixed-size bitmaps: their runs are scaled to the label's line
// height and keep their own colours. Main thread only (fonts come from FontCache).
#include <string>
#include <vector>

struct _TTF_Font;
struct SDL_Surface;

namespace floe {

class FontChain {
 public:
  // One drawn run of a line: its picture (alpha = glyph coverage, or own colours for a colour
  // font), where it stands from the line's top-left corner, and its outline picture (placed
  // `outline` pixels up and left of the glyphs), when the chain has an outline.
  struct Piece {
    SDL_Surface* glyphs = nullptr;
    SDL_Surface* outline = nullptr;
    int x = 0, y = 0;
    bool ownColours = false;
  };

  // `primaryPath`: a font file FontCache opens (full path). `outline` in pixels (0: none).
  FontChain(const std::string& primaryPath, int pixelSize, int outline = 0);
  FontChain(const FontChain&) = delete;
  FontChain& operator=(const FontChain&) = delete;

  // Null when the label's font cannot be opened.
  _TTF_Font* primary() const { return primary_; }
  int getPixelSize() const { return pixelSize_; }
  // The label's font's height and line skip in pixels (0 without a font).
  int height() const;
  int lineSkip() const;

  // Width in pixels of the line as render() draws it.
  int measure(const std::string& line);
  // The line's pieces, left to right; the caller frees them with freePieces.
  std::vector<Piece> render(const std::string& line);
  static void freePieces(std::vector<Piece>& pieces);

 private:
  struct Run {
    size_t begin = 0, end = 0;
    int font = 0;  // index into fonts_
  };
  struct ChainFont {
    const std::string* path = nullptr;  // FontCache's list of fallbacks outlives the chain
    _TTF_Font* font = nullptr;
    _TTF_Font* outlineFont = nullptr;
    bool fixedSize = false;  // a bitmap font drawn at its own size, scaled to the line
    float scale = 1.f;       // for fixed sizes: line pixels per bitmap pixel
    bool opened = false;
  };

  void splitRuns(const std::string& line, std::vector<Run>& runs);
  // The chain font (opened on first use) that has `cp`, or -1.
  int fontFor(uint32_t cp);
  ChainFont& fontAt(int index);
  int runWidth(const ChainFont& f, const std::string& text) const;

  std::string primaryPath_;
  int pixelSize_ = 0;
  int outline_ = 0;
  _TTF_Font* primary_ = nullptr;
  // [0] is the label's font; the fallbacks follow, in their order, once a character needs them
  // (a label whose font has every character never touches them: no allocation per text).
  std::vector<ChainFont> fonts_;
  const std::vector<std::string>* fallbacks_ = nullptr;
  size_t fallbacksAdded_ = 0;
  std::vector<Run> runs_;  // reused
};

}  // namespace floe
