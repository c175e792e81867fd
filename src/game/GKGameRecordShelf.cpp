/*
 * Keeps finished games in a ring of ten files and finds the newest through a number in a pointer
 * file. keep reads that number, writes the record into the next slot and then rewrites the
 * pointer; latestText follows the pointer back to its slot. The number is read from the file on
 * each call and not held in memory.
 */
#include "game/GKGameRecordShelf.h"

#include <cstdlib>
#include <string>

#include "floe/base/Log.h"
#include "floe/platform/FileUtils.h"
#include "game/GKGameRecord.h"

namespace {

// The number keeps growing while the slots repeat: record 23 goes to game-3.txt, over record 13.
std::string slotName(long number) {
  return std::string(GKGameRecordShelf::kFolder) + "game-" +
         std::to_string(number % GKGameRecordShelf::kKept) + ".txt";
}

// The number of the newest record, -1 for none (or an unreadable pointer).
long latestNumber() {
  floe::FileUtils* files = floe::FileUtils::getInstance();
  const std::string path = files->getWritablePath() + GKGameRecordShelf::kFolder + "latest";
  if (!files->isFileExist(path)) return -1;
  const std::string text = files->getStringFromFile(path);
  char* end = nullptr;
  // The pointer reads like "23 game-3.txt"; strtol stops at the space, and the name is not used
  // for finding the record.
  const long number = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || number < 0) {
    floe::log("GKGameRecordShelf: %s does not hold a record number; numbering starts again",
              path.c_str());
    return -1;
  }
  return number;
}

}  // namespace

bool GKGameRecordShelf::keep(const GKGameRecord& record) {
  floe::FileUtils* files = floe::FileUtils::getInstance();
  // With no pointer yet this is -1 + 1, so the first record gets number 0.
  const long number = latestNumber() + 1;
  const std::string name = slotName(number);
  if (!files->writeStringToFile(record.toText(), name)) {
    floe::log("GKGameRecordShelf: the game's record could not be kept");
    return false;
  }
  // The pointer moves only once its record is complete.
  if (!files->writeStringToFile(
          std::to_string(number) + " " + name.substr(name.rfind('/') + 1) + "\n",
          std::string(kFolder) + "latest")) {
    floe::log("GKGameRecordShelf: the pointer to the newest record could not be written");
    return false;
  }
  return true;
}

std::string GKGameRecordShelf::latestText() {
  const long number = latestNumber();
  if (number < 0) return "";
  floe::FileUtils* files = floe::FileUtils::getInstance();
  return files->getStringFromFile(files->getWritablePath() + slotName(number));
}
