// The analytics stand-in: online parameters from a file, the answer rule the facade relies on,
// and the crash report.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <string>

#include "floe/platform/FileUtils.h"
#include "logger.h"
#include "support/LogCapture.h"
#include "support/ScopedTempDir.h"

namespace {

// The logger's path and parameters are global and outlast a test. Teardown therefore clears the
// path and enables the configuration again, so that parameters from one test's file do not answer
// in the next.
class AnalyticsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    logger_setOnlineConfigPath(nullptr);
    logger_enableOnlineConfig();
  }
  // Every call overwrites the same file and reads it again, so a test can replace its parameters
  // midway. A failed assertion here leaves only this helper, not the calling test.
  void load(const std::string& json) {
    const std::string path = dir_ / "params.json";
    ASSERT_TRUE(floe::FileUtils::getInstance()->writeStringToFile(json, path));
    logger_setOnlineConfigPath(path.c_str());
    logger_enableOnlineConfig();
  }
  // Asks twice: first with no buffer, which yields just the length or -1 for an absent key, then
  // with a buffer for the text. The initial "untouched" shows up in the result if the second call
  // writes nothing.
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
  // Numbers and booleans come back as their JSON text, and an object as compact JSON without the
  // spaces of the file. Lengths count bytes and leave out the terminator, so "中文" has length 6 in
  // UTF-8.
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
  // The fallback fills the buffer but does not change the returned length. A caller can thus tell
  // an absent key, -1, from an empty value, 0.
  EXPECT_EQ(read("Missing", "fallback", &length), "fallback");
  EXPECT_EQ(length, -1);
}

TEST_F(AnalyticsTest, ShortBufferIsCutAndTerminated) {
  load(R"({"Long": "abcdefgh"})");
  // The buffer starts without a terminator, so the string comparison also proves that the call
  // wrote one. Of the eight bytes three fit beside it, yet the full length 8 is returned, which
  // tells the caller how much room is needed.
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
    // A good file is loaded first, so the check shows that a failed load also discards the
    // parameters held before it.
    load(R"({"Key": "v"})");
    load(c.content);
    EXPECT_EQ(logger_getParamValue("Key", nullptr, 0, nullptr), -1) << c.content;
    EXPECT_TRUE(log.contains(c.logged)) << c.content;
  }
}

TEST_F(AnalyticsTest, DeeplyNestedFilesAndValuesNeverExhaustTheStack) {
  floe_test::LogCapture log;
  // With 200000 levels, a parser or printer that recursed once per level could run out of stack.
  // Only the deep value may be lost: its neighbour "Plain" must still be served.
  const std::string deep = std::string(200000, '[') + std::string(200000, ']');
  load("{\"Deep\": " + deep + ", \"Plain\": \"ok\"}");
  EXPECT_EQ(logger_getParamValue("Deep", nullptr, 0, nullptr), -1);
  EXPECT_EQ(read("Plain", ""), "ok");
  EXPECT_TRUE(log.contains("nested too deeply"));
}

TEST_F(AnalyticsTest, EnvironmentNamesTheFileWhenNoPathIsSet) {
  const std::string path = dir_ / "env.json";
  ASSERT_TRUE(floe::FileUtils::getInstance()->writeStringToFile(R"({"FromEnv": "yes"})", path));
  // The variable counts only while no path is set, hence the null path that follows. It is removed
  // straight after loading, so later tests do not pick it up, and the value read below was already
  // taken in.
  setenv("TUMBLO_ONLINE_PARAMS", path.c_str(), 1);
  logger_setOnlineConfigPath(nullptr);
  logger_enableOnlineConfig();
  unsetenv("TUMBLO_ONLINE_PARAMS");
  EXPECT_EQ(read("FromEnv", ""), "yes");
}

// ---- The crash reporter in a child process: what it writes and how the child ends ----

// An address no mapping holds, so the fault's address can be recognised by the handlers below.
constexpr uintptr_t kBadAddress = 16;

