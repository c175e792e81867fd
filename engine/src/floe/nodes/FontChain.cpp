/*
 * Measures and renders one line of text with several fonts: the label's own first, then fallbacks
 * for characters it lacks. Both measure() and render() cut the line with splitRuns() into the
 * scratch list runs_ and advance by runWidth(), so the two agree. A run names its font by index
 * into fonts_, which fontFor() extends when a character needs it and fontAt() opens on first use.
 * Both callers return early without a primary font, because splitRuns() queries it directly.
 */
#include "floe/nodes/FontChain.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "floe/nodes/FontCache.h"

namespace floe {
namespace {

// Decodes the code point at `i` of valid UTF-8 (labels hand sanitised text) and moves past it.
uint32_t decode(const std::string& s, size_t& i) {
  const auto b = [&](size_t k) { return uint32_t(static_cast<uint8_t>(s[k])); };
  const uint32_t b0 = b(i);
  int extra = b0 < 0x80 ? 0 : (b0 & 0xE0) == 0xC0 ? 1 : (b0 & 0xF0) == 0xE0 ? 2 : 3;
  // A lead byte too close to the end counts as a character of its own, so no read passes the
  // string. Otherwise each following byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
  if (i + size_t(extra) >= s.size()) extra = 0;
  uint32_t cp = extra == 0 ? b0 : extra == 1 ? (b0 & 0x1F) : extra == 2 ? (b0 & 0x0F) : (b0 & 0x07);
  for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (b(i + size_t(k)) & 0x3F);
  i += size_t(extra) + 1;
  return cp;
}

// Characters that belong to the character before them (emoji sequences, variation selectors,
// combining marks): drawn by the same font, never a run of their own.
bool joinsPrevious(uint32_t cp) {
  return cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0x20E3 ||
         (cp >= 0x1F3FB && cp <= 0x1F3FF) || (cp >= 0xE0020 && cp <= 0xE007F) ||
         (cp >= 0x0300 && cp <= 0x036F);
}

// Takes ownership of `s`: it comes back as it is when already ARGB8888, otherwise it is freed and
// the converted copy, or null on failure, is returned.
SDL_Surface* toArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return c;
}

// Area-averaged downscale (or plain resample when growing) of straight-alpha ARGB; colours are
// averaged weighted by alpha so transparent pixels do not darken the edges.
SDL_Surface* resample(SDL_Surface* src, int w, int h) {
  src = toArgb(src);
  if (!src || w <= 0 || h <= 0) {
    if (src) SDL_FreeSurface(src);
    return nullptr;
  }
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!dst) {
    SDL_FreeSurface(src);
    return nullptr;
  }
  // Source pixels per output pixel. Output pixels read whole source pixels, so neighbours may
  // share one: 100 columns to 40 give fx = 2.5, where x = 0 reads columns 0 to 2 and x = 1 columns
  // 2 to 4.
  const double fx = double(src->w) / w, fy = double(src->h) / h;
  for (int y = 0; y < h; ++y) {
    const int y0 = int(std::floor(y * fy)), y1 = std::max(y0 + 1, int(std::ceil((y + 1) * fy)));
    auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) +
                                            size_t(y) * size_t(dst->pitch));
    for (int x = 0; x < w; ++x) {
      const int x0 = int(std::floor(x * fx)), x1 = std::max(x0 + 1, int(std::ceil((x + 1) * fx)));
      uint64_t a = 0, r = 0, g = 0, bl = 0, n = 0;
      for (int sy = y0; sy < std::min(y1, src->h); ++sy) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(src->pixels) + size_t(sy) * size_t(src->pitch));
        for (int sx = x0; sx < std::min(x1, src->w); ++sx) {
          const uint32_t p = row[sx];
          const uint32_t pa = p >> 24;
          a += pa;
          r += uint64_t((p >> 16) & 0xFF) * pa;
          g += uint64_t((p >> 8) & 0xFF) * pa;
          bl += uint64_t(p & 0xFF) * pa;
          ++n;
        }
      }
      uint32_t px = 0;
      // Alpha is averaged over all n pixels but colour over the alpha sum: an opaque red pixel
      // beside a transparent one gives alpha (255 + 1) / 2 = 128 with red still 255. Without any
      // alpha the division must be skipped.
      if (n && a) {
        const uint32_t oa = uint32_t((a + n / 2) / n);
        px = (oa << 24) | uint32_t((r + a / 2) / a) << 16 | uint32_t((g + a / 2) / a) << 8 |
             uint32_t((bl + a / 2) / a);
      }
      out[x] = px;
    }
  }
  SDL_FreeSurface(src);
  return dst;
}

}  // namespace

FontChain::FontChain(const std::string& primaryPath, int pixelSize, int outline)
    : primaryPath_(primaryPath),
      pixelSize_(std::max(1, pixelSize)),
      outline_(std::max(0, outline)) {
  FontCache* cache = FontCache::getInstance();
  primary_ = cache->getFont(primaryPath_, pixelSize_);
  ChainFont own;
  // Points into this object, which holds because copying is deleted.
  own.path = &primaryPath_;
  own.font = primary_;
  own.outlineFont = outline_ ? cache->getFont(primaryPath_, pixelSize_, outline_) : nullptr;
  own.opened = true;
  fonts_.push_back(own);
}

int FontChain::height() const { return primary_ ? TTF_FontHeight(primary_) : 0; }
int FontChain::lineSkip() const { return primary_ ? TTF_FontLineSkip(primary_) : 0; }

