/*
 * Breaks a string into lines at design size and draws them into one texture at the output scale.
 * Setters that affect line breaks or size run relayout(), which rebuilds lines_, lineBox_,
 * textHeight_ and the content size; those that only affect looks set textureDirty_ and mark the
 * scene. draw() goes through getTexture(), which calls rasterise() when the picture is dirty or
 * the scale has changed, and rasterise() relies on what the last relayout() left. Layout and
 * drawing both read cleanText_ or lines cut from it, not the raw text_.
 */
#include "floe/nodes/Label.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "floe/base/Log.h"
#include "floe/core/Director.h"
#include "floe/core/SceneChanges.h"
#include "floe/nodes/FontCache.h"
#include "floe/nodes/FontChain.h"
#include "floe/render/Image.h"
#include "floe/render/Renderer.h"
#include "floe/render/Texture2D.h"

namespace floe {
namespace {

constexpr uint32_t kReplacement = 0xFFFD;

// Decodes the code point at `i` and moves past it; malformed or overlong sequences, surrogates
// and values beyond U+10FFFF give U+FFFD and consume one byte.
uint32_t nextCodePoint(const std::string& s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
  const uint8_t b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int extra = 0;
  // `min` is the smallest value that needs this many bytes. It exposes overlong forms: C0 AF
  // decodes to 0x2F, below 0x80, so it is refused.
  uint32_t cp = 0, min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  if (i + size_t(extra) >= s.size()) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= extra; ++k) {
    const uint8_t b = byte(i + size_t(k));
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    // Only the lead byte is consumed, so decoding resumes at the very next byte. The AF of C0 AF
    // is then read alone and gives a second U+FFFD.
    ++i;
    return kReplacement;
  }
  i += size_t(extra) + 1;
  return cp;
}

// Expects a code point that nextCodePoint() can return. U+20AC takes the three-byte branch: 0xE0 |
// 2, 0x80 | 0x02, 0x80 | 0x2C, that is E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// What the font renderer can take: valid UTF-8, "\n" line breaks only, no NULs, tabs as a space.
std::string sanitise(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = nextCodePoint(text, i);
    // Dropping "\r" turns "\r\n" into a single break. A NUL has to go because the text reaches
    // SDL_ttf as a C string, which would end there.
    if (cp == '\r' || cp == 0) continue;
    appendUtf8(out, cp == '\t' ? uint32_t(' ') : cp);
  }
  return out;
}

// A no-break space (U+00A0) is left out on purpose of the test, so it glues its neighbours like a
// letter.
bool isBreakingSpace(uint32_t cp) { return cp == ' ' || cp == 0x3000; }

