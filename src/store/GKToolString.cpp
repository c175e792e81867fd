/*
 * Converts between strings, byte vectors, 2D vectors and value maps, and splits or rewrites text.
 * ChangeStringToVec splits through DivideStringBy and parses the pieces in the C locale. The two
 * map functions use the same keys "x" and "y", so one reads back what the other writes.
 */
#include "store/GKToolString.h"

#include "store/GKCLocaleNumber.h"

std::string GKToolString::changVectorCharToString(const std::vector<unsigned char>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

std::vector<unsigned char> GKToolString::changeStringToVectorChar(const std::string& text) {
  return std::vector<unsigned char>(text.begin(), text.end());
}

std::vector<std::string> GKToolString::DivideStringBy(std::string& text,
                                                      const std::string& separator) {
  if (separator.empty()) return {text};
  // The added separator closes the last piece, so the loop needs no tail case: "a,b" becomes
  // "a,b," and gives a and b, and an empty text gives one empty piece.
  text += separator;
  std::vector<std::string> pieces;
  size_t start = 0;
  size_t found;
  while ((found = text.find(separator, start)) != std::string::npos) {
    pieces.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  return pieces;
}

void GKToolString::replace_all(std::string& text, const std::string& searched,
                               const std::string& replacement) {
  if (searched.empty()) return;
  if (replacement.find(searched) != std::string::npos) {
    size_t pos = 0;
    while ((pos = text.find(searched, pos)) != std::string::npos) {
      text.replace(pos, searched.size(), replacement);
      pos += replacement.size();
    }
    return;
  }
  size_t pos;
  // Rescanning also catches matches that a replacement has just formed: replacing "aa" by "a"
  // turns "aaaa" into "a".
  while ((pos = text.find(searched)) != std::string::npos) {
    text.replace(pos, searched.size(), replacement);
  }
}

floe::Vec2 GKToolString::ChangeStringToVec(const std::string& text) {
  // DivideStringBy changes its argument, so it gets a copy.
  std::string copy = text;
  const std::vector<std::string> pieces = DivideStringBy(copy, ",");
  if (pieces.size() < 2) return floe::Vec2();
  return floe::Vec2(static_cast<float>(gk::strtodCLocale(pieces[0].c_str())),
                    static_cast<float>(gk::strtodCLocale(pieces[1].c_str())));
}

floe::Vec2 GKToolString::changeValueMapToVec(const floe::ValueMap& map) {
  auto read = [&map](const char* key) {
    auto it = map.find(key);
    return it == map.end() ? 0.f : it->second.asFloat();
  };
  return floe::Vec2(read("x"), read("y"));
}

floe::ValueMap GKToolString::changeVecToValueMap(const floe::Vec2& vec) {
  floe::ValueMap map;
  map["x"] = floe::Value(vec.x);
  map["y"] = floe::Value(vec.y);
  return map;
}
