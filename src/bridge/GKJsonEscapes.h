#pragma once
// Repair of broken escapes in the strings of a platform answer, so that one bad string does not
// cost the whole answer: a lone UTF-16 surrogate ("\ud800" without its pair, or a pair's second
// half alone), a "\u" without four hex digits, or an unknown escape ("\x") becomes "\ufffd"
// (U+FFFD, the replacement character). Everything else, outside strings too, is left as it is.
#include <cstddef>
#include <string>

namespace GKJsonEscapes {

// The text with every broken escape replaced; `replaced` (when given) gets their number.
std::string repair(const std::string& json, size_t* replaced = nullptr);

}  // namespace GKJsonEscapes
