#pragma once
// A push button: a normal, a pressed and a disabled picture (files or sprite frames), an
// optional title label centred on it, and the touch events of Widget (touch enabled from the
// start). While pressed it shows the pressed picture, or, without one, the normal picture
// zoomed a little; disabled (or not bright) it shows the disabled picture, or the normal one.
//
// The button's size follows the normal picture unless a size of its own is used
// (ignoreContentAdaptWithSize(false), or nine-slice pictures, which stretch to the size).
// setColor tints the pictures only; the title keeps its own colour.
#include <string>

#include "floe/base/RefPtr.h"
#include "floe/nodes/Label.h"
#include "floe/ui/Widget.h"

namespace floe {

class Label;

namespace ui {

class Button : public Widget {
 public:
  static Button* create();
  // Pictures that cannot be found are logged and left out.
  static Button* create(const std::string& normal, const std::string& pressed = "",
                        const std::string& disabled = "",
                        TextureResType type = TextureResType::LOCAL);
  Button();
  ~Button() override;
  bool init() override;
  bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
            TextureResType type);

  // "" leaves that picture out.
  void loadTextures(const std::string& normal, const std::string& pressed,
                    const std::string& disabled, TextureResType type = TextureResType::LOCAL);
  void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
  void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);
  // The normal picture's size (zero when it is missing).
  Size getNormalTextureSize() const;

  void setScale9Enabled(bool enabled);
  bool isScale9Enabled() const { return scale9Enabled_; }
  // Centre rectangle of the nine-slice pictures (see Scale9Sprite).
  void setCapInsets(const Rect& capInsets);
  const Rect& getCapInsets() const { return capInsets_; }

  // true (the default without nine-slice): the size follows the normal picture.
  void ignoreContentAdaptWithSize(bool ignore);
  bool isIgnoreContentAdaptWithSize() const { return ignoreContentAdapt_; }
  void setContentSize(const Size& size) override;

  // The zoom of the normal picture while pressed when there is no pressed picture.
  void setPressedActionEnabled(bool enabled);
  bool isPressedActionEnabled() const { return pressedActionEnabled_; }
  void setZoomScale(float scale);
  float getZoomScale() const { return zoomScale_; }

  // --- Title ------------------------------------------------------------------------------
  void setTitleText(const std::string& text);
  std::string getTitleText() const;
  void setTitleColor(const Color3B& color);
  Color3B getTitleColor() const;
  void setTitleFontSize(float size);
  float getTitleFontSize() const;
  // A font file or a system font name.
  void setTitleFontName(const std::string& fontName);
  std::string getTitleFontName() const;
  // Replaces the title label (null removes it).
  void setTitleLabel(Label* label);
  Label* getTitleLabel() const { return title_; }
  Label* getTitleRenderer() const { return title_; }

  // The picture nodes (null when that picture is missing).
  Node* getRendererNormal() const { return renderers_[kNormal].node; }
  Node* getRendererClicked() const { return renderers_[kPressed].node; }
  Node* getRendererDisabled() const { return renderers_[kDisabled].node; }

  void updateDisplayedColor(const Color3B& parentColor) override;
  const char* getTypeName() const override { return "Button"; }
  std::string getResourceName() const override;
  std::string getDisplayText() const override { return getTitleText(); }

 protected:
  void onPressStateChanged() override;

 private:
  enum { kNormal = 0, kPressed = 1, kDisabled = 2, kStates = 3 };
  struct Picture {
    std::string name;
    TextureResType type = TextureResType::LOCAL;
    RefPtr<Node> node;  // a child: Sprite or Scale9Sprite
  };
  void loadPicture(int state, const std::string& name, TextureResType type);
  Label* ensureTitle();
  void updateLayout();
  int shownState() const;

  Picture renderers_[kStates];
  bool scale9Enabled_ = false;
  Rect capInsets_;
  bool ignoreContentAdapt_ = true;
  Size customSize_;
  bool pressedActionEnabled_ = true;
  float zoomScale_ = 0.1f;
  RefPtr<Label> title_;  // a child
  std::string titleFontName_;
  float titleFontSize_ = 14.f;
  Color3B titleColor_{255, 255, 255};
};

}  // namespace ui
}  // namespace floe
