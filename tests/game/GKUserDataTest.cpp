// The encrypted store: text forms, stored form, persistence across a restart, foreign data.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "CommaLocale.h"
#include "ShellHost.h"
#include "floe/base/Base64.h"
#include "floe/platform/UserDefault.h"
#include "store/GKBlowFish.h"
#include "store/GKToolString.h"
#include "store/GKUserData.h"
#include "support/LogCapture.h"
#include "support/ScopedTempDir.h"

namespace {

// Writes values through the typed setters and reads them back as values, as decrypted text and in
// the raw stored form. A value becomes text, is encrypted in blocks, and is kept as Base64 under
// its readable key; the getters go the opposite way. Each test has a store file in its own
// temporary directory, and SetUp sets that path before fetching the store object.
class GKUserDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    floe::UserDefault::setFilePathForTests(dir_ / "UserDefault.sqlite");
    data_ = GKUserData::GetInstance();
  }
  void TearDown() override { floe::UserDefault::setFilePathForTests(""); }

  // The plain text behind a stored value.
  std::string storedText(const std::string& key) {
    // getFromLocal returns the entry still encrypted, so this shows the text before a getter turns
    // it into a type.
    return data_->DecryptString(data_->getFromLocal(key));
  }

  floe_test::ScopedTempDir dir_;
  GKUserData* data_ = nullptr;
};

TEST_F(GKUserDataTest, AbsentKeysGiveEachCallsDefault) {
  EXPECT_FALSE(data_->getBoolForKey("Nothing"));
  // Reading the same key with another default would expose a getter that stored or remembered the
  // first one.
  EXPECT_TRUE(data_->getBoolForKey("Nothing", true));
  EXPECT_EQ(data_->getIntForKey("Nothing"), 0);
  EXPECT_EQ(data_->getIntForKey("Nothing", 2), 2);
  EXPECT_EQ(data_->getFloatForKey("Nothing"), 0.f);
  EXPECT_EQ(data_->getFloatForKey("Nothing", 2.5f), 2.5f);
  EXPECT_EQ(data_->getStringForKey("Nothing"), "");
  EXPECT_EQ(data_->getStringForKey("Nothing", "x"), "x");
  EXPECT_EQ(data_->getFromLocal("Nothing"), "");
}

TEST_F(GKUserDataTest, ValuesShareOneTextFormAcrossTypes) {
  data_->setBoolForKey("B", true);
  data_->setIntForKey("I", 5);
  data_->setFloatForKey("F", 1.5f);
  data_->setStringForKey("S", "中文,12");
  data_->setIntForKey("Neg", -42);

  EXPECT_EQ(storedText("B"), "1");
  EXPECT_EQ(storedText("I"), "5");
  // Floats are written with six decimals.
  EXPECT_EQ(storedText("F"), "1.500000");
  EXPECT_TRUE(data_->getBoolForKey("B"));
  EXPECT_EQ(data_->getIntForKey("B"), 1);
  EXPECT_FALSE(data_->getBoolForKey("I", true));  // found text decides, not the default
  // Reading "1.500000" as an integer stops at the point and gives 1.
  EXPECT_EQ(data_->getIntForKey("F"), 1);
  EXPECT_FLOAT_EQ(data_->getFloatForKey("F"), 1.5f);
  EXPECT_EQ(data_->getStringForKey("S"), "中文,12");
  EXPECT_EQ(data_->getIntForKey("Neg"), -42);
  // The default 9 stands in for an absent key alone; text that is present but starts with no
  // number reads as 0.
  EXPECT_EQ(data_->getIntForKey("S", 9), 0);
}

TEST_F(GKUserDataTest, FloatsUseThePointWhateverTheLocale) {
  shell_test::CommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no decimal-comma locale available";
  data_->setFloatForKey("F", 1.5f);
  // Formatting that follows the locale would write "1,500000" here, which could not be read back
  // under another locale.
  EXPECT_EQ(storedText("F"), "1.500000");
  EXPECT_FLOAT_EQ(data_->getFloatForKey("F"), 1.5f);
  // Storing the text directly tests the parsing on its own, apart from how setFloatForKey writes.
  data_->setStringForKey("Written", "2.25");
  EXPECT_FLOAT_EQ(data_->getFloatForKey("Written"), 2.25f);
}

