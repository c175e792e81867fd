#pragma once
// The records of the last finished games, in the writable folder: records/game-<n>.txt for the
// last kKept games (each written whole or not at all) and records/latest naming the newest.
#include <string>

class GKGameRecord;

class GKGameRecordShelf {
 public:
  static constexpr int kKept = 10;
  static constexpr char kFolder[] = "records/";

  // False (and a log line) when the record could not be written.
  static bool keep(const GKGameRecord& record);
  // The newest kept record's text; "" when there is none.
  static std::string latestText();
};
