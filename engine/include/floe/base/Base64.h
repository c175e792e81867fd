#pragma once
// Base64 with the standard alphabet and "=" padding, on one line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace floe {

std::string base64Encode(const uint8_t* data, size_t size);
std::string base64Encode(const std::vector<uint8_t>& data);
std::string base64Encode(const std::string& bytes);

// Accepts padded text and text whose padding was left off ("Zm9vYg" as "Zm9vYg=="). Anything
// else (a character outside the alphabet, whitespace, "=" before the end, a lone trailing
// character) is logged and decodes to an empty result; the bool form tells that apart from a
// valid empty input.
std::vector<uint8_t> base64Decode(const std::string& text);
bool base64Decode(const std::string& text, std::vector<uint8_t>& out);

}  // namespace floe