FontChain::ChainFont& FontChain::fontAt(int index) {
  ChainFont& f = fonts_[size_t(index)];
  if (f.opened) return f;
  // Set before the attempt, so a font that fails to open stays null and is not tried again for
  // later characters.
  f.opened = true;
  FontCache* cache = FontCache::getInstance();
  f.fixedSize = cache->isFixedSize(*f.path);
  // A bitmap font has one size whatever is asked; its runs are scaled to the line instead.
  f.font = cache->getFont(*f.path, f.fixedSize ? FontCache::kFixedSizeRequest : pixelSize_);
  // A bitmap font 128 pixels high in a line of 32 gets scale 0.25. It gets no outline font, so its
  // pieces carry no outline.
  if (f.font && f.fixedSize) {
    const int h = TTF_FontHeight(f.font);
    f.scale = h > 0 ? float(std::max(1, height())) / float(h) : 1.f;
  } else if (f.font && outline_) {
    f.outlineFont = cache->getFont(*f.path, pixelSize_, outline_);
  }
  return f;
}

int FontChain::fontFor(uint32_t cp) {
  if (!fallbacks_) fallbacks_ = &FontCache::getInstance()->getGlyphFallbacks();
  for (size_t i = 1;; ++i) {
    // A loop, not a single step, because the primary's own path is skipped. Entries are only
    // appended, so indexes kept in runs stay valid, but a reference into fonts_ may not survive
    // the push.
    while (i >= fonts_.size() && fallbacksAdded_ < fallbacks_->size()) {
      const std::string& path = (*fallbacks_)[fallbacksAdded_++];
      if (path == primaryPath_) continue;
      ChainFont f;
      f.path = &path;
      fonts_.push_back(f);
    }
    if (i >= fonts_.size()) return -1;
    ChainFont& f = fontAt(int(i));
    if (f.font && TTF_GlyphIsProvided32(f.font, cp)) return int(i);
  }
}

void FontChain::splitRuns(const std::string& line, std::vector<Run>& runs) {
  runs.clear();
  for (size_t i = 0; i < line.size();) {
    const size_t start = i;
    const uint32_t cp = decode(line, i);
    int font = 0;
    if (!runs.empty() && joinsPrevious(cp)) {
      font = runs.back().font;
    } else if (cp != ' ' && !TTF_GlyphIsProvided32(primary_, cp)) {
      // Nothing has it: the label's own font shows its missing-glyph box.
      font = std::max(0, fontFor(cp));
    } else if (cp == ' ' && !runs.empty()) {
      // A space extends the run before it, unless that run uses a bitmap font: then the label's
      // font supplies it. "Hi X ok", with X a four-byte emoji from a bitmap font, gives runs [0,
      // 3), [3, 7) and [7, 10).
      font = runs.back().font == 0 || !fonts_[size_t(runs.back().font)].fixedSize ? runs.back().font
                                                                                  : 0;
    }
    if (!runs.empty() && runs.back().font == font) {
      runs.back().end = i;
    } else {
      runs.push_back({start, i, font});
    }
  }
}

int FontChain::runWidth(const ChainFont& f, const std::string& text) const {
  if (!f.font || text.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f.font, text.c_str(), &w, &h) != 0) return 0;
  return f.fixedSize ? int(std::lround(float(w) * f.scale)) : w;
}

int FontChain::measure(const std::string& line) {
  if (!primary_ || line.empty()) return 0;
  splitRuns(line, runs_);
  // The common case, the label's font alone: measured as it is drawn, without copies.
  if (runs_.size() == 1 && runs_[0].font == 0) return runWidth(fonts_[0], line);
  int width = 0;
  for (const Run& r : runs_)
    width += runWidth(fontAt(r.font), line.substr(r.begin, r.end - r.begin));
  return width;
}

std::vector<FontChain::Piece> FontChain::render(const std::string& line) {
  std::vector<Piece> pieces;
  if (!primary_ || line.empty()) return pieces;
  splitRuns(line, runs_);
  const SDL_Color white{255, 255, 255, 255};
  const int ascent = TTF_FontAscent(primary_);
  int x = 0;
  for (const Run& r : runs_) {
    ChainFont& f = fontAt(r.font);
    const std::string text = line.substr(r.begin, r.end - r.begin);
    if (!f.font) continue;
    Piece p;
    p.x = x;
    if (f.fixedSize) {
      SDL_Surface* big = TTF_RenderUTF8_Blended(f.font, text.c_str(), white);
      if (big) {
        const int w = std::max(1, int(std::lround(float(big->w) * f.scale)));
        const int h = std::max(1, int(std::lround(float(big->h) * f.scale)));
        p.glyphs = resample(big, w, h);
        p.ownColours = true;
        p.y = (height() - h) / 2;
      }
    } else {
      // A fallback with ascent 24 beside a label ascent of 20 gets y = -4, so a piece may start
      // above the line's top.
      p.glyphs = TTF_RenderUTF8_Blended(f.font, text.c_str(), white);
      if (f.outlineFont) p.outline = TTF_RenderUTF8_Blended(f.outlineFont, text.c_str(), white);
      // Runs of another font stand on the same baseline.
      p.y = r.font == 0 ? 0 : ascent - TTF_FontAscent(f.font);
    }
    // Advances by the measured width, not the surface's, even when nothing was rendered, so later
    // runs stand where measure() counts them.
    x += runWidth(f, text);
    if (p.glyphs || p.outline) pieces.push_back(p);
  }
  return pieces;
}

void FontChain::freePieces(std::vector<Piece>& pieces) {
  for (Piece& p : pieces) {
    if (p.glyphs) SDL_FreeSurface(p.glyphs);
    if (p.outline) SDL_FreeSurface(p.outline);
  }
  pieces.clear();
}

}  // namespace floe
