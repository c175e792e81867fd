// Game records: their text, the records of real games played through the game layer replaying
// to the same board and score, forged records, and the shelf of the last finished games.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <random>
#include <string>

#include "GameLayerPlay.h"
#include "bridge/GKAndroidCpp.h"
#include "floe/platform/FileUtils.h"
#include "game/GKGameMtRandom.h"
#include "game/GKGameRecord.h"
#include "game/GKGameRecordShelf.h"
#include "game/GKGameReplay.h"

namespace {

using play_test::Rows;

// --- The text ---

GKGameRecord sampleRecord() {
  GKGameRecord r;
  // State text from a generator seeded with 5. A later test replaces this one field with "1 2 3"
  // to get a refusal, so it has to hold a real state here.
  r.randomState = GKGameMtRandom(5).stateText();
  r.bestScore = 120;
  r.dash = true;
  r.startKeys = {{"UsedReset", 1}, {"UsedCut", 0}};
  GKGameRecord::Entry move;
  move.kind = GKGameRecord::Kind::Move;
  move.step = 1;
  move.a = 2;
  move.row = 7;
  move.col = 3;
  GKGameRecord::Entry prop;
  prop.kind = GKGameRecord::Kind::Prop;
  // Later than the move's step 1, because the reader refuses entries whose steps go back. A helper
  // record with falling steps would fail the round trip and spoil the cases built on it.
  prop.step = 4;
  prop.a = 2;
  r.entries = {move, prop};
  r.finished = true;
  r.claimedScore = 33;
  return r;
}

// Two equal texts alone would not notice a field that toText leaves out, since it would be missing
// from both. The checks on the fields of the record read back cover that.
TEST(GKGameRecordText, ReadsBackWhatItWrote) {
  const GKGameRecord r = sampleRecord();
  GKGameRecord back;
  std::string error;
  ASSERT_TRUE(GKGameRecord::fromText(r.toText(), &back, &error)) << error;
  EXPECT_EQ(back.toText(), r.toText());
  EXPECT_EQ(back.entries.size(), 2u);
  EXPECT_EQ(back.claimedScore, 33);
  EXPECT_TRUE(back.dash);
}

TEST(GKGameRecordText, RefusesWhatIsNotAWholeRecord) {
  const std::string good = sampleRecord().toText();
  struct Case {
    const char* what;
    std::string text;
  };
  // Each case has one expected outcome: refusal with a reason. The large number, 99999999999, does
  // not fit a 32-bit int, and the steps go back from 5 to 2. Cases that start from the good text
  // append a line to a record that has already finished.
  const Case cases[] = {
      {"empty", ""},
      {"another file", "hello\n"},
      {"a later version", "tumblo-game-record 2\n"},
      {"no random state", "tumblo-game-record 1\nbest 3\n"},
      {"an unknown entry", good + "jump 3\n"},
      {"a move without its cell", "tumblo-game-record 1\nrandom 1\nmove 1 0 4\n"},
      {"a number too large", "tumblo-game-record 1\nrandom 1\nbest 99999999999\n"},
      {"a key that is not a key", "tumblo-game-record 1\nrandom 1\nkey ../x 1\n"},
      {"steps going back", "tumblo-game-record 1\nrandom 1\nmove 5 0 1 1\nprop 2 1\n"},
      {"text after the end", good + "move 9 0 1 1\n"},
  };
  for (const Case& c : cases) {
    // Starts as a full record rather than an empty one, so a reader that fills in some fields
    // before it finds the error shows up in the comparison below.
    GKGameRecord out = sampleRecord();
    std::string error;
    EXPECT_FALSE(GKGameRecord::fromText(c.text, &out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(out.toText(), good) << c.what << ": left unchanged";
  }
}

TEST(GKGameRecordText, AStateThatIsNoGeneratorIsRefusedByTheReplay) {
  GKGameRecord r = sampleRecord();
  r.randomState = "1 2 3";
  const GKGameReplay::Result result = GKGameReplay::run(r);
  EXPECT_FALSE(result.ok);
  // The sample's moves were made up, not played, so a failed replay could have other causes.
  // Looking for these words ties the refusal to the generator state.
  EXPECT_NE(result.error.find("random state"), std::string::npos);
}

// --- Real games through the layer ---

class GKGameRecordPlay : public play_test::GameLayerPlay {
 protected:
  void SetUp() override {
    GameLayerPlay::SetUp();
    host().setAccountLoggedIn(true);
    host().setCoins(100000);
  }
  // Answers the newest payment request with success, once. A negative id means there is no
  // request, and answered_ holds the last id dealt with: after id 4 is answered, a further call
  // that still sees 4 does nothing. It can therefore be called after every wait.
  void answerPayment() {
    const int id = host().lastRequestId("QBAsyncConsumeCredit");
    if (id >= 0 && id != answered_) {
      answered_ = id;
      GKAndroidCpp::toIns()->QBAsyncConsumeCreditCallback(id, true, "");
    }
  }
  // Scripted play until the game ends: touches anywhere on the board (rows up to `topRow`),
  // candidates chosen, both props (free, then paid), some during a chain, the relive paid once
  // and declined the second time, and other code drawing random numbers now and then.
  void playToTheEnd(uint32_t seed, int topRow) {
    // The script has a generator of its own, so choosing the next action takes nothing from
    // floe::random. The one draw made there on purpose is the case kind == 5.
    std::mt19937 script(seed);
    int relives = 0;
    // The cap of 400 steps keeps a game that never ends from hanging the test. Reaching it is not
    // reported here, so callers that need a finished game check isGameEnded afterwards.
    for (int step = 0; step < 400 && !layer_->isGameEnded(); ++step) {
      if (floe::Node* relive = layer_->getChildByName("ReliveLayer")) {
        // The counter rises on each pass that finds the layer: the first pass looks for "Coin",
        // later ones for "Close". A missing button is skipped, and the pass still moves time on.
        if (floe::Node* button = findNamed(relive, relives++ == 0 ? "Coin" : "Close")) tapNode(button);
        frame();
        answerPayment();
        advance(1.0);
        continue;
      }
      // Out of 20 values, 3 choose a candidate, 1 each presses Reset, presses Cut or makes the
      // foreign draw, and the other 14 touch a cell.
      const int kind = static_cast<int>(script() % 20);
      if (kind < 3) {
        tapNode(layer_->getCandidates()[script() % 3]);
      } else if (kind == 3) {
        pressProp("Reset");
      } else if (kind == 4) {
        pressProp("Cut");
      } else if (kind == 5) {
        floe::random(0, 10);  // someone else's draw between two of the game's
      } else {
        // Rows run from 0 to topRow inclusive, hence the + 1: a topRow of 4 gives script() % 5,
        // rows 0 to 4. The cast keeps the remainder unsigned.
        touchCell(static_cast<int>(script() % static_cast<uint32_t>(topRow + 1)), static_cast<int>(script() % 5));
      }
      // Waits from 0.05 to 2.5 seconds let the next action fall sometimes into a running chain and
      // sometimes after it has settled.
      const double waits[] = {0.05, 0.2, 0.35, 0.7, 1.2, 2.5};
      advance(waits[script() % 6]);
      answerPayment();
    }
    advance(3.0);
  }
  Rows modelBoard() const { return layer_->getModel().rows(GKGameModel::kRows); }

  // The start value -1 equals no id that answerPayment accepts, since it takes only ids from 0 up.
  int answered_ = -1;
};

TEST_F(GKGameRecordPlay, EveryFinishedGameReplaysToItsScoreAndBoard) {
  struct Case {
    uint32_t seed;
    int topRow;
    int resumeScore;  // > 0: the game goes on from a saved one
  };
  const Case cases[] = {{1, 10, 0}, {2, 5, 0}, {3, 4, 0}, {4, 10, 0}, {5, 5, 150}, {6, 5, 3990}, {7, 6, 6990}};
  int chains = 0, props = 0, relives = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seed);
    // Seeds the shared generator with another number than the script gets, for example 303 against
    // 3.
    floe::randomSeed(c.seed * 101);
    answered_ = -1;
    if (c.resumeScore > 0) {
      resumeGame({"12312", "31231", "2.1.3", "1...2"}, c.resumeScore);
    } else {
      // GKGlobal is a singleton that outlives each layer, so the flag is cleared before a new game
      // rather than taken as it was left.
      GKGlobal::GetInstance()->setIsRecovery(false);
      startNewGame();
    }
    playToTheEnd(c.seed, c.topRow);
    ASSERT_TRUE(layer_->isGameEnded());
    // A reference into the layer's model, not a copy. It is used only within this pass, before
    // another game is started.
    const GKGameRecord& record = layer_->getModel().record();
    ASSERT_TRUE(record.finished);
    EXPECT_EQ(record.claimedScore, score());
    for (const GKGameRecord::Entry& e : record.entries) {
      props += e.kind == GKGameRecord::Kind::Prop;
      relives += e.kind == GKGameRecord::Kind::Relive && e.a == 1;
    }
    // Counts games that gained at least 6 points. The score a game resumed with is taken off
    // first, so one resumed at 150 has to end at 156 or more.
    chains += score() - c.resumeScore >= 6;

    // Through its text, as a platform reads it.
    GKGameRecord read;
    std::string error;
    ASSERT_TRUE(GKGameRecord::fromText(record.toText(), &read, &error)) << error;
    const GKGameReplay::Result replay = GKGameReplay::run(read);
    ASSERT_TRUE(replay.ok) << replay.error;
    EXPECT_TRUE(replay.ended);
    EXPECT_EQ(replay.score, score());
    EXPECT_EQ(replay.rows, modelBoard());
    EXPECT_EQ(read.toText(), GKGameRecordShelf::latestText()) << "the kept record is this game's";
    removeGameListeners();
  }
  // Totals over all seven games. Without these floors the replay checks could pass on games in
  // which the script never used a prop, a relive or a chain.
  EXPECT_GT(props, 5);
  EXPECT_GT(relives, 3);
  EXPECT_GT(chains, 3);
}

TEST_F(GKGameRecordPlay, AnEditedRecordDoesNotReachTheScoreItClaims) {
  floe::randomSeed(77);
  startNewGame();
  playToTheEnd(77, 5);
  GKGameRecord record = layer_->getModel().record();
  ASSERT_GT(score(), 0);

  GKGameRecord claimsMore = record;
  claimsMore.claimedScore += 500;
  EXPECT_EQ(GKGameReplay::run(claimsMore).score, score()) << "the end line is only a claim";

  // Moves in other cells play another game (or none at all).
  GKGameRecord moved = record;
  for (GKGameRecord::Entry& e : moved.entries) {
    // Shifting by 2 modulo 5 turns columns 0, 3 and 4 into 2, 0 and 1. Each column stays in range
    // and none stays the same, so the record is well formed but tells of other moves.
    if (e.kind == GKGameRecord::Kind::Move) e.col = (e.col + 2) % 5;
  }
  const GKGameReplay::Result other = GKGameReplay::run(moved);
  EXPECT_TRUE(!other.ok || other.rows != modelBoard());

  // A second relive, an extra move after the end, or a move in the middle of a chain are refused.
  GKGameRecord extra = record;
  GKGameRecord::Entry relive;
  relive.kind = GKGameRecord::Kind::Relive;
  // Takes the last entry's own step, so the steps do not go back and the refusal has to come from
  // the extra relive itself.
  relive.step = extra.entries.back().step;
  relive.a = 1;
  extra.entries.push_back(relive);
  EXPECT_FALSE(GKGameReplay::run(extra).ok);

  GKGameRecord early = record;
  // Begins at 1 because the new step is worked out from the entry before. Only the first move
  // found is changed: with entries at steps 1 and 40, the 40 becomes 2.
  for (size_t i = 1; i < early.entries.size(); ++i) {
    if (early.entries[i].kind == GKGameRecord::Kind::Move) {
      early.entries[i].step = early.entries[i - 1].step + 1;  // before the first move's chain ends
      break;
    }
  }
  const GKGameReplay::Result hurried = GKGameReplay::run(early);
  EXPECT_TRUE(!hurried.ok || hurried.score != score());
}

#ifdef TUMBLO_REPLAY_TOOL
// The tool a platform runs: the kept record of a real game, then the same record edited.
TEST_F(GKGameRecordPlay, TheReplayToolPrintsTheBoardAndScoreAndChecksAClaim) {
  floe::randomSeed(5);
  startNewGame();
  playToTheEnd(5, 5);
  const std::string folder = floe::FileUtils::getInstance()->getWritablePath();
  const std::string record = folder + "played.txt";
  ASSERT_TRUE(floe::FileUtils::getInstance()->writeStringToFile(GKGameRecordShelf::latestText(), record));
  // Runs the tool through the shell and returns its exit code, or -1 if it could not be started or
  // did not exit normally. Error output is merged into the same text, so a failed check can print
  // it.
  auto run = [&](const std::string& args, std::string* out) {
    const std::string command = std::string(TUMBLO_REPLAY_TOOL) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[256];
    out->clear();
    while (fgets(buffer, sizeof buffer, pipe)) *out += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  ASSERT_EQ(run(record, &out), 0) << out;
  std::string expected = "board\n";
  for (const std::string& row : modelBoard()) expected += row + "\n";
  expected += "score " + std::to_string(score()) + "\n";
  // Only the beginning is compared, so the tool may print more after the score line.
  EXPECT_EQ(out.substr(0, expected.size()), expected);
  EXPECT_EQ(run("--reaches " + std::to_string(score()) + " " + record, &out), 0) << out;
  // One point above the real score is the smallest claim that must fail. It exits with 3, apart
  // from the 2 expected below when there is no usable record.
  EXPECT_EQ(run("--reaches " + std::to_string(score() + 1) + " " + record, &out), 3) << out;
  EXPECT_NE(out.find("reaches " + std::to_string(score())), std::string::npos) << out;

  ASSERT_TRUE(floe::FileUtils::getInstance()->writeStringToFile("not a record", folder + "bad.txt"));
  EXPECT_EQ(run(folder + "bad.txt", &out), 2) << out;
  EXPECT_EQ(run(folder + "missing.txt", &out), 2) << out;
  EXPECT_EQ(run("", &out), 2) << out;
}
#endif

// --- The shelf ---

class GKGameRecordShelfTest : public play_test::GameLayerPlay {};

TEST_F(GKGameRecordShelfTest, KeepsTheLastTenAndPointsAtTheNewest) {
  floe::FileUtils* files = floe::FileUtils::getInstance();
  const std::string folder = files->getWritablePath() + GKGameRecordShelf::kFolder;
  GKGameRecord r = sampleRecord();
  // Keeps more records than there are slots, so the oldest files have to be written over. Each
  // carries its number as the claimed score, which makes 12 the newest.
  for (int i = 0; i < 13; ++i) {
    r.claimedScore = i;
    ASSERT_TRUE(GKGameRecordShelf::keep(r));
  }
  GKGameRecord latest;
  ASSERT_TRUE(GKGameRecord::fromText(GKGameRecordShelf::latestText(), &latest, nullptr));
  EXPECT_EQ(latest.claimedScore, 12);
  for (int slot = 0; slot < GKGameRecordShelf::kKept; ++slot) {
    EXPECT_TRUE(files->isFileExist(folder + "game-" + std::to_string(slot) + ".txt"));
  }
  EXPECT_FALSE(files->isFileExist(folder + "game-10.txt"));

  // A damaged pointer: numbering starts again, nothing is lost but the oldest slot.
  ASSERT_TRUE(files->writeStringToFile("garbage", folder + "latest"));
  EXPECT_EQ(GKGameRecordShelf::latestText(), "");
  r.claimedScore = 99;
  ASSERT_TRUE(GKGameRecordShelf::keep(r));
  ASSERT_TRUE(GKGameRecord::fromText(GKGameRecordShelf::latestText(), &latest, nullptr));
  EXPECT_EQ(latest.claimedScore, 99);
}

}  // namespace
