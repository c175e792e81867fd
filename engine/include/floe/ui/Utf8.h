#pragma once
// UTF-8 helpers for text entry: characters are code points.
#include <cstddef>
#include <string>

namespace floe {
namespace utf8 {

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValid(const std::string& s);
// `s` with every byte that is not part of a well-formed sequence removed; `dropped` (if
// given) receives how many bytes went.
std::string sanitise(const std::string& s, size_t* dropped = nullptr);
// Code points in a valid string.
size_t length(const std::string& s);
// The first `count` code points of a valid string.
std::string prefix(const std::string& s, size_t count);
// A valid string without its last code point.
std::string dropLast(const std::string& s);

}  // namespace utf8
}  // namespace floe