// Scripts written without spaces: a line may break between any two of their characters.
bool isCjk(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) ||
         (cp >= 0xA960 && cp <= 0xA97F) || (cp >= 0xAC00 && cp <= 0xD7AF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// Closing punctuation stays with what precedes it, opening punctuation with what follows.
bool noBreakBefore(uint32_t cp) {
  static const char32_t kChars[] =
      U",.;:!?)]}%\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF01"
      U"\uFF09\uFF3D\uFF5D\u300D\u300F\u300B\u3009\u3011\u3015"
      U"\u3017\u2019\u201D\u2026\u00B7\u30FB\u30FC\u3005\uFF5E";
  for (const char32_t* c = kChars; *c; ++c)
    if (cp == uint32_t(*c)) return true;
  return false;
}

bool noBreakAfter(uint32_t cp) {
  static const char32_t kChars[] =
      U"([{\uFF08\uFF3B\uFF5B\u300C\u300E\u300A\u3008\u3010\u3014\u3016\u2018\u201C";
  for (const char32_t* c = kChars; *c; ++c)
    if (cp == uint32_t(*c)) return true;
  return false;
}

// A byte range [begin, end) of the paragraph. Units follow each other without gaps, and a unit
// holds either breaking spaces only or none.
struct Unit {
  size_t begin, end;
  bool space;
};

// Pieces of a paragraph between which a line may break.
std::vector<Unit> breakUnits(const std::string& p, bool breakEverywhere) {
  std::vector<Unit> units;
  uint32_t lastCp = 0;
  bool lastBreakable = false;  // the previous character allows a break after it
  for (size_t i = 0; i < p.size();) {
    const size_t start = i;
    const uint32_t cp = nextCodePoint(p, i);
    const bool space = isBreakingSpace(cp);
    const bool cjk = isCjk(cp) || breakEverywhere;
    bool join = false;
    if (!units.empty()) {
      // The order of these tests matters: spaces first, then punctuation, then script. "Hi, 世界。"
      // gives "Hi,", " ", "世" and "界。": the comma and the full stop join what precedes them, while
      // 界 may start a new line.
      Unit& prev = units.back();
      if (space) {
        join = prev.space;
      } else if (prev.space) {
        join = false;
      } else if (noBreakBefore(cp) || noBreakAfter(lastCp)) {
        join = true;
      } else {
        // Two characters stay together only if neither side allows a break, so "A世" and "世A" both
        // split while "AB" does not. With breakEverywhere only the punctuation and space rules
        // still join.
        join = !cjk && !lastBreakable;
      }
    }
    if (join) {
      units.back().end = i;
    } else {
      units.push_back({start, i, space});
    }
    lastCp = cp;
    lastBreakable = cjk;
  }
  return units;
}

void wrapParagraph(FontChain& font, const std::string& p, float width, bool breakEverywhere,
                   std::vector<std::string>& lines) {
  std::string line, pendingSpace, candidate;
  bool wrapped = false;
  // Measures the whole candidate instead of adding up unit widths, since its width depends on how
  // the chain cuts it into runs.
  const auto fits = [&](const std::string& s) { return float(font.measure(s)) <= width; };
  for (const Unit& u : breakUnits(p, breakEverywhere)) {
    const std::string piece = p.substr(u.begin, u.end - u.begin);
    if (u.space) {
      // Spaces where a line was broken vanish; at the start of a paragraph they indent.
      if (!(line.empty() && wrapped)) pendingSpace += piece;
      continue;
    }
    // Greedy filling. With room for five equal characters, "ab cd ef" grows to "ab cd"; adding "
    // ef" does not fit, so "ab cd" is pushed and "ef" starts the next line. The pending space was
    // cleared either way and does not come along.
    candidate = line + pendingSpace + piece;
    pendingSpace.clear();
    if (fits(candidate)) {
      line.swap(candidate);
      continue;
    }
    if (!line.empty()) {
      lines.push_back(std::move(line));
      // A moved-from string has unspecified content, so it must be cleared before the code below
      // relies on an empty line.
      line.clear();
      wrapped = true;
    }
    if (fits(piece)) {
      line = piece;
      continue;
    }
    // Wider than a whole line: break between characters, at least one per line.
    for (size_t i = 0; i < piece.size();) {
      const size_t start = i;
      nextCodePoint(piece, i);
      const std::string ch = piece.substr(start, i - start);
      // An empty line accepts a character whatever its width; without that, one wider than the
      // line would push empty lines. The last fragment stays in `line`, so the next word may
      // follow it.
      if (line.empty() || fits(line + ch)) {
        line += ch;
      } else {
        lines.push_back(std::move(line));
        line = ch;
        wrapped = true;
      }
    }
  }
  // Pushed even when empty, so a blank paragraph keeps its line. Spaces still pending at the end
  // are dropped.
  lines.push_back(std::move(line));
}

// Rounds to whole pixels, with 1 as the floor: 12.5 gives 13 and 0.3 gives 1.
int pixelSize(float size) { return std::max(1, int(std::lround(size))); }

// A rectangle of picture pixels, [x0, x1) × [y0, y1).
struct PixelRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  void unite(int ax, int ay, int w, int h) {
    x0 = std::min(x0, ax), y0 = std::min(y0, ay);
    x1 = std::max(x1, ax + w), y1 = std::max(y1, ay + h);
  }
};