TEST_F(GKUserDataTest, StoredFormIsBase64OfWholeBlocksUnderThePlainKeyName) {
  struct Case {
    std::string value;
    size_t base64Length;
  };
  // Padding adds 1 to 8 bytes, up to the next multiple of 8. Seven characters fit one block of 8
  // bytes, which is 12 in Base64; eight characters need a second block, and 16 bytes give 24.
  const Case cases[] = {{"", 12}, {"1", 12}, {"1234567", 12}, {"12345678", 24}, {"123456789", 24}};
  for (const Case& c : cases) {
    data_->setStringForKey("SoundOn", c.value);
    const std::string stored = floe::UserDefault::getInstance()->getStringForKey("SoundOn");
    EXPECT_EQ(stored.size(), c.base64Length) << c.value;
    // An empty string is found in every text, so for the empty value a byte that Base64 never
    // contains is searched for instead.
    EXPECT_EQ(stored.find(c.value.empty() ? "\x01" : c.value), std::string::npos);
    EXPECT_EQ(data_->getStringForKey("SoundOn", "default"), c.value);
  }
  // The empty text is one block of eight 0x08 bytes.
  data_->setStringForKey("Empty", "");
  EXPECT_EQ(floe::base64Decode(data_->getFromLocal("Empty")).size(), 8u);
}

TEST_F(GKUserDataTest, FlushedValuesSurviveARestart) {
  floe::UserDefault::destroyInstance();  // no open database across the fork
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    GKUserData* data = GKUserData::GetInstance();
    data->setIntForKey("UserScore", 1234);
    data->setStringForKey("ChallengeResult", "12,40,7");
    data->setBoolForKey("SoundOn", false);
    data->flush();
    // Set after the last flush, so the parent must not find it.
    data->setIntForKey("NotFlushed", 1);
    // _exit skips destructors and exit handlers, so nothing gets the chance to write the pending
    // value on the way out.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A crash in the child is reported here rather than as missing values further down.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  floe::UserDefault::destroyInstance();  // drop anything this process had in memory

  EXPECT_EQ(data_->getIntForKey("UserScore"), 1234);
  EXPECT_EQ(data_->getStringForKey("ChallengeResult"), "12,40,7");
  EXPECT_FALSE(data_->getBoolForKey("SoundOn", true));
  EXPECT_EQ(data_->getIntForKey("NotFlushed", -1), -1);
}

TEST_F(GKUserDataTest, DataFromAnotherDeviceOrDamagedDataDoesNotReadBackNorCrash) {
  const std::string word = TUMBLO_STORE_KEY_WORD;
  GKBlowFish otherDevice(GKToolString::changeStringToVectorChar("another-device" + word));
  const std::string foreign = floe::base64Encode(
      otherDevice.Encrypt(GKToolString::changeStringToVectorChar("secret text")));
  struct Case {
    const char* key;
    std::string stored;
  };
  // The cases fail at different stages: valid Base64 encrypted with another key, text that is not
  // Base64, and Base64 that decodes to 3 bytes, short of an 8-byte block.
  const Case cases[] = {
      {"Foreign", foreign},
      {"NotBase64", "%%% not base64 %%%"},
      {"ShortBlock", floe::base64Encode(std::string("abc"))},
  };
  for (const Case& c : cases) {
    floe_test::LogCapture log;
    // setToLocal stores the text as it is, without encrypting it.
    data_->setToLocal(c.key, c.stored);
    // The default equals the secret, so the check fails both if the foreign text is readable and
    // if a damaged entry is treated as absent.
    EXPECT_NE(data_->getStringForKey(c.key, "secret text"), "secret text") << c.key;
    // The numbers that come back are left open; the calls just have to return.
    data_->getIntForKey(c.key, 7);
    data_->getFloatForKey(c.key, 7.f);
    EXPECT_TRUE(log.contains(c.key)) << c.key;
    EXPECT_EQ(data_->getFromLocal(c.key), c.stored) << "stored data stays as it was";
  }
}

}  // namespace
