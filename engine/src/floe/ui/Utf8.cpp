/*
 * Checks, cleans and cuts UTF-8 text held in std::string. isValid and sanitise decode strictly
 * through one shared helper, while length, prefix and dropLast only look for bytes that are not
 * continuation bytes (10xxxxxx), so they count and cut by code point only on well-formed input. No
 * state is kept between calls.
 */
#include "floe/ui/Utf8.h"

namespace floe {
namespace utf8 {
namespace {

// Length of the well-formed sequence starting at s[i], or 0.
size_t sequenceLength(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  size_t n;
  unsigned min;
  unsigned cp;
  if ((c & 0xE0) == 0xC0) {
    n = 2, min = 0x80, cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3, min = 0x800, cp = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4, min = 0x10000, cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is refused before its missing bytes are read.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char cc = byte(i + k);
    if ((cc & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (cc & 0x3F);
  }
  // The minimum refuses overlong forms: C0 80 decodes to 0, which is below 0x80.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

}  // namespace

bool isValid(const std::string& s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = sequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string sanitise(const std::string& s, size_t* dropped) {
  std::string out;
  out.reserve(s.size());
  size_t lost = 0;
  for (size_t i = 0; i < s.size();) {
    const size_t n = sequenceLength(s, i);
    if (n == 0) {
      // Only one byte is skipped, so E2 41 loses E2 but keeps the "A" after it.
      ++lost;
      ++i;
      continue;
    }
    out.append(s, i, n);
    i += n;
  }
  if (dropped) *dropped = lost;
  return out;
}

size_t length(const std::string& s) {
  size_t count = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

std::string prefix(const std::string& s, size_t count) {
  size_t seen = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      // Cutting at the next lead byte keeps the last character whole.
      if (seen == count) return s.substr(0, i);
      ++seen;
    }
  }
  return s;
}

std::string dropLast(const std::string& s) {
  size_t i = s.size();
  while (i > 0) {
    --i;
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) break;
  }
  return s.substr(0, i);
}

}  // namespace utf8
}  // namespace floe