// Composites a rendered run over the picture, inside `clip`: in `color` with the run's alpha as
// glyph coverage, or (ownColours, colour emoji) in the run's own colours faded by color.a.
void blendRun(std::vector<uint8_t>& dst, int w, SDL_Surface* src, int x0, int y0,
              const Color4B& color, const PixelRect& clip, bool ownColours = false) {
  if (!src || color.a == 0) return;
  SDL_Surface* argb = src;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
    argb = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
    if (!argb) return;
  }
  if (SDL_MUSTLOCK(argb)) SDL_LockSurface(argb);
  // The clip is moved into the run's own coordinates: a run placed at x0 = -3 with clip.x0 = 0
  // starts at its column 3. The clip must lie inside the picture, as it is the only bound on the
  // writes below.
  const int yBegin = std::max(0, clip.y0 - y0), yEnd = std::min(argb->h, clip.y1 - y0);
  const int xBegin = std::max(0, clip.x0 - x0), xEnd = std::min(argb->w, clip.x1 - x0);
  for (int y = yBegin; y < yEnd; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                        size_t(y) * size_t(argb->pitch));
    uint8_t* out = dst.data() + (size_t(y0 + y) * size_t(w) + size_t(x0 + xBegin)) * 4;
    for (int x = xBegin; x < xEnd; ++x, out += 4) {
      const unsigned coverage = row[x] >> 24;
      if (coverage == 0) continue;
      const unsigned sa = (coverage * color.a + 127) / 255;
      const unsigned da = out[3];
      // Straight-alpha "over", kept at 255 times the scale so that rounding happens once at the
      // end. Over an empty pixel (da = 0) the sums reduce to the source colour unchanged; sa = 128
      // over da = 255 gives 65025, alpha 255 again.
      const unsigned a255 = sa * 255 + da * (255 - sa);  // result alpha × 255
      if (a255 == 0) continue;
      const uint8_t src3[3] = {
          ownColours ? uint8_t(row[x] >> 16) : color.r,
          ownColours ? uint8_t(row[x] >> 8) : color.g,
          ownColours ? uint8_t(row[x]) : color.b,
      };
      for (int c = 0; c < 3; ++c) {
        out[c] = uint8_t((src3[c] * sa * 255 + out[c] * da * (255 - sa) + a255 / 2) / a255);
      }
      out[3] = uint8_t((a255 + 127) / 255);
    }
  }
  if (SDL_MUSTLOCK(argb)) SDL_UnlockSurface(argb);
  // Only a converted copy is freed here; `src` still belongs to its piece.
  if (argb != src) SDL_FreeSurface(argb);
}

float sanitiseSize(float size, const char* what) {
  // Written as a negated comparison so that NaN, for which `>` is false, is caught as well.
  if (!(size > 0.f) || !std::isfinite(size)) {
    log("Label: font size %g for %s is not usable; using 12", double(size), what);
    return 12.f;
  }
  return size;
}

// Negative, NaN and infinite values become 0, which the layout takes as "not set".
float nonNegative(float v) { return std::isfinite(v) && v > 0.f ? v : 0.f; }

// Shared end of the create functions: hands out an autoreleased label, or deletes one whose init
// failed and returns null.
Label* finish(Label* label, bool ok) {
  if (ok) {
    label->autorelease();
    return label;
  }
  delete label;
  return nullptr;
}

}  // namespace

Label* Label::create() {
  auto* label = new (std::nothrow) Label();
  if (!label) return nullptr;
  return finish(label, label->initWithSystemFont(std::string(), "default", 12.f, Size::ZERO,
                                                 TextHAlignment::LEFT, TextVAlignment::TOP));
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  auto* label = new (std::nothrow) Label();
  if (!label) return nullptr;
  return finish(label, label->initWithTTF(text, fontFile, fontSize, dimensions, hAlign, vAlign));
}

Label* Label::createWithTTF(const TTFConfig& config, const std::string& text, TextHAlignment hAlign,
                            float maxLineWidth) {
  Label* label = createWithTTF(text, config.fontFilePath, config.fontSize, Size::ZERO, hAlign,
                               TextVAlignment::TOP);
  if (!label) return nullptr;
  // Set after the text was laid out, which is fine because the outline takes no part in line
  // breaking or the content size.
  if (config.outlineSize > 0) label->enableOutline(Color4B::BLACK, config.outlineSize);
  label->setMaxLineWidth(maxLineWidth);
  return label;
}

