#pragma once
// A single-line text field. Tapping it (a touch released inside) starts editing: it takes the
// focus of the TextInput hub, through which typed text, backspace, return and IME compositions
// arrive; a touch anywhere else, the return key, closeKeyboard() or another field taking the
// focus ends editing. The placeholder shows whenever the text is empty.
//
// The maximum length counts characters (code points), so a Chinese character is one; typing
// that would pass it keeps only the whole characters that fit, and at the maximum typing is
// refused. An IME composition is shown after the text but is not part of it until committed.
//
// Delegate calls: editBoxEditingDidBegin when editing starts; editBoxTextChanged after every
// change made by typing (not after setText); when editing ends, editBoxEditingDidEnd, then
// editBoxEditingDidEndWithAction, then — only when it ended by the return key — editBoxReturn.
#include <memory>
#include <string>

#include "floe/ui/TextInput.h"
#include "floe/ui/Widget.h"

namespace floe {

class EventListenerTouchOneByOne;
class Label;
class Scale9Sprite;

namespace ui {

class ClipRenderer;
class EditBox;

class EditBoxDelegate {
 public:
  enum class EditBoxEndAction { UNKNOWN, RETURN };

  virtual ~EditBoxDelegate() = default;
  virtual void editBoxEditingDidBegin(EditBox* editBox) { (void)editBox; }
  virtual void editBoxEditingDidEnd(EditBox* editBox) { (void)editBox; }
  virtual void editBoxEditingDidEndWithAction(EditBox* editBox, EditBoxEndAction action) {
    (void)editBox;
    (void)action;
  }
  virtual void editBoxTextChanged(EditBox* editBox, const std::string& text) {
    (void)editBox;
    (void)text;
  }
  virtual void editBoxReturn(EditBox* editBox) = 0;
};

class EditBox : public Widget, public TextInputClient {
 public:
  // Kept for the platform's on-screen keyboard; a desktop keyboard has one return key.
  enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };
  // NUMERIC, PHONE_NUMBER and DECIMAL keep only the characters those allow.
  enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
  // PASSWORD shows every character as '*'; the others are hints for on-screen keyboards.
  enum class InputFlag {
    PASSWORD,
    SENSITIVE,
    INITIAL_CAPS_WORD,
    INITIAL_CAPS_SENTENCE,
    INITIAL_CAPS_ALL_CHARACTERS,
    LOWERCASE_ALL_CHARACTERS,
  };

  // Backgrounds may be null (nothing drawn); they are stretched to the size.
  static EditBox* create(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed = nullptr,
                         Scale9Sprite* disabled = nullptr);
  // A background picture that cannot be found is logged and left out.
  static EditBox* create(const Size& size, const std::string& normalImage,
                         TextureResType type = TextureResType::LOCAL);

  EditBox();
  ~EditBox() override;
  bool init() override;
  bool init(const Size& size, Scale9Sprite* normal, Scale9Sprite* pressed, Scale9Sprite* disabled);

  // --- Text ---------------------------------------------------------------------------------
  // Invalid UTF-8 is dropped (logged), line breaks removed, and the text cut to the maximum
  // length. No delegate call.
  void setText(const std::string& text);
  const std::string& getText() const { return text_; }
  // 0 or less: no limit. A longer current text is cut.
  void setMaxLength(int maxLength);
  int getMaxLength() const { return maxLength_; }

  void setFont(const std::string& fontName, float fontSize);
  void setFontName(const std::string& fontName);
  void setFontSize(float fontSize);
  void setFontColor(const Color3B& color) { setFontColor(Color4B(color)); }
  void setFontColor(const Color4B& color);
  const Color4B& getFontColor() const { return fontColor_; }

  void setPlaceHolder(const std::string& text);
  const std::string& getPlaceHolder() const { return placeholder_; }
  void setPlaceholderFont(const std::string& fontName, float fontSize);
  void setPlaceholderFontName(const std::string& fontName);
  void setPlaceholderFontSize(float fontSize);
  void setPlaceholderFontColor(const Color3B& color) { setPlaceholderFontColor(Color4B(color)); }
  void setPlaceholderFontColor(const Color4B& color);
  const Color4B& getPlaceholderFontColor() const { return placeholderColor_; }

  void setReturnType(KeyboardReturnType type) { returnType_ = type; }
  KeyboardReturnType getReturnType() const { return returnType_; }
  void setInputMode(InputMode mode) { inputMode_ = mode; }
  InputMode getInputMode() const { return inputMode_; }
  void setInputFlag(InputFlag flag);
  InputFlag getInputFlag() const { return inputFlag_; }

  void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
  EditBoxDelegate* getDelegate() const { return delegate_; }

  // --- Editing ------------------------------------------------------------------------------
  // Starts editing as a tap would (nothing while disabled).
  void openKeyboard();
  // Ends editing (EditBoxEndAction::UNKNOWN).
  void closeKeyboard();
  bool isEditing() const { return editing_; }
  // The uncommitted IME text shown after the text.
  const std::string& getComposition() const { return composition_; }
  // Whether the placeholder is what the field shows now.
  bool isPlaceholderShown() const;
  Label* getTextLabel() const { return textLabel_; }
  Label* getPlaceholderLabel() const { return placeholderLabel_; }

  // --- TextInputClient ---------------------------------------------------------------------
  void insertText(const std::string& utf8) override;
  void deleteBackward() override;
  void returnKey() override;
  void setComposition(const std::string& utf8) override;
  void inputFocusLost() override;
  Rect getInputRect() const override;

  // --- Node / Widget ------------------------------------------------------------------------
  void setContentSize(const Size& size) override;
  void onTouchEnded(Touch* touch, Event* event) override;
  void setEnabled(bool enabled) override;
  void visit(Renderer* renderer, const AffineTransform& parentTransform) override;
  void onExit() override;
  const char* getTypeName() const override { return "EditBox"; }
  std::string getDisplayText() const override;

 protected:
  void onPressStateChanged() override;

 private:
  void endEditing(EditBoxDelegate::EditBoxEndAction action, bool detach);
  void stopWatchingOutside();
  std::string filtered(const std::string& text) const;
  void refreshDisplay();
  float padding() const;

  std::string text_;
  std::string composition_;
  std::string placeholder_;
  int maxLength_ = 0;
  std::string fontName_ = "default";
  float fontSize_ = 20.f;
  Color4B fontColor_ = Color4B::WHITE;
  std::string placeholderFontName_ = "default";
  float placeholderFontSize_ = 20.f;
  Color4B placeholderColor_{128, 128, 128, 255};
  KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
  InputMode inputMode_ = InputMode::SINGLE_LINE;
  InputFlag inputFlag_ = InputFlag::SENSITIVE;
  EditBoxDelegate* delegate_ = nullptr;

  bool editing_ = false;
  double editStart_ = 0.0;
  EventListenerTouchOneByOne* outsideListener_ = nullptr;  // retained while editing

  Node* backgrounds_[3] = {nullptr, nullptr, nullptr};  // normal, pressed, disabled (children)
  Label* textLabel_ = nullptr;         // a child
  Label* placeholderLabel_ = nullptr;  // a child
  std::unique_ptr<ClipRenderer> clipper_;
};

}  // namespace ui
}  // namespace floe
