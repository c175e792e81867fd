#pragma once
// The engine-wide door for keyboard text. One client at a time has the focus (an edit box
// being edited); whatever types — the window loop from SDL text events, a headless script, a
// test — calls insertText / deleteBackward / returnKey / setComposition here, and the focused
// client gets it. With no client focused, typing goes nowhere.
//
// The platform handler is told when text input should start (a client took the focus; its
// box in design coordinates is given so an IME window can be placed near it) and stop (the
// last client let go), e.g. to call SDL_StartTextInput / SDL_StopTextInput. Main thread only.
#include <functional>
#include <string>

#include "floe/base/Geometry.h"

namespace floe {

class TextInputClient {
 public:
  virtual ~TextInputClient() = default;
  // Valid UTF-8 without line breaks.
  virtual void insertText(const std::string& utf8) = 0;
  virtual void deleteBackward() = 0;
  virtual void returnKey() = 0;
  // Text being composed by an input method: shown, not yet part of the text. "" clears it.
  virtual void setComposition(const std::string& utf8) = 0;
  // The focus went elsewhere (another client attached, or detachAll); no detach call follows.
  virtual void inputFocusLost() = 0;
  // Where the client sits on screen, in design coordinates.
  virtual Rect getInputRect() const = 0;
};

class TextInput {
 public:
  using StartHandler = std::function<void(const Rect& inputRect)>;
  using StopHandler = std::function<void()>;

  static TextInput* getInstance();

  // Gives `client` the focus; the previous one hears inputFocusLost.
  void attach(TextInputClient* client);
  // Only the focused client's detach has an effect.
  void detach(TextInputClient* client);
  // The focused client loses it (tests, scene changes).
  void detachAll();
  TextInputClient* getFocusedClient() const { return focused_; }
  bool isActive() const { return focused_ != nullptr; }

  // Invalid UTF-8 is dropped with a log line. A line break acts as the return key: the text
  // before it is inserted, then returnKey, then the rest goes to whoever has the focus.
  void insertText(const std::string& utf8);
  void deleteBackward();
  void returnKey();
  void setComposition(const std::string& utf8);

  void setPlatformHandler(StartHandler start, StopHandler stop);

 private:
  TextInput() = default;

  TextInputClient* focused_ = nullptr;
  StartHandler start_;
  StopHandler stop_;
};

}  // namespace floe
