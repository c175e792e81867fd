#pragma once
// Byte/string conversions for the store and list splitting; stateless.
#include <string>
#include <vector>

#include "floe/base/Geometry.h"
#include "floe/base/Value.h"

class GKToolString {
 public:
  static std::string changVectorCharToString(const std::vector<unsigned char>& bytes);
  static std::vector<unsigned char> changeStringToVectorChar(const std::string& text);

  // The pieces between separators. The separator is appended to `text` first and stays there:
  // callers that append to the list afterwards rely on it. An empty separator gives the text
  // as one piece (and leaves it unchanged).
  static std::vector<std::string> DivideStringBy(std::string& text, const std::string& separator);
  // Replaces occurrences, rescanning from the start each time; a replacement that contains the
  // searched string would never end, so then each original occurrence is replaced once.
  static void replace_all(std::string& text, const std::string& searched,
                          const std::string& replacement);

  // "x,y" to a vector; anything with fewer than two pieces is the zero vector.
  static floe::Vec2 ChangeStringToVec(const std::string& text);
  static floe::Vec2 changeValueMapToVec(const floe::ValueMap& map);
  static floe::ValueMap changeVecToValueMap(const floe::Vec2& vec);
};
