// tumblo-replay: plays a game record again through the game's rules alone and prints where
// the game ended up, so a score can be checked without trusting the device that sent it.
//
//   tumblo-replay RECORD                 board, score, whether the game ended, moves
//   tumblo-replay --reaches N RECORD     the same; status 3 when the replay's score is below N
//
// Status: 0 done, 1 the record does not replay (its reason on stderr), 2 bad arguments or an
// unreadable record, 3 the score is below the one asked for.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "game/GKGameRecord.h"
#include "game/GKGameReplay.h"

namespace {

constexpr size_t kMaxRecordBytes = 16u << 20;

int usage() {
  std::fprintf(stderr, "usage: tumblo-replay [--reaches SCORE] RECORD\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path;
  bool check = false;
  long wanted = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--reaches" && i + 1 < argc) {
      char* end = nullptr;
      errno = 0;
      wanted = std::strtol(argv[++i], &end, 10);
      if (errno != 0 || *end != '\0' || wanted < INT_MIN || wanted > INT_MAX) return usage();
      check = true;
    } else if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    } else if (path.empty() && !arg.empty() && arg[0] != '-') {
      path = arg;
    } else {
      return usage();
    }
  }
  if (path.empty()) return usage();

  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tumblo-replay: cannot read %s\n", path.c_str());
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  if (text.str().size() > kMaxRecordBytes) {
    std::fprintf(stderr, "tumblo-replay: %s is too large for a game record\n", path.c_str());
    return 2;
  }
  GKGameRecord record;
  std::string error;
  if (!GKGameRecord::fromText(text.str(), &record, &error)) {
    std::fprintf(stderr, "tumblo-replay: %s is not a game record (%s)\n", path.c_str(),
                 error.c_str());
    return 2;
  }
  const GKGameReplay::Result result = GKGameReplay::run(record);
  if (!result.ok) {
    std::fprintf(stderr, "tumblo-replay: the record does not replay: %s\n", result.error.c_str());
    return 1;
  }
  std::printf("board\n");
  for (const std::string& row : result.rows) std::printf("%s\n", row.c_str());
  std::printf("score %d\nended %s\nmoves %d\n", result.score, result.ended ? "yes" : "no",
              result.moves);
  if (record.finished) std::printf("claimed %d\n", record.claimedScore);
  if (check && result.score < wanted) {
    std::fprintf(stderr, "tumblo-replay: the record reaches %d, not %ld\n", result.score, wanted);
    return 3;
  }
  return 0;
}
