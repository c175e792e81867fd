#pragma once
// Runs a loop in a forked child and SIGKILLs it at a random moment inside one of its steps, for
// tests of what a crash leaves on disk. The child calls report(n) after each completed step;
// the kill comes after a few reports, at a random fraction of the time the last step took.
// Nothing may hold an open database or lock across the fork.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <random>
#include <string>

namespace floe_test {

struct KilledChild {
  bool ok = false;
  int lastReport = -1;  // the last step the child finished before the kill
  std::string error;
};

inline KilledChild forkAndKillMidStep(const std::function<void(const std::function<void(int)>&)>& body,
                                      std::mt19937& rng) {
  KilledChild result;
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) {
    result.error = "pipe failed";
    return result;
  }
  pid_t child = ::fork();
  if (child < 0) {
    result.error = "fork failed";
    return result;
  }
  if (child == 0) {
    ::close(pipeFds[0]);
    body([fd = pipeFds[1]](int n) {
      if (::write(fd, &n, sizeof n) != sizeof n) ::_exit(4);
    });
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  int wanted = std::uniform_int_distribution<int>(2, 5)(rng);
  auto last = std::chrono::steady_clock::now();
  std::chrono::steady_clock::duration period{};
  bool reading = true;
  for (int i = 0; i < wanted && reading; ++i) {
    int n = 0;
    reading = ::read(pipeFds[0], &n, sizeof n) == sizeof n;
    if (!reading) break;
    result.lastReport = n;
    auto now = std::chrono::steady_clock::now();
    period = now - last;
    last = now;
  }
  auto killAt = last + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                           period * std::uniform_real_distribution<double>(0.0, 1.0)(rng));
  while (reading && std::chrono::steady_clock::now() < killAt) {
  }
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipeFds[0]);
  if (!WIFSIGNALED(status)) {
    result.error = "child ended by itself with status " + std::to_string(WEXITSTATUS(status));
  } else if (!reading) {
    result.error = "child stopped reporting";
  } else {
    result.ok = true;
  }
  return result;
}

}  // namespace floe_test