Label* Label::createWithSystemFont(const std::string& text, const std::string& fontName,
                                   float fontSize, const Size& dimensions, TextHAlignment hAlign,
                                   TextVAlignment vAlign) {
  auto* label = new (std::nothrow) Label();
  if (!label) return nullptr;
  return finish(label,
                label->initWithSystemFont(text, fontName, fontSize, dimensions, hAlign, vAlign));
}

Label::Label() = default;

void Label::setFallbackFontFile(const std::string& fontFile) {
  // This call lays out no label by itself; existing ones pick the font up when they are next
  // measured or rasterised.
  FontCache::setAppFallbackFont(fontFile);
}

Label::~Label() { safeRelease(texture_); }

bool Label::init() {
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  return true;
}

bool Label::initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                        const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
  init();
  text_ = text;
  cleanText_ = sanitise(text);
  fontSize_ = sanitiseSize(fontSize, fontFile.c_str());
  dimensions_ = Size(nonNegative(dimensions.width), nonNegative(dimensions.height));
  hAlign_ = hAlign;
  vAlign_ = vAlign;
  // Must come last: setFont() runs relayout(), which reads the text, size and dimensions stored
  // above.
  setFont(fontFile, false);
  return true;
}

bool Label::initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                               const Size& dimensions, TextHAlignment hAlign,
                               TextVAlignment vAlign) {
  init();
  text_ = text;
  cleanText_ = sanitise(text);
  fontSize_ = sanitiseSize(fontSize, fontName.c_str());
  dimensions_ = Size(nonNegative(dimensions.width), nonNegative(dimensions.height));
  hAlign_ = hAlign;
  vAlign_ = vAlign;
  setFont(fontName, true);
  return true;
}

// --- Text and font -------------------------------------------------------------------------

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  cleanText_ = sanitise(text);
  relayout();
}

size_t Label::getStringLength() const {
  size_t n = 0;
  // Counts code points of the raw text, with carriage returns included and each malformed byte as
  // one. An emoji built from several code points counts several times.
  for (size_t i = 0; i < text_.size(); ++n) nextCodePoint(text_, i);
  return n;
}

void Label::setFont(const std::string& name, bool system) {
  fontName_ = name;
  systemFont_ = system;
  FontCache* cache = FontCache::getInstance();
  fontPath_ = system ? cache->resolveSystemFont(name) : cache->resolveFontFile(name);
  relayout();
}

void Label::setTTFConfig(const TTFConfig& config) {
  fontSize_ = sanitiseSize(config.fontSize, config.fontFilePath.c_str());
  if (config.outlineSize > 0) {
    // Black is only the starting colour: a label that already has an outline keeps its own.
    if (outlineSize_ <= 0) outlineColor_ = Color4B::BLACK;
    outlineSize_ = config.outlineSize;
  } else {
    outlineSize_ = 0;
  }
  setFont(config.fontFilePath, false);
}

TTFConfig Label::getTTFConfig() const {
  // A system font's name is not a file path, so the config leaves the path empty.
  return TTFConfig(systemFont_ ? std::string() : fontName_, fontSize_, outlineSize_);
}

void Label::setSystemFontName(const std::string& fontName) {
  // The name alone is not enough: the same name set earlier as a font file has to be resolved
  // again.
  if (systemFont_ && fontName == fontName_) return;
  setFont(fontName, true);
}

void Label::setSystemFontSize(float size) {
  size = sanitiseSize(size, fontName_.c_str());
  if (size == fontSize_) return;
  fontSize_ = size;
  relayout();
}

// --- Style ---------------------------------------------------------------------------------

void Label::setTextColor(const Color4B& color) {
  if (color == textColor_) return;
  textColor_ = color;
  // Text colour is baked into the picture, so it must be drawn again, but no line moves and no
  // relayout is needed.
  textureDirty_ = true;
  SceneChanges::mark();
}

void Label::setAlignment(TextHAlignment h) { setHorizontalAlignment(h); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
  setHorizontalAlignment(h);
  setVerticalAlignment(v);
}

void Label::setHorizontalAlignment(TextHAlignment h) {
  if (h == hAlign_) return;
  hAlign_ = h;
  // Alignment only shifts lines inside the box at rasterise time; breaks and content size stay as
  // they are.
  textureDirty_ = true;
  SceneChanges::mark();
}

