#pragma once
// Text in a TrueType font. The content size is the measured size of the laid-out text (or the
// dimensions, where set), recomputed whenever the text or its style changes, so layouts can
// place labels by their real width. Lines break at "\n", and, with a maximum line width (or a
// dimension width), at spaces in Latin text and between any two characters of Chinese /
// Japanese / Korean text. The text is drawn into one texture only when it or its style
// changes, at the renderer's scale (pixels per design unit, 1 to 4) for sharpness; the texture
// is sized from the text as drawn at that scale, so every glyph shows whole (its ink may stand
// a pixel or two outside the content box). Characters the font lacks (emoji, rare Chinese)
// are drawn by fallback fonts (FontChain). Text colour is baked into the texture; setColor and
// setOpacity tint and fade it as for any node.
// Anchor in the middle. UTF-8 throughout; invalid bytes show as U+FFFD.
#include <string>
#include <vector>

#include "floe/core/Node.h"

namespace floe {

class Texture2D;

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TTFConfig {
  std::string fontFilePath;
  float fontSize = 12.f;
  int outlineSize = 0;
  TTFConfig() = default;
  TTFConfig(const std::string& path, float size = 12.f, int outline = 0)
      : fontFilePath(path), fontSize(size), outlineSize(outline) {}
};

class Label : public Node {
 public:
  // Empty text in the default system font, size 12.
  static Label* create();
  // A missing or unusable font file logs a line and uses the fallback font; never null.
  static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                              const Size& dimensions = Size::ZERO,
                              TextHAlignment hAlign = TextHAlignment::LEFT,
                              TextVAlignment vAlign = TextVAlignment::TOP);
  static Label* createWithTTF(const TTFConfig& config, const std::string& text,
                              TextHAlignment hAlign = TextHAlignment::LEFT,
                              float maxLineWidth = 0.f);
  // System font names ("Marker Felt", "default", ...) map to bundled font files.
  static Label* createWithSystemFont(const std::string& text, const std::string& fontName,
                                     float fontSize, const Size& dimensions = Size::ZERO,
                                     TextHAlignment hAlign = TextHAlignment::LEFT,
                                     TextVAlignment vAlign = TextVAlignment::TOP);

  // The application's font for labels whose own font is missing or unusable: tried first, then
  // the machine's fonts. "" leaves the machine's fonts only.
  static void setFallbackFontFile(const std::string& fontFile);

  Label();
  ~Label() override;
  bool init() override;
  bool initWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                   const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);
  bool initWithSystemFont(const std::string& text, const std::string& fontName, float fontSize,
                          const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign);

  // --- Text -------------------------------------------------------------------------------
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  // Code points of the text.
  size_t getStringLength() const;
  // The text as broken into lines.
  const std::vector<std::string>& getLines() const { return lines_; }
  int getStringNumLines() const { return int(lines_.size()); }

  // --- Font -------------------------------------------------------------------------------
  void setTTFConfig(const TTFConfig& config);
  TTFConfig getTTFConfig() const;
  void setSystemFontName(const std::string& fontName);
  const std::string& getSystemFontName() const { return fontName_; }
  void setSystemFontSize(float size);
  float getSystemFontSize() const { return fontSize_; }
  void setFontSize(float size) { setSystemFontSize(size); }
  float getFontSize() const { return fontSize_; }
  bool isSystemFont() const { return systemFont_; }
  // The font file actually used (full path; "" when no font could be opened).
  const std::string& getFontFilePath() const { return fontPath_; }

  // --- Style ------------------------------------------------------------------------------
  void setTextColor(const Color4B& color);
  const Color4B& getTextColor() const { return textColor_; }

  void setAlignment(TextHAlignment h);
  void setAlignment(TextHAlignment h, TextVAlignment v);
  void setHorizontalAlignment(TextHAlignment h);
  void setVerticalAlignment(TextVAlignment v);
  TextHAlignment getHorizontalAlignment() const { return hAlign_; }
  TextVAlignment getVerticalAlignment() const { return vAlign_; }

  // A box for the text: 0 on a side means "as measured". A width wraps lines like
  // setMaxLineWidth; a height clips what does not fit (vertical alignment decides which part).
  void setDimensions(float width, float height);
  const Size& getDimensions() const { return dimensions_; }
  void setWidth(float width) { setDimensions(width, dimensions_.height); }
  void setHeight(float height) { setDimensions(dimensions_.width, height); }
  float getWidth() const { return dimensions_.width; }
  float getHeight() const { return dimensions_.height; }
  // 0: no wrapping (only "\n" breaks lines).
  void setMaxLineWidth(float width);
  float getMaxLineWidth() const { return maxLineWidth_; }
  // Also break Latin words between any two characters, not only at spaces.
  void setLineBreakWithoutSpace(bool on);
  bool isLineBreakWithoutSpace() const { return breakWithoutSpace_; }

  // Extra space between lines (design units; may be negative).
  void setLineSpacing(float spacing);
  float getLineSpacing() const { return lineSpacing_; }
  // Height of one line box; 0 goes back to the font's own line height.
  void setLineHeight(float height);
  float getLineHeight() const;

  // Outline around the glyphs (design units) and a drop shadow (offset in design units, y up).
  // Both are drawn outside the content box and do not change the content size.
  void enableOutline(const Color4B& color, int outlineSize = 1);
  void enableShadow(const Color4B& color = Color4B(0, 0, 0, 128),
                    const Size& offset = Size(2.f, -2.f), int blurRadius = 0);
  void disableEffect();

  // --- Drawing ----------------------------------------------------------------------------
  // The texture of the current text (drawn now if out of date); null for empty text.
  Texture2D* getTexture();
  void draw(Renderer* renderer, const AffineTransform& transform) override;

  const char* getTypeName() const override { return "Label"; }
  std::string getDisplayText() const override { return text_; }

 private:
  void setFont(const std::string& name, bool system);
  void relayout();
  void rasterise(float scale);
  float currentRasterScale() const;

  std::string text_;
  std::string cleanText_;  // text_ with invalid UTF-8 replaced, "\r" removed
  std::string fontName_;   // as given: a system font name or a font file
  bool systemFont_ = true;
  std::string fontPath_;
  float fontSize_ = 12.f;
  Color4B textColor_ = Color4B::WHITE;
  TextHAlignment hAlign_ = TextHAlignment::LEFT;
  TextVAlignment vAlign_ = TextVAlignment::TOP;
  Size dimensions_;
  float maxLineWidth_ = 0.f;
  bool breakWithoutSpace_ = false;
  float lineSpacing_ = 0.f;
  float lineHeight_ = 0.f;

  int outlineSize_ = 0;
  Color4B outlineColor_;
  bool shadow_ = false;
  Color4B shadowColor_;
  Size shadowOffset_;

  // Layout (design units): the line box and the text's height.
  std::vector<std::string> lines_;
  float lineBox_ = 0.f;
  float textHeight_ = 0.f;

  Texture2D* texture_ = nullptr;
  bool textureDirty_ = true;
  float rasterScale_ = 0.f;
  Rect quad_;  // where the texture is drawn, node space
};

}  // namespace floe
