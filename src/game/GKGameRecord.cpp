/*
 * Writes a game record as lines of words and reads such text back. toText and fromText mirror each
 * other: a header with the version, the settings, the start keys, the entries in order and, for a
 * finished game, the end line. Reading fills a local record line by line and hands it over only
 * when the whole text has passed, so a failure at any line leaves the caller's record alone. A
 * field added to one side has to be added to the other, since unknown words are refused.
 */
#include "game/GKGameRecord.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace {

constexpr char kMagic[] = "tumblo-game-record";

// The word must be used up by strtol to its last character, so "12x" fails instead of giving 12.
// errno is cleared first because strtol sets it on overflow but does not reset it on success.
bool readLong(std::istringstream& in, long* value) {
  std::string word;
  if (!(in >> word) || word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(word.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  *value = v;
  return true;
}

// Where long is wider than int, a number such as 3000000000 gets through readLong; it is turned
// down here instead of being cut to fit.
bool readInt(std::istringstream& in, int* value) {
  long v = 0;
  if (!readLong(in, &v) || v < INT_MIN || v > INT_MAX) return false;
  *value = static_cast<int>(v);
  return true;
}

bool atEnd(std::istringstream& in) {
  std::string rest;
  return !(in >> rest);
}

// Takes 1 to 64 letters, digits or underscores. The cast matters because isalnum is undefined for
// a negative char.
bool plainKey(const std::string& key) {
  if (key.empty() || key.size() > 64) return false;
  for (char c : key) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  }
  return true;
}

}  // namespace

std::string GKGameRecord::toText() const {
  std::ostringstream out;
  out << kMagic << ' ' << kVersion << '\n';
  out << "random " << randomState << '\n';
  out << "best " << bestScore << '\n';
  out << "dash " << (dash ? 1 : 0) << '\n';
  out << "resumed " << (resumed ? 1 : 0) << '\n';
  for (const StartKey& k : startKeys) out << "key " << k.key << ' ' << k.value << '\n';
  for (const Entry& e : entries) {
    switch (e.kind) {
      case Kind::Move:
        out << "move " << e.step << ' ' << e.a << ' ' << e.row << ' ' << e.col << '\n';
        break;
      case Kind::Prop:
        out << "prop " << e.step << ' ' << e.a << '\n';
        break;
      case Kind::Relive:
        out << "relive " << e.step << ' ' << e.a << '\n';
        break;
      case Kind::DrawState:
        // The state holds spaces itself, so it goes last on the line and the reader takes
        // everything after the step as one piece.
        out << "draws " << e.step << ' ' << e.state << '\n';
        break;
    }
  }
  if (finished) out << "end " << claimedScore << '\n';
  return out.str();
}

bool GKGameRecord::fromText(const std::string& text, GKGameRecord* out, std::string* error) {
  auto fail = [error](int line, const std::string& why) {
    if (error) *error = "line " + std::to_string(line) + ": " + why;
    return false;
  };
  GKGameRecord record;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool sawRandom = false;
  while (std::getline(lines, line)) {
    ++number;
    // Blank lines are skipped but counted, so the number in an error message is the line's place
    // in the text.
    if (line.empty()) continue;
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (number == 1) {
      int version = 0;
      if (word != kMagic || !readInt(in, &version) || !atEnd(in))
        return fail(number, "not a game record");
      if (version != kVersion)
        return fail(number, "record version " + std::to_string(version) + " is not known");
      continue;
    }
    if (record.finished) return fail(number, "text after the end line");
    if (word == "random") {
      std::string rest;
      std::getline(in, rest);
      const size_t start = rest.find_first_not_of(' ');
      record.randomState = start == std::string::npos ? "" : rest.substr(start);
      sawRandom = true;
    } else if (word == "best") {
      if (!readInt(in, &record.bestScore) || !atEnd(in)) return fail(number, "bad best score");
    } else if (word == "dash") {
      int dash = 0;
      if (!readInt(in, &dash) || (dash != 0 && dash != 1) || !atEnd(in))
        return fail(number, "bad dash flag");
      record.dash = dash == 1;
    } else if (word == "resumed") {
      int resumed = 0;
      if (!readInt(in, &resumed) || (resumed != 0 && resumed != 1) || !atEnd(in))
        return fail(number, "bad resumed flag");
      record.resumed = resumed == 1;
    } else if (word == "key") {
      StartKey k;
      if (!(in >> k.key) || !plainKey(k.key) || !readInt(in, &k.value) || !atEnd(in))
        return fail(number, "bad start key");
      record.startKeys.push_back(k);
    } else if (word == "move" || word == "prop" || word == "relive") {
      Entry e;
      e.kind = word == "move" ? Kind::Move : word == "prop" ? Kind::Prop : Kind::Relive;
      if (!readLong(in, &e.step) || e.step < 0 || !readInt(in, &e.a))
        return fail(number, "bad " + word);
      if (e.kind == Kind::Move && (!readInt(in, &e.row) || !readInt(in, &e.col)))
        return fail(number, "bad move");
      if (!atEnd(in)) return fail(number, "bad " + word);
      // Equal steps are fine: two actions can fall between the same two model steps. A draws line
      // is no yardstick because its number counts draws: a move at step 12 may follow "draws 340".
      if (!record.entries.empty() && e.step < record.entries.back().step &&
          record.entries.back().kind != Kind::DrawState)
        return fail(number, "entries out of order");
      record.entries.push_back(e);
    } else if (word == "draws") {
      Entry e;
      e.kind = Kind::DrawState;
      if (!readLong(in, &e.step) || e.step < 0) return fail(number, "bad draws line");
      std::string rest;
      std::getline(in, rest);
      const size_t start = rest.find_first_not_of(' ');
      if (start == std::string::npos) return fail(number, "draws line without a state");
      e.state = rest.substr(start);
      record.entries.push_back(e);
    } else if (word == "end") {
      if (!readInt(in, &record.claimedScore) || !atEnd(in)) return fail(number, "bad end line");
      record.finished = true;
    } else {
      return fail(number, "unknown entry '" + word + "'");
    }
  }
  if (number == 0) return fail(0, "empty record");
  // The random line is required, while best, dash and resumed keep their defaults when absent.
  // Whether the state's text can be loaded shows only when a replay tries it.
  if (!sawRandom) return fail(number, "no random state");
  *out = std::move(record);
  return true;
}
