#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "floe/base/Log.h"
#include "floe/platform/FileUtils.h"
#include "logger.h"

namespace {

// Filled before any handler is installed: the handler may only use async-signal-safe calls.
char gReportPath[4096];

const int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

// The handlers installed before ours. A Java host's virtual machine raises some of these signals
// on purpose (null checks and safepoints in compiled code) and handles them itself; such a
// signal goes to it, and only one nobody else handles is a crash.
struct sigaction gPrevious[NSIG];

void writeText(int fd, const char* text) {
  size_t left = strlen(text);
  while (left > 0) {
    ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void writeNumber(int fd, int value) {
  char digits[16];
  int i = sizeof digits;
  digits[--i] = '\0';
  bool negative = value < 0;
  unsigned v = negative ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
  do {
    digits[--i] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && i > 1);
  if (negative) digits[--i] = '-';
  writeText(fd, digits + i);
}

void writeReport(int sig) {
  int fd = ::open(gReportPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    writeText(fd, "Tumblo crash report\nsignal ");
    writeNumber(fd, sig);
    writeText(fd, " (");
    const char* name = sigabbrev_np(sig);
    writeText(fd, name ? name : "?");
    writeText(fd, ")\nbacktrace:\n");
    void* frames[64];
    int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
  }
}

void onFatalSignal(int sig, siginfo_t* info, void* context) {
  const struct sigaction& previous = gPrevious[sig];
  if (previous.sa_flags & SA_SIGINFO) {
    if (previous.sa_sigaction) {
      previous.sa_sigaction(sig, info, context);
      return;
    }
  } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN && previous.sa_handler) {
    previous.sa_handler(sig);
    return;
  }
  writeReport(sig);
  // Let the default action end the process (and leave a core where the system keeps them).
  signal(sig, SIG_DFL);
  raise(sig);
}

}  // namespace

extern "C" void logger_enableCrashReport(void) {
  const std::string path = floe::FileUtils::getInstance()->getWritablePath() + "CrashReport.txt";
  if (path.size() >= sizeof gReportPath) {
    floe::log("analytics: writable path too long for crash reports; none will be written");
    return;
  }
  memcpy(gReportPath, path.c_str(), path.size() + 1);
  // backtrace() loads its unwinder lazily; do it now, not inside the handler.
  void* warmUp[1];
  backtrace(warmUp, 1);
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_sigaction = onFatalSignal;
  sigemptyset(&action.sa_mask);
  // Not reset after one signal: a handled one (see gPrevious) may be followed by more.
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  for (int sig : kSignals) {
    struct sigaction previous;
    if (sigaction(sig, &action, &previous) != 0) continue;
    // Enabled twice: the first call's handler is no previous one.
    if (!((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction == onFatalSignal)) gPrevious[sig] = previous;
  }
  floe::log("analytics: crash reports go to %s", gReportPath);
}
