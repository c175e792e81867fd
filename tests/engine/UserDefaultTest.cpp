/*
 * Checks a persistent key-value store by writing through its singleton and reading the values back
 * after a reopening, through a second SQLite connection, or after a writing child process was
 * killed. Each test gets its own file in a temporary folder, and destroying the singleton plays
 * the part of an application restart, since the next access opens the file again. A write is
 * visible to reads at once but reaches the disk only with a flush or on closing, and the tests
 * keep these two states apart. Others put a corrupt, empty or unreachable file in the store's way
 * and check what is moved aside, kept and logged.
 */
#include "floe/platform/UserDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "support/KilledChild.h"
#include "support/LogCapture.h"
#include "support/ScopedTempDir.h"

using floe::UserDefault;
using floe_test::LogCapture;
using floe_test::ScopedTempDir;

namespace {

namespace fs = std::filesystem;

// What is committed on disk, read past the store's own cache.
std::optional<std::string> onDisk(const std::string& file, const std::string& key) {
  // A separate read-only connection sees only what has been committed and cannot create the file
  // by looking. A failed open, a failed query and an absent key all give nullopt.
  sqlite3* db = nullptr;
  std::optional<std::string> result;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW) {
        const char* p = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
        // SQLite returns a null pointer for a blob of length zero, so an empty value must be
        // turned into "" here to stay distinct from an absent key. Taking the length from the
        // column keeps zero bytes inside the value.
        result = std::string(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
      }
    }
    // The statement must be finalized before the connection closes, or sqlite3_close refuses with
    // a busy error. Finalizing a null statement after a failed prepare does nothing.
    sqlite3_finalize(stmt);
  }
  // SQLite usually hands out a connection even when opening fails, so it is closed on both paths.
  sqlite3_close(db);
  return result;
}

class UserDefaultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(tmp.path().empty());
    UserDefault::setFilePathForTests(file);
  }
  void TearDown() override { UserDefault::setFilePathForTests(""); }

  UserDefault* store() { return UserDefault::getInstance(); }
  // Only closes the store. The next store() call creates the instance and reads the file again, so
  // changes made to the file in between are what it finds.
  void reopen() { UserDefault::destroyInstance(); }

  // Members are initialised in the order they are declared, so the folder must stand before the
  // path built from it.
  ScopedTempDir tmp;
  const std::string file = tmp / "UserDefault.sqlite";
};

TEST_F(UserDefaultTest, ValuesPersistAcrossReopening) {
  // The values a text-based store could spoil: an empty value, bytes that are not valid UTF-8,
  // quotes and SQL in a key, and an empty key. The length 5 is needed for "bytes", as the string
  // would otherwise end at its zero byte after "a".
  const std::pair<std::string, std::string> strings[] = {
      {"plain", "hello"},
      {"chinese", "冰块 QB币"},
      {"empty", ""},
      {"bytes", std::string("a\0b\xff\xfe", 5)},
      {"'; DROP TABLE entries; --", "quote \" and ' inside"},
      {"", "empty key"},
  };
  for (const auto& [key, value] : strings) store()->setStringForKey(key, value);
  store()->setIntegerForKey("int", -123456);
  store()->setBoolForKey("bool", true);
  store()->setFloatForKey("float", 0.1f);
  store()->setDoubleForKey("double", 0.1);
  store()->setStringForKey("deleted", "soon gone");
  // All values so far are committed here. The deletion and the last write come after it, so
  // closing the store has to save both a removal and an addition without another flush.
  ASSERT_TRUE(store()->flush());
  store()->deleteValueForKey("deleted");
  store()->setStringForKey("unflushed", "saved on close");
  reopen();

  EXPECT_TRUE(store()->isPersistent());
  for (const auto& [key, value] : strings) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(store()->hasKey(key));
    // The default differs from every stored value, so the empty string must really have been
    // stored to pass.
    EXPECT_EQ(store()->getStringForKey(key, "default"), value);
  }
  EXPECT_EQ(store()->getIntegerForKey("int"), -123456);
  EXPECT_TRUE(store()->getBoolForKey("bool"));
  EXPECT_EQ(store()->getFloatForKey("float"), 0.1f);
  EXPECT_EQ(store()->getDoubleForKey("double"), 0.1);
  // Numbers can be read as text, in their short form: the float 0.1f gives "0.1" and not the
  // longer digits it would show when widened to double.
  EXPECT_EQ(store()->getStringForKey("float"), "0.1");
  EXPECT_EQ(store()->getStringForKey("bool"), "true");
  EXPECT_FALSE(store()->hasKey("deleted"));
  EXPECT_EQ(store()->getStringForKey("unflushed"), "saved on close");
}

