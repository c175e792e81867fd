#include "floe/app/HeadlessScript.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace floe {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Splits at whitespace; a word starting with '#' ends the line.
std::vector<std::string> words(const std::string& s) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && isSpace(s[i])) ++i;
    if (i >= s.size()) break;
    size_t j = i;
    while (j < s.size() && !isSpace(s[j])) ++j;
    std::string w = s.substr(i, j - i);
    if (w[0] == '#') break;
    out.push_back(std::move(w));
    i = j;
  }
  return out;
}

bool parseNumber(const std::string& text, double& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

bool validUtf8(const std::string& s) {
  size_t i = 0;
  const size_t n = s.size();
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len;
    uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (size_t k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and code points beyond Unicode.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
        (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
      return false;
    i += len;
  }
  return true;
}

}  // namespace

bool HeadlessScript::parseLine(const std::string& rawLine, int lineNumber, ScriptCommand& out,
                               bool& isCommand, std::string& error) {
  isCommand = false;
  std::string line = rawLine;
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  std::vector<std::string> w = words(line);
  if (w.empty()) return true;

  ScriptCommand c;
  c.line = lineNumber;
  const std::string& name = w[0];
  auto arity = [&](size_t n, const char* usage) {
    if (w.size() != n + 1) {
      error = std::string("'") + name + "' wants " + usage;
      return false;
    }
    return true;
  };
  auto number = [&](size_t index, double& v) {
    if (!parseNumber(w[index], v)) {
      error = "'" + w[index] + "' is not a number";
      return false;
    }
    return true;
  };
  auto duration = [&](size_t index, double& v) {
    if (!number(index, v)) return false;
    if (v < 0.0 || v > kMaxSeconds) {
      error = "duration " + w[index] + " is outside 0 … 86400 seconds";
      return false;
    }
    return true;
  };
  double x1, y1, x2, y2;

  if (name == "wait") {
    c.kind = ScriptCommand::Kind::Wait;
    if (!arity(1, "SECONDS") || !duration(1, c.seconds)) return false;
  } else if (name == "tap") {
    c.kind = ScriptCommand::Kind::Tap;
    if (!arity(2, "X Y") || !number(1, x1) || !number(2, y1)) return false;
    c.from = Vec2(float(x1), float(y1));
  } else if (name == "drag") {
    c.kind = ScriptCommand::Kind::Drag;
    if (!arity(5, "X1 Y1 X2 Y2 SECONDS") || !number(1, x1) || !number(2, y1) ||
        !number(3, x2) || !number(4, y2) || !duration(5, c.seconds))
      return false;
    c.from = Vec2(float(x1), float(y1));
    c.to = Vec2(float(x2), float(y2));
  } else if (name == "type") {
    c.kind = ScriptCommand::Kind::Type;
    // Everything after the command word and one separator, spaces and '#' included.
    size_t start = line.find_first_not_of(" \t");
    size_t after = start + name.size();
    c.text = after < line.size() ? line.substr(after + 1) : std::string();
    if (c.text.empty()) {
      error = "'type' wants the text to type";
      return false;
    }
    if (!validUtf8(c.text)) {
      error = "the text to type is not valid UTF-8";
      return false;
    }
  } else if (name == "key") {
    c.kind = ScriptCommand::Kind::Key;
    if (!arity(1, "return, backspace or back")) return false;
    if (w[1] == "return") {
      c.key = ScriptCommand::KeyName::Return;
    } else if (w[1] == "backspace") {
      c.key = ScriptCommand::KeyName::Backspace;
    } else if (w[1] == "back") {
      c.key = ScriptCommand::KeyName::Back;
    } else {
      error = "unknown key '" + w[1] + "' (return, backspace, back)";
      return false;
    }
  } else if (name == "screenshot" || name == "dump") {
    c.kind = name == "dump" ? ScriptCommand::Kind::Dump : ScriptCommand::Kind::Screenshot;
    if (!arity(1, "FILE")) return false;
    c.text = w[1];
  } else if (name == "background" || name == "foreground" || name == "quit") {
    c.kind = name == "quit"         ? ScriptCommand::Kind::Quit
             : name == "background" ? ScriptCommand::Kind::Background
                                    : ScriptCommand::Kind::Foreground;
    if (!arity(0, "nothing after it")) return false;
  } else {
    error = "unknown command '" + name + "'";
    return false;
  }
  out = std::move(c);
  isCommand = true;
  return true;
}

bool HeadlessScript::parse(const std::string& text, std::vector<ScriptCommand>& out,
                           std::string& error) {
  std::vector<ScriptCommand> commands;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    ScriptCommand c;
    bool isCommand = false;
    std::string why;
    if (!parseLine(line, number, c, isCommand, why)) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    }
    if (isCommand) commands.push_back(std::move(c));
  }
  out = std::move(commands);
  return true;
}

}  // namespace floe
