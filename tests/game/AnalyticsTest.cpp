// The analytics stand-in: online parameters from a file, the answer rule the facade relies on,
// and the crash report.
#include <gtest/gtest.h>

#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "floe/platform/FileUtils.h"
#include "logger.h"
#include "support/LogCapture.h"
#include "support/ScopedTempDir.h"

namespace {

class AnalyticsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    logger_setOnlineConfigPath(nullptr);
    logger_enableOnlineConfig();
  }
  void load(const std::string& json) {
    const std::string path = dir_ / "params.json";
    ASSERT_TRUE(floe::FileUtils::getInstance()->writeStringToFile(json, path));
    logger_setOnlineConfigPath(path.c_str());
    logger_enableOnlineConfig();
  }
  static std::string read(const char* key, const char* fallback, int* length = nullptr) {
    const int n = logger_getParamValue(key, nullptr, 0, nullptr);
    if (length) *length = n;
    char buffer[256] = "untouched";
    logger_getParamValue(key, buffer, sizeof buffer, fallback);
    return buffer;
  }
  floe_test::ScopedTempDir dir_;
};

TEST_F(AnalyticsTest, ServesStringsNumbersAndObjectsWithTheLengthRule) {
  load(R"({"OutAD_Probability": "0.25", "InAD_Enable": "No", "Empty": "",
           "Count": 3, "Flag": true, "InAD_CN": {"ADs": [{"ID": 4, "Wt": 2}]},
           "名字": "中文"})");
  struct Case {
    const char* key;
    std::string value;
  };
  const Case cases[] = {
      {"OutAD_Probability", "0.25"},
      {"InAD_Enable", "No"},
      {"Empty", ""},
      {"Count", "3"},
      {"Flag", "true"},
      {"InAD_CN", R"({"ADs":[{"ID":4,"Wt":2}]})"},
      {"名字", "中文"},
  };
  for (const Case& c : cases) {
    int length = 0;
    EXPECT_EQ(read(c.key, "fallback", &length), c.value) << c.key;
    EXPECT_EQ(length, static_cast<int>(c.value.size())) << c.key;
  }
  int length = 0;
  EXPECT_EQ(read("Missing", "fallback", &length), "fallback");
  EXPECT_EQ(length, -1);
}

TEST_F(AnalyticsTest, ShortBufferIsCutAndTerminated) {
  load(R"({"Long": "abcdefgh"})");
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(logger_getParamValue("Long", buffer, sizeof buffer, nullptr), 8);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(logger_getParamValue(nullptr, buffer, sizeof buffer, nullptr), -1);
}

TEST_F(AnalyticsTest, UnreadableFilesLeaveNoParametersAndSayWhy) {
  struct Case {
    const char* content;
    const char* logged;
  };
  const Case cases[] = {
      {"{not json", "is not JSON"},
      {"[1, 2]", "does not hold a JSON object"},
      {"", "missing or empty"},
  };
  for (const Case& c : cases) {
    floe_test::LogCapture log;
    load(R"({"Key": "v"})");
    load(c.content);
    EXPECT_EQ(logger_getParamValue("Key", nullptr, 0, nullptr), -1) << c.content;
    EXPECT_TRUE(log.contains(c.logged)) << c.content;
  }
}

TEST_F(AnalyticsTest, DeeplyNestedFilesAndValuesNeverExhaustTheStack) {
  floe_test::LogCapture log;
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  load("{\"Deep\": " + deep + ", \"Plain\": \"ok\"}");
  EXPECT_EQ(logger_getParamValue("Deep", nullptr, 0, nullptr), -1);
  EXPECT_EQ(read("Plain", ""), "ok");
  EXPECT_TRUE(log.contains("nested too deeply"));
}

TEST_F(AnalyticsTest, EnvironmentNamesTheFileWhenNoPathIsSet) {
  const std::string path = dir_ / "env.json";
  ASSERT_TRUE(floe::FileUtils::getInstance()->writeStringToFile(R"({"FromEnv": "yes"})", path));
  setenv("TUMBLO_ONLINE_PARAMS", path.c_str(), 1);
  logger_setOnlineConfigPath(nullptr);
  logger_enableOnlineConfig();
  unsetenv("TUMBLO_ONLINE_PARAMS");
  EXPECT_EQ(read("FromEnv", ""), "yes");
}

TEST_F(AnalyticsTest, CrashReportNamesTheSignalAndHoldsABacktrace) {
  floe::FileUtils::getInstance()->setWritablePath(dir_.path());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    logger_enableCrashReport();
    std::raise(SIGSEGV);
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  floe::FileUtils::getInstance()->setWritablePath("");
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  const std::string report =
      floe::FileUtils::getInstance()->getStringFromFile(dir_ / "CrashReport.txt");
  EXPECT_NE(report.find("signal 11 (SEGV)"), std::string::npos) << report;
  EXPECT_NE(report.find("backtrace:\n"), std::string::npos);
  EXPECT_GT(report.size(), std::string("backtrace:\n").size() + 40);
}

volatile sig_atomic_t gHostHandled = 0;
void hostHandler(int, siginfo_t*, void*) { gHostHandled = gHostHandled + 1; }

// A Java host's virtual machine raises and handles such signals itself: they are its, not crashes.
TEST_F(AnalyticsTest, ASignalAHandlerBeforeOursHandlesIsNoCrash) {
  floe::FileUtils::getInstance()->setWritablePath(dir_.path());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct sigaction host;
    memset(&host, 0, sizeof host);
    host.sa_sigaction = hostHandler;
    host.sa_flags = SA_SIGINFO;
    sigemptyset(&host.sa_mask);
    sigaction(SIGSEGV, &host, nullptr);
    logger_enableCrashReport();
    std::raise(SIGSEGV);
    std::raise(SIGSEGV);
    _exit(gHostHandled == 2 ? 0 : 3);
  }
  int status = 0;
  waitpid(child, &status, 0);
  floe::FileUtils::getInstance()->setWritablePath("");
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(floe::FileUtils::getInstance()->isFileExist((dir_ / "CrashReport.txt")));
}

}  // namespace
