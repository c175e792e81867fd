#pragma once
// A short notice in the game's style ("Challenge sent!", "Shared!"): a dark rounded bubble
// with one line of white text near the bottom of the running scene, over everything. It fades
// in, stays kShownSeconds, fades out and removes itself; it never takes a touch. A new notice
// replaces one still shown.
#include <string>

namespace floe {
class Node;
}  // namespace floe

namespace toast {

inline constexpr float kShownSeconds = 1.6f;
inline constexpr float kFadeSeconds = 0.2f;
inline constexpr const char* kName = "Toast";

// The string table's text under `key`, in the game's language, on the running scene; returns
// the notice (null without a running scene, logged).
floe::Node* show(const std::string& key);
// The same with the text's "%d" replaced by `number`.
floe::Node* show(const std::string& key, int number);

}  // namespace toast