TEST_F(UserDefaultTest, ReadsSeeWritesAtOnceAndFlushCommitsThem) {
  store()->setStringForKey("k", "v1");
  ASSERT_TRUE(store()->flush());
  store()->setStringForKey("k", "v2");
  store()->setIntegerForKey("n", 7);
  EXPECT_EQ(store()->getStringForKey("k"), "v2");
  EXPECT_EQ(store()->getIntegerForKey("n"), 7);
  // The cache already answers "v2" while the second connection still finds "v1", and no row at all
  // for "n", until the next flush.
  EXPECT_EQ(onDisk(file, "k"), "v1");
  EXPECT_EQ(onDisk(file, "n"), std::nullopt);
  ASSERT_TRUE(store()->flush());
  EXPECT_EQ(onDisk(file, "k"), "v2");
  EXPECT_EQ(onDisk(file, "n"), "7");
}

TEST_F(UserDefaultTest, AbsentKeysGiveTheCallersDefault) {
  EXPECT_EQ(store()->getStringForKey("none", "d"), "d");
  EXPECT_EQ(store()->getIntegerForKey("none", 5), 5);
  EXPECT_TRUE(store()->getBoolForKey("none", true));
  EXPECT_EQ(store()->getFloatForKey("none", 2.5f), 2.5f);
  EXPECT_EQ(store()->getDoubleForKey("none", -1.0), -1.0);
  store()->setBoolForKey("b", true);
  // The default 9 serves absent keys only. A value that is present but does not parse as a number
  // gives 0.
  EXPECT_EQ(store()->getIntegerForKey("b", 9), 0);  // "true" is no number
  store()->setFloatForKey("f", 1.5f);
  // The stored 1.5 loses its fraction when read as an integer, and as a non-zero number it reads
  // as true.
  EXPECT_EQ(store()->getIntegerForKey("f"), 1);
  EXPECT_TRUE(store()->getBoolForKey("f"));
}