void Label::setVerticalAlignment(TextVAlignment v) {
  if (v == vAlign_) return;
  vAlign_ = v;
  textureDirty_ = true;
  SceneChanges::mark();
}

void Label::setDimensions(float width, float height) {
  const Size d(nonNegative(width), nonNegative(height));
  if (d == dimensions_) return;
  dimensions_ = d;
  relayout();
}

void Label::setMaxLineWidth(float width) {
  width = nonNegative(width);
  if (width == maxLineWidth_) return;
  maxLineWidth_ = width;
  relayout();
}

void Label::setLineBreakWithoutSpace(bool on) {
  if (on == breakWithoutSpace_) return;
  breakWithoutSpace_ = on;
  relayout();
}

void Label::setLineSpacing(float spacing) {
  // Negative spacing is accepted and pulls lines together. A value that is not finite leaves the
  // old spacing in place.
  if (!std::isfinite(spacing) || spacing == lineSpacing_) return;
  lineSpacing_ = spacing;
  relayout();
}

void Label::setLineHeight(float height) {
  height = nonNegative(height);
  if (height == lineHeight_) return;
  lineHeight_ = height;
  relayout();
}

float Label::getLineHeight() const { return lineHeight_ > 0.f ? lineHeight_ : lineBox_; }

void Label::enableOutline(const Color4B& color, int outlineSize) {
  outlineSize_ = std::clamp(outlineSize, 0, 100);
  outlineColor_ = color;
  textureDirty_ = true;
  SceneChanges::mark();
}

void Label::enableShadow(const Color4B& color, const Size& offset, int /*blurRadius*/) {
  shadow_ = true;
  shadowColor_ = color;
  // The offset widens the picture around the ink, so the clamp also bounds how much memory a
  // shadow can add.
  shadowOffset_ =
      Size(std::isfinite(offset.width) ? std::clamp(offset.width, -100.f, 100.f) : 0.f,
           std::isfinite(offset.height) ? std::clamp(offset.height, -100.f, 100.f) : 0.f);
  textureDirty_ = true;
  SceneChanges::mark();
}

void Label::disableEffect() {
  outlineSize_ = 0;
  shadow_ = false;
  textureDirty_ = true;
  SceneChanges::mark();
}

// --- Layout --------------------------------------------------------------------------------

void Label::relayout() {
  textureDirty_ = true;
  SceneChanges::mark();
  lines_.clear();
  FontChain font(fontPath_, pixelSize(fontSize_));
  // A set width decides the wrapping before maxLineWidth_ does; with neither, lines break only at
  // "\n".
  const float wrap = dimensions_.width > 0.f ? dimensions_.width : maxLineWidth_;
  float width = 0.f;
  if (font.primary() && !cleanText_.empty()) {
    size_t start = 0;
    while (true) {
      const size_t nl = cleanText_.find('\n', start);
      const std::string paragraph =
          cleanText_.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      if (wrap > 0.f) {
        wrapParagraph(font, paragraph, wrap, breakWithoutSpace_, lines_);
      } else {
        lines_.push_back(paragraph);
      }
      // Leaving only after the last paragraph is stored gives "a\n" two lines, the second one
      // empty.
      if (nl == std::string::npos) break;
      start = nl + 1;
    }
    for (const std::string& line : lines_) width = std::max(width, float(font.measure(line)));
  }
  lineBox_ =
      lineHeight_ > 0.f ? lineHeight_ : (font.primary() ? float(font.lineSkip()) : fontSize_);
  const size_t n = lines_.size();
  // Spacing counts only between lines: three lines of 20 with spacing 4 give 60 + 8 = 68. The test
  // of n keeps the unsigned n - 1 from wrapping, and the maximum stops strong negative spacing
  // from giving a negative height.
  textHeight_ = n ? std::max(0.f, float(n) * lineBox_ + float(n - 1) * lineSpacing_) : 0.f;
  Node::setContentSize(Size(dimensions_.width > 0.f ? dimensions_.width : width,
                            dimensions_.height > 0.f ? dimensions_.height : textHeight_));
}

// --- Drawing -------------------------------------------------------------------------------

