#include "floe/ui/TextInput.h"

#include "floe/base/Log.h"
#include "floe/ui/Utf8.h"

namespace floe {

TextInput* TextInput::getInstance() {
  // Never destroyed, like the other engine singletons, so nothing runs into it at exit.
  static TextInput* instance = new TextInput();
  return instance;
}

void TextInput::attach(TextInputClient* client) {
  if (!client || client == focused_) return;
  TextInputClient* previous = focused_;
  focused_ = client;
  if (previous) previous->inputFocusLost();
  // The previous client's callback may have moved the focus again. Starting again while input
  // runs only moves the IME window to the new box.
  if (focused_ == client && start_) start_(client->getInputRect());
}

void TextInput::detach(TextInputClient* client) {
  if (!client || client != focused_) return;
  focused_ = nullptr;
  if (stop_) stop_();
}

void TextInput::detachAll() {
  TextInputClient* previous = focused_;
  if (!previous) return;
  focused_ = nullptr;
  previous->inputFocusLost();
  if (stop_) stop_();
}

void TextInput::insertText(const std::string& text) {
  size_t dropped = 0;
  std::string clean = utf8::sanitise(text, &dropped);
  if (dropped > 0) log("TextInput: %zu byte(s) of invalid UTF-8 dropped from typed text", dropped);
  size_t start = 0;
  while (start <= clean.size()) {
    size_t end = clean.find_first_of("\r\n", start);
    const std::string piece = clean.substr(start, end == std::string::npos ? end : end - start);
    if (!piece.empty() && focused_) focused_->insertText(piece);
    if (end == std::string::npos) break;
    // "\r\n" is one line break.
    if (clean[end] == '\r' && end + 1 < clean.size() && clean[end + 1] == '\n') ++end;
    if (focused_) focused_->returnKey();
    start = end + 1;
  }
}

void TextInput::deleteBackward() {
  if (focused_) focused_->deleteBackward();
}

void TextInput::returnKey() {
  if (focused_) focused_->returnKey();
}

void TextInput::setComposition(const std::string& text) {
  if (!focused_) return;
  size_t dropped = 0;
  std::string clean = utf8::sanitise(text, &dropped);
  if (dropped > 0) log("TextInput: %zu byte(s) of invalid UTF-8 dropped from a composition", dropped);
  focused_->setComposition(clean);
}

void TextInput::setPlatformHandler(StartHandler start, StopHandler stop) {
  start_ = std::move(start);
  stop_ = std::move(stop);
}

}  // namespace floe