// A child writes every key with the same round number in each flush and is killed at a random
// moment; afterwards all keys must hold one round (one transaction), no older than the last
// flush the child reported.
TEST_F(UserDefaultTest, AKilledWriterLeavesOneCompleteFlush) {
  const int keys = 64;
  const std::string filler(300, 'x');  // spreads a flush over many database pages
  std::mt19937 rng(std::random_device{}());
  for (int attempt = 0; attempt < 12; ++attempt) {
    UserDefault::destroyInstance();  // no open connection may cross fork()
    floe_test::KilledChild killed = floe_test::forkAndKillMidStep(
        [&](const std::function<void(int)>& report) {
          UserDefault* s = UserDefault::getInstance();
          // The child goes on from the round on disk, so numbers keep rising over the twelve
          // attempts and content left from an earlier attempt cannot pass for a new round.
          int round = s->getIntegerForKey("round");
          for (int n = 0; n < 100000; ++n) {
            ++round;
            for (int k = 0; k < keys; ++k) {
              s->setStringForKey("key" + std::to_string(k), std::to_string(round) + ":" + filler);
            }
            s->setIntegerForKey("round", round);
            // Leaving on a failed flush means that a round is reported only once it is committed.
            // _exit skips the destructors and exit handlers copied from the parent.
            if (!s->flush()) ::_exit(3);
            report(round);
          }
        },
        rng);
    ASSERT_TRUE(killed.ok) << killed.error;
    int reported = killed.lastReport;

    LogCapture log;
    UserDefault* s = UserDefault::getInstance();
    ASSERT_TRUE(s->isPersistent());
    int round = s->getIntegerForKey("round");
    // A kill can fall between the commit and the report. With 41 reported last, finding 42 is
    // therefore correct, while 40 would mean a committed flush was lost.
    EXPECT_GE(round, reported) << "attempt " << attempt;
    for (int k = 0; k < keys; ++k) {
      ASSERT_EQ(s->getStringForKey("key" + std::to_string(k)), std::to_string(round) + ":" + filler)
          << "attempt " << attempt << ", key " << k;
    }
    // Opening after a kill must be silent: a log line here could mean that the file was taken for
    // corrupt. The message calls front() only if the check fails, when there is a line to show.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  }
}

TEST_F(UserDefaultTest, ACorruptFileIsMovedAsideAndAFreshStoreStarts) {
  std::string garbage;
  // The fixed seed gives the same garbage in each run.
  std::mt19937 rng(4648);
  for (int i = 0; i < 8192; ++i) garbage += static_cast<char>(rng());
  // The temporary stream closes at the end of this statement, so the bytes are in the file before
  // the first store() call below opens it.
  std::ofstream(file, std::ios::binary) << garbage;
  {
    LogCapture log;
    EXPECT_FALSE(store()->hasKey("anything"));
    EXPECT_TRUE(store()->isPersistent());
    EXPECT_TRUE(log.contains("UserDefault.sqlite.corrupt"));
  }
  std::ifstream aside(file + ".corrupt", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), std::istreambuf_iterator<char>()), garbage);

  store()->setStringForKey("fresh", "works");
  ASSERT_TRUE(store()->flush());
  reopen();
  EXPECT_EQ(store()->getStringForKey("fresh"), "works");

  // A second corrupt file does not replace the first one set aside.
  reopen();
  // The store was closed just before, so no connection is open while its file is overwritten. The
  // shorter garbage must go to ".corrupt.2", as ".corrupt" is taken.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << garbage.substr(0, 4096);
  LogCapture log;
  EXPECT_FALSE(store()->hasKey("fresh"));
  EXPECT_TRUE(fs::exists(file + ".corrupt"));
  EXPECT_TRUE(fs::exists(file + ".corrupt.2"));
}

TEST_F(UserDefaultTest, AZeroByteFileIsMovedAsideLikeAnyUnreadableStore) {
  // SQLite itself accepts a zero-byte file as a new, empty database, so the store has to notice
  // this case on its own before using the file.
  std::ofstream(file, std::ios::binary | std::ios::trunc).flush();
  ASSERT_TRUE(fs::exists(file));
  ASSERT_EQ(fs::file_size(file), 0u);
  {
    LogCapture log;
    EXPECT_FALSE(store()->hasKey("anything"));
    EXPECT_TRUE(store()->isPersistent());
    EXPECT_TRUE(log.contains("is empty (zero bytes)"));
    EXPECT_TRUE(log.contains("UserDefault.sqlite.corrupt"));
  }
  EXPECT_TRUE(fs::exists(file + ".corrupt"));
  store()->setStringForKey("fresh", "works");
  ASSERT_TRUE(store()->flush());
  reopen();
  EXPECT_EQ(store()->getStringForKey("fresh"), "works");
  EXPECT_FALSE(fs::exists(file + ".corrupt.2")) << "a store in use is never empty";
}

TEST_F(UserDefaultTest, AnUnopenableLocationKeepsValuesInMemory) {
  // SQLite creates a missing file but not a missing folder, so this open fails. Values can still
  // be written and read, and flush() returns false because nothing reaches the disk.
  UserDefault::setFilePathForTests(tmp / "missing-folder/UserDefault.sqlite");
  LogCapture log;
  store()->setStringForKey("k", "v");
  EXPECT_FALSE(store()->isPersistent());
  EXPECT_EQ(store()->getStringForKey("k"), "v");
  EXPECT_FALSE(store()->flush());
  EXPECT_TRUE(log.contains("missing-folder"));
}

}  // namespace