float Label::currentRasterScale() const {
  const float s = Director::getInstance()->getScaleY();
  // Output smaller than the design size is still drawn at 1. Above that, 1.3 becomes round(10.4) /
  // 8 = 1.25, and 4 is the ceiling.
  if (!std::isfinite(s) || s <= 1.f) return 1.f;
  // Steps of 1/8 so that a window resized by a few pixels keeps its textures.
  return std::min(4.f, std::round(s * 8.f) / 8.f);
}

// The picture is sized from the text as drawn at the raster scale, not from the layout's
// measurement at design size: hinting and whole-pixel font sizes make a scaled line a few
// pixels wider or taller than its scaled content box, and a picture of the box alone would cut
// its last glyphs. The content size stays the design-size measurement, so layouts do not
// depend on the output scale; the ink may stand a pixel or two outside the box.
void Label::rasterise(float s) {
  // Recorded before any early return, so a label with nothing to show is not rasterised again on
  // each draw.
  textureDirty_ = false;
  rasterScale_ = s;
  const Size box = contentSize_;
  // The small subtraction absorbs float noise: 100.0004 stays 100 pixels instead of being rounded
  // up to 101.
  const int boxW = int(std::ceil(box.width * s - 1e-3f));
  const int boxH = int(std::ceil(box.height * s - 1e-3f));
  const int o = outlineSize_ > 0 ? std::max(1, int(std::lround(float(outlineSize_) * s))) : 0;
  FontChain font(fontPath_, pixelSize(fontSize_ * s), o);
  if (lines_.empty() || boxW <= 0 || boxH <= 0 || !font.primary()) {
    safeRelease(texture_);
    texture_ = nullptr;
    quad_ = Rect::ZERO;
    return;
  }
  // Shadow offset in pixels, y down.
  const int sx = shadow_ ? int(std::lround(shadowOffset_.width * s)) : 0;
  const int sy = shadow_ ? -int(std::lround(shadowOffset_.height * s)) : 0;

  float vOffset = 0.f;
  // Text taller than a set height gives a negative offset: 60 in a box of 40 starts at -10 and
  // overflows equally at both ends.
  if (vAlign_ == TextVAlignment::CENTER) vOffset = (box.height - textHeight_) / 2.f;
  if (vAlign_ == TextVAlignment::BOTTOM) vOffset = box.height - textHeight_;
  const float hFactor =
      hAlign_ == TextHAlignment::LEFT ? 0.f : (hAlign_ == TextHAlignment::CENTER ? 0.5f : 1.f);
  const int fontHeight = font.height();

  // Lay the lines out in pixels from the box's top-left corner and find the ink's extent. A
  // line whose line box lies inside the content box is drawn whole; lines a set height leaves
  // out stay cut at the box, as a set height asks.
  struct PlacedLine {
    std::vector<FontChain::Piece> pieces;
    int left = 0, top = 0;
    bool whole = true;
  };
  std::vector<PlacedLine> placed;
  placed.reserve(lines_.size());
  const PixelRect boxRect{0, 0, boxW, boxH};
  PixelRect ink = boxRect;
  const float tolerance = 0.5f;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    if (line.empty()) continue;
    const float lineTopUnits = vOffset + float(i) * (lineBox_ + lineSpacing_);
    const float lineTop = lineTopUnits * s;
    PlacedLine p;
    // Centres the font's height in the line box: a box of 30 pixels with a 24-pixel font starts 3
    // pixels lower.
    p.top = int(std::lround(lineTop + (lineBox_ * s - float(fontHeight)) / 2.f));
    // Skips lines wholly outside the box before rendering them, with a margin for outline and
    // shadow.
    if (p.top - o >= boxH + std::abs(sy) || p.top + fontHeight + o + std::abs(sy) < 0) continue;
    p.whole = lineTopUnits >= -tolerance && lineTopUnits + lineBox_ <= box.height + tolerance;
    p.left = int(std::lround((box.width * s - float(font.measure(line))) * hFactor));
    p.pieces = font.render(line);
    if (p.whole) {
      for (const FontChain::Piece& piece : p.pieces) {
        const int gx = p.left + piece.x, gy = p.top + piece.y;
        for (int pass = 0; pass < (shadow_ ? 2 : 1); ++pass) {
          const int dx = pass ? sx : 0, dy = pass ? sy : 0;
          if (piece.glyphs) ink.unite(gx + dx, gy + dy, piece.glyphs->w, piece.glyphs->h);
          if (piece.outline)
            ink.unite(gx - o + dx, gy - o + dy, piece.outline->w, piece.outline->h);
        }
      }
    }
    placed.push_back(std::move(p));
  }
  // One clear pixel around the ink: glyphs never touch the picture's edge, where filtering at
  // the output scale would clamp them.
  const int padL = boxRect.x0 - ink.x0 + 1, padT = boxRect.y0 - ink.y0 + 1;
  const int padR = ink.x1 - boxRect.x1 + 1, padB = ink.y1 - boxRect.y1 + 1;
  const int w = std::min(boxW + padL + padR, Image::kMaxDimension);
  const int h = std::min(boxH + padT + padB, Image::kMaxDimension);

  // New text of the same size (a counting score) is drawn into the previous picture's storage.
  std::vector<uint8_t> pixels;
  if (texture_ && texture_->getPixelsWide() == w && texture_->getPixelsHigh() == h) {
    pixels = texture_->takePixels();
  }
  // Zeroing is required even for reused storage, because blendRun() composites over what is there;
  // a buffer already big enough is not allocated again.
  pixels.assign(size_t(w) * size_t(h) * 4, 0);
  const PixelRect all{0, 0, w, h};
  const PixelRect inBox{padL, padT, std::min(w, padL + boxW), std::min(h, padT + boxH)};
  for (PlacedLine& p : placed) {
    const PixelRect& clip = p.whole ? all : inBox;
    for (const FontChain::Piece& piece : p.pieces) {
      const int gx = padL + p.left + piece.x, gy = padT + p.top + piece.y;
      if (shadow_) {
        // The outline is the wider shape, so it casts the shadow when there is one. Emoji shadows
        // use only their alpha, tinted like the rest.
        if (piece.outline) {
          blendRun(pixels, w, piece.outline, gx - o + sx, gy - o + sy, shadowColor_, clip);
        } else {
          blendRun(pixels, w, piece.glyphs, gx + sx, gy + sy, shadowColor_, clip);
        }
      }
    }
    // Shadows, outlines and glyphs go in separate passes over the line, so one run's outline
    // cannot cover the glyphs of its neighbour.
    for (const FontChain::Piece& piece : p.pieces) {
      const int gx = padL + p.left + piece.x, gy = padT + p.top + piece.y;
      if (piece.outline) blendRun(pixels, w, piece.outline, gx - o, gy - o, outlineColor_, clip);
    }
    for (const FontChain::Piece& piece : p.pieces) {
      const int gx = padL + p.left + piece.x, gy = padT + p.top + piece.y;
      blendRun(pixels, w, piece.glyphs, gx, gy, textColor_, clip, piece.ownColours);
    }
    FontChain::freePieces(p.pieces);
  }
  if (!texture_) texture_ = new Texture2D();
  if (!texture_->initWithPixels(std::move(pixels), w, h, false)) {
    safeRelease(texture_);
    texture_ = nullptr;
    quad_ = Rect::ZERO;
    return;
  }
  // Back to node units, y up from the box's bottom left. At s = 2 a box 20 high with pads of 1
  // gives h = 42, so the quad starts at 20 + 0.5 - 21 = -0.5 and is 21 high, half a unit beyond
  // the box at both ends.
  quad_ = Rect(-float(padL) / s, box.height + float(padT) / s - float(h) / s, float(w) / s,
               float(h) / s);
}

Texture2D* Label::getTexture() {
  const float s = currentRasterScale();
  if (textureDirty_ || s != rasterScale_) rasterise(s);
  return texture_;
}

// The node's displayed colour and opacity are applied here, on top of the colours in the picture,
// so tinting or fading does not require rasterising again.
void Label::draw(Renderer* renderer, const AffineTransform& transform) {
  Texture2D* texture = getTexture();
  if (!texture || displayedOpacity_ == 0) return;
  renderer->drawTexturedRect(
      texture, transform, quad_,
      Rect(0.f, 0.f, float(texture->getPixelsWide()), float(texture->getPixelsHigh())),
      Color4B(displayedColor_, displayedOpacity_));
}

}  // namespace floe