// Stand-ins for a managed runtime's handler installed before ours.
void earlierSiginfoHandler(int, siginfo_t* info, void*) {
  // Status 42 says that the handler received the original signal information: either the fault's
  // own address, or a code of zero or less, which marks a signal sent by a process. Anything else
  // ends with 41 and fails the case.
  _exit(reinterpret_cast<uintptr_t>(info->si_addr) == kBadAddress || info->si_code <= 0 ? 42 : 41);
}
// A plain handler gets no signal information, so reaching it is all that this one can prove.
void earlierPlainHandler(int) { _exit(42); }

enum class Earlier { kDefault, kSiginfo, kPlain };

void installEarlier(Earlier earlier) {
  // "Nothing before" means the default action, whatever a sanitizer runtime installed.
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) signal(sig, SIG_DFL);
  // The default actions set above stay in force, so the child is expected to die of the signal
  // itself.
  if (earlier == Earlier::kDefault) return;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  if (earlier == Earlier::kSiginfo) {
    action.sa_sigaction = earlierSiginfoHandler;
    action.sa_flags = SA_SIGINFO;
  } else {
    action.sa_handler = earlierPlainHandler;
  }
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &action, nullptr);
}

// Faults in this binary's code: the reporter's own object, so "ours".
__attribute__((noinline)) void faultInOurCode() {
  // The outer volatile hides the constant address from the compiler and the inner one makes it
  // carry out the store, so the write is neither removed nor replaced.
  volatile int* volatile target = reinterpret_cast<int*>(kBadAddress);
  *target = 1;
}
// Being volatile, it keeps the compiler from concluding that the recursion has no end. Depth
// starts at 0 and climbs, so it does not meet -1 before the stack runs out.
volatile int gNoLimit = -1;
__attribute__((noinline)) int overflowOurStack(int depth) {
  // The array makes every level use at least 512 bytes. Adding frame[0] after the recursive call
  // keeps the frame needed until then, so the recursion cannot be turned into a loop.
  volatile char frame[512];
  frame[depth % sizeof frame] = static_cast<char>(depth);
  if (depth == gNoLimit) return 0;
  return overflowOurStack(depth + 1) + frame[0];
}
#if defined(__x86_64__) || defined(__i386__)
volatile int gQuotient = 0;
// The instruction itself, so that no sanitizer check stands in front of the trap.
__attribute__((noinline)) void divideInOurCode() {
  // Read through a volatile, the divisor is unknown at compile time. The assembly then extends the
  // 7 in eax into edx and divides by it, and the processor's trap arrives as SIGFPE.
  volatile int zero = 0;
  int value = 7;
  const int divisor = zero;
  asm volatile("cltd\n\tidivl %1" : "+a"(value) : "r"(divisor) : "edx", "cc");
  gQuotient = value;
}
#endif
// A fault whose program counter is in the C library: someone else's code.
void faultOutsideOurCode() {
  // Calling through a volatile pointer forces a real call into the C library. An inlined strlen
  // would fault in this binary and count as our code.
  size_t (*volatile measure)(const char*) = strlen;
  measure(reinterpret_cast<const char*>(kBadAddress));
}

// One way to crash and what must follow. A non-zero signal means that the child is killed by it
// and exitStatus is not looked at; otherwise the child must exit with exitStatus. reportHolds is
// read only where a report is expected.
struct CrashCase {
  const char* name;
  Earlier earlier;
  void (*act)();
  bool reported;
  int signal;      // the child dies of this signal, or 0 ...
  int exitStatus;  // ... exits with this status
  const char* reportHolds;
  int enables = 1;  // calls of logger_enableCrashReport
};

