/*
 * Copies the text once into a new string, tracking whether it stands inside quotes, since escapes
 * matter only there. Sound escapes go over whole, broken ones become the replacement, and the
 * count tells the caller whether anything changed.
 */
#include "bridge/GKJsonEscapes.h"

namespace GKJsonEscapes {
namespace {

// Spelled as a JSON escape, not as UTF-8 bytes, so the parser still has to decode it.
constexpr char kReplacement[] = "\\ufffd";

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of "\uXXXX" at `at` (the backslash), or -1 when it is not one.
long unitAt(const std::string& s, size_t at) {
  // The length is checked first, so an `at` near or past the end gives -1 and nothing is read
  // there.
  if (at + 6 > s.size() || s[at] != '\\' || s[at + 1] != 'u') return -1;
  long unit = 0;
  for (size_t i = at + 2; i < at + 6; ++i) {
    const int d = hexDigit(s[i]);
    if (d < 0) return -1;
    unit = unit * 16 + d;
  }
  return unit;
}

}  // namespace

std::string repair(const std::string& json, size_t* replaced) {
  size_t count = 0;
  std::string out;
  out.reserve(json.size());
  bool inString = false;
  for (size_t i = 0; i < json.size();) {
    const char c = json[i];
    if (!inString) {
      if (c == '"') inString = true;
      out += c;
      ++i;
      continue;
    }
    if (c == '"') {
      inString = false;
      out += c;
      ++i;
      continue;
    }
    if (c != '\\') {
      out += c;
      ++i;
      continue;
    }
    if (i + 1 >= json.size()) {  // a backslash at the very end: the parser reports the answer
      out += c;
      ++i;
      continue;
    }
    const char e = json[i + 1];
    if (e == '"' || e == '\\' || e == '/' || e == 'b' || e == 'f' || e == 'n' || e == 'r' ||
        e == 't') {
      // Taking both characters together keeps an escaped quote from ending the string, and the
      // second of two backslashes from starting an escape of its own.
      out.append(json, i, 2);
      i += 2;
      continue;
    }
    if (e != 'u') {
      out += kReplacement;
      ++count;
      i += 2;
      continue;
    }
    const long unit = unitAt(json, i);
    if (unit < 0) {
      // "\u" and whatever hex digits follow it, up to four.
      size_t end = i + 2;
      while (end < json.size() && end < i + 6 && hexDigit(json[end]) >= 0) ++end;
      out += kReplacement;
      ++count;
      i = end;
      continue;
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      const long low = unitAt(json, i + 6);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        out.append(json, i, 12);
        i += 12;
      } else {
        out += kReplacement;
        ++count;
        i += 6;
      }
      continue;
    }
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      out += kReplacement;
      ++count;
      i += 6;
      continue;
    }
    out.append(json, i, 6);
    i += 6;
  }
  if (replaced) *replaced = count;
  return out;
}

}  // namespace GKJsonEscapes