TEST_F(AnalyticsTest, CrashReportOnlyForOurFaultsThenTheEarlierHandlerOrTheDefaultEndsIt) {
  // A report is due only for faults in our code and for our abort. In all cases control must then
  // pass on, to the earlier handler if there is one, or to the default action. The address 0x10
  // expected in the first report is kBadAddress, 16.
  const CrashCase cases[] = {
      {"our fault, nothing before", Earlier::kDefault, faultInOurCode, true, SIGSEGV, 0,
       "signal 11 (SEGV)\ncode 1, fault address 0x10\npc 0x"},
      {"our stack overflow, nothing before", Earlier::kDefault,
       [] { overflowOurStack(0); }, true, SIGSEGV, 0, "signal 11 (SEGV)"},
#if defined(__x86_64__) || defined(__i386__)  // an integer division by zero traps here only
      {"our division by zero", Earlier::kDefault, [] { divideInOurCode(); }, true, SIGFPE, 0,
       "signal 8 (FPE)"},
#endif
      {"our abort", Earlier::kDefault, [] { abort(); }, true, SIGABRT, 0, "signal 6 (ABRT)"},
      {"our fault, a runtime's handler before", Earlier::kSiginfo, faultInOurCode, true, 0, 42,
       "signal 11 (SEGV)"},
      {"foreign fault, a runtime's handler before", Earlier::kSiginfo, faultOutsideOurCode, false,
       0, 42, nullptr},
      {"foreign fault, a plain handler before", Earlier::kPlain, faultOutsideOurCode, false, 0, 42,
       nullptr},
      {"foreign fault, nothing before", Earlier::kDefault, faultOutsideOurCode, false, SIGSEGV, 0,
       nullptr},
      {"sent, not raised by a fault", Earlier::kSiginfo, [] { kill(getpid(), SIGSEGV); }, false,
       0, 42, nullptr},
      {"enabled twice: still one link to the earlier handler", Earlier::kSiginfo, faultInOurCode,
       true, 0, 42, "signal 11 (SEGV)", 2},
      {"enabled twice, foreign fault", Earlier::kSiginfo, faultOutsideOurCode, false, 0, 42,
       nullptr, 2},
  };
  for (const CrashCase& c : cases) {
    SCOPED_TRACE(c.name);
    floe_test::ScopedTempDir dir;
    // Set before the fork, so the child inherits it. A new folder for each case means that a
    // report found afterwards cannot stem from an earlier one.
    floe::FileUtils::getInstance()->setWritablePath(dir.path());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child's end is the point; a core file of it is not.
      struct rlimit noCore = {0, 0};
      setrlimit(RLIMIT_CORE, &noCore);
      // The earlier handler has to be in place before the reporter is enabled, because that is
      // when the reporter can find out what to pass signals on to.
      installEarlier(c.earlier);
      // Enabling twice must not make the reporter its own predecessor, or passing the signal on
      // would lead back to itself and never reach the earlier handler.
      for (int i = 0; i < c.enables; ++i) logger_enableCrashReport();
      c.act();
      // Reached only if the action returned without ending the child. No case expects status 0, so
      // this fails the test.
      _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    floe::FileUtils::getInstance()->setWritablePath("");
    if (c.signal) {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.signal);
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), c.exitStatus);
    }
    const std::string path = dir / "CrashReport.txt";
    // Checks both directions: the file must exist for our faults and must be absent for foreign or
    // sent signals.
    EXPECT_EQ(floe::FileUtils::getInstance()->isFileExist(path), c.reported);
    if (!c.reported) continue;
    const std::string report = floe::FileUtils::getInstance()->getStringFromFile(path);
    EXPECT_NE(report.find(c.reportHolds), std::string::npos) << report;
    // The faulting instruction's place in our binary (an abort's is in the C library).
    if (c.signal != SIGABRT) {
      EXPECT_NE(report.find(" = library + 0x"), std::string::npos) << report;
    }
    // A backtrace of several frames, then the map that resolves them.
    const size_t trace = report.find("backtrace:\n");
    const size_t map = report.find("memory map:\n");
    ASSERT_NE(trace, std::string::npos);
    ASSERT_NE(map, std::string::npos);
    // More than 200 characters between the two headings stand for several frames. An empty or
    // one-line trace would be shorter.
    EXPECT_GT(map - trace, 200u) << report;
  }
}

// The type and volatile make the count usable from a signal handler. It rises in the child's copy
// of memory only, so the child must judge it and pass the verdict on as its exit status.
volatile sig_atomic_t gHostHandled = 0;
// Returns instead of exiting, which is how a host shows that it has dealt with the signal and that
// the process should run on.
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
    // raise() comes back only after the handler has run. The second one shows that the chain still
    // stands after a handled signal: had the default action been restored, it would kill the
    // child.
    std::raise(SIGSEGV);
    std::raise(SIGSEGV);
    // Status 0 needs both signals to have reached the host's handler exactly once each; any other
    // count gives 3.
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
