// Crash reports that live beside a managed runtime.
//
// A Java VM (or Android's runtime) installs handlers for SIGSEGV, SIGBUS, SIGFPE and SIGILL at
// start-up and uses those signals for its own control flow: implicit null checks and stack
// banging in compiled code, safepoint polls. This library loads later, so its handlers sit in
// front of the VM's. The handler below therefore keeps each earlier `struct sigaction` and
// passes every signal it does not own to it exactly as the kernel would have. It writes a report
// only for a hardware fault whose program counter lies in this library's own code (the code
// segments of the object holding this file, found at install time) and that the runtime does
// not resolve itself, or for an abort called from that code. Then it puts the earlier handler
// back and hands the signal on, so the process ends the way the platform ends it (the VM's own
// error file, a core where the system keeps them).
//
// Only async-signal-safe work happens in the handler: open/write/read/close, sigaction, raise,
// nanosleep; the unwinder behind backtrace() is loaded at install time so it never allocates.
#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>
#include <unwind.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "floe/base/Log.h"
#include "floe/platform/FileUtils.h"
#include "logger.h"

namespace {

// Filled before any handler is installed: the handler may only use async-signal-safe calls.
char gReportPath[4096];

const int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

// What was installed before us, per entry of kSignals.
struct sigaction gPrevious[kSignalCount];
bool gInstalled = false;

// Half-open address ranges of executable segments.
struct CodeRange {
  uintptr_t begin = 0;
  uintptr_t end = 0;
};
constexpr int kMaxRanges = 32;

struct CodeObject {
  CodeRange ranges[kMaxRanges];
  int count = 0;
  uintptr_t base = 0;  // load bias: pc - base is what addr2line takes
  char path[1024] = {0};

  bool contains(uintptr_t pc) const {
    for (int i = 0; i < count; ++i)
      if (pc >= ranges[i].begin && pc < ranges[i].end) return true;
    return false;
  }
};

CodeObject gOurs;
// The C and C++ runtimes and the unwinder: the frames abort() and std::terminate() add on top
// of whoever called them.
CodeObject gRuntime[3];

// HotSpot's entry for applications that install handlers after the VM: asks the VM whether it
// handles a signal, without its fatal-error path when it does not.
using RuntimeAsk = int (*)(int, siginfo_t*, void*, int);
RuntimeAsk gRuntimeAsk = nullptr;

// 0: no report yet; 1: one thread writes it; 2: written.
std::atomic<int> gReportState{0};

constexpr size_t kAltStackSize = 256 * 1024;

// ---- install time: where our code lies ----

struct FindArgs {
  uintptr_t address;
  CodeObject* into;
};

int collectRanges(struct dl_phdr_info* info, size_t, void* data) {
  auto* args = static_cast<FindArgs*>(data);
  bool holds = false;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD) continue;
    const uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
    if (args->address >= begin && args->address < begin + ph.p_memsz) holds = true;
  }
  if (!holds) return 0;
  CodeObject* object = args->into;
  object->base = info->dlpi_addr;
  for (int i = 0; i < info->dlpi_phnum && object->count < kMaxRanges; ++i) {
    const ElfW(Phdr)& ph = info->dlpi_phdr[i];
    if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
    const uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
    object->ranges[object->count++] = CodeRange{begin, begin + ph.p_memsz};
  }
  const char* name = info->dlpi_name;
  if (name && *name) {
    strncpy(object->path, name, sizeof object->path - 1);
  } else {
    const ssize_t n = readlink("/proc/self/exe", object->path, sizeof object->path - 1);
    if (n > 0) object->path[n] = '\0';
  }
  return 1;
}

void findCodeObject(const void* address, CodeObject* into) {
  *into = CodeObject{};
  FindArgs args{reinterpret_cast<uintptr_t>(address), into};
  dl_iterate_phdr(collectRanges, &args);
}

bool isRuntimeCode(uintptr_t pc) {
  for (const CodeObject& object : gRuntime)
    if (object.contains(pc)) return true;
  return false;
}

// ---- signal time: small async-signal-safe writers ----

void writeText(int fd, const char* text) {
  size_t left = strlen(text);
  while (left > 0) {
    ssize_t n = ::write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

void writeNumber(int fd, long value) {
  char digits[24];
  int i = sizeof digits;
  digits[--i] = '\0';
  const bool negative = value < 0;
  unsigned long v =
      negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
  do {
    digits[--i] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v && i > 1);
  if (negative) digits[--i] = '-';
  writeText(fd, digits + i);
}

void writeHex(int fd, uintptr_t value) {
  char digits[2 + 2 * sizeof value + 1];
  int i = sizeof digits;
  digits[--i] = '\0';
  do {
    digits[--i] = "0123456789abcdef"[value & 0xf];
    value >>= 4;
  } while (value && i > 2);
  digits[--i] = 'x';
  digits[--i] = '0';
  writeText(fd, digits + i);
}

void copyFile(int fd, const char* path) {
  const int in = ::open(path, O_RDONLY);
  if (in < 0) return;
  char buffer[4096];
  ssize_t n;
  while ((n = ::read(in, buffer, sizeof buffer)) > 0) {
    ssize_t done = 0;
    while (done < n) {
      const ssize_t w = ::write(fd, buffer + done, static_cast<size_t>(n - done));
      if (w <= 0) break;
      done += w;
    }
  }
  ::close(in);
}

uintptr_t programCounter(void* context) {
  if (!context) return 0;
  const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__i386__)
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_EIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.pc);
#elif defined(__arm__)
  return static_cast<uintptr_t>(uc->uc_mcontext.arm_pc);
#else
  (void)uc;
  return 0;
#endif
}

// A fault raised by the processor, as opposed to a signal sent by kill/raise/sigqueue.
bool isHardwareFault(const siginfo_t* info) { return info && info->si_code > 0; }

// An abort is ours when the first frame below the signal that is neither the C/C++ runtime nor
// the unwinder lies in our code: abort() called by us, or std::terminate for our exception.
bool abortCameFromUs(const siginfo_t* info, void* context) {
  if (!info || info->si_code != SI_TKILL || info->si_pid != getpid()) return false;
  void* frames[64];
  const int count = backtrace(frames, 64);
  const uintptr_t pc = programCounter(context);
  int i = 0;
  // Past this handler's own frames and the kernel's return trampoline: to the interrupted pc.
  int interrupted = -1;
  for (int k = 0; k < count; ++k) {
    const uintptr_t f = reinterpret_cast<uintptr_t>(frames[k]);
    if (f == pc || f + 1 == pc) {
      interrupted = k;
      break;
    }
  }
  if (interrupted >= 0) {
    i = interrupted;
  } else {
    while (i < count && gOurs.contains(reinterpret_cast<uintptr_t>(frames[i]))) ++i;
  }
  while (i < count && isRuntimeCode(reinterpret_cast<uintptr_t>(frames[i]))) ++i;
  return i < count && gOurs.contains(reinterpret_cast<uintptr_t>(frames[i]));
}

void writeReport(int sig, const siginfo_t* info, void* context) {
  const int fd = ::open(gReportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  writeText(fd, "Tumblo crash report\nsignal ");
  writeNumber(fd, sig);
  writeText(fd, " (");
  const char* name = sigabbrev_np(sig);
  writeText(fd, name ? name : "?");
  writeText(fd, ")\ncode ");
  writeNumber(fd, info ? info->si_code : 0);
  if (isHardwareFault(info) && sig != SIGABRT) {
    writeText(fd, ", fault address ");
    writeHex(fd, reinterpret_cast<uintptr_t>(info->si_addr));
  }
  const uintptr_t pc = programCounter(context);
  writeText(fd, "\npc ");
  writeHex(fd, pc);
  if (gOurs.contains(pc)) {
    writeText(fd, " = library + ");
    writeHex(fd, pc - gOurs.base);
  }
  writeText(fd, "\nlibrary ");
  writeText(fd, gOurs.path);
  writeText(fd, " loaded at ");
  writeHex(fd, gOurs.base);
  writeText(fd, "\nbacktrace:\n");
  void* frames[64];
  const int count = backtrace(frames, 64);
  backtrace_symbols_fd(frames, count, fd);
  writeText(fd, "memory map:\n");
  copyFile(fd, "/proc/self/maps");
  ::close(fd);
}

// Hands the signal to what was installed before us, as the kernel would have.
void passOn(int sig, int index, siginfo_t* info, void* context) {
  struct sigaction& previous = gPrevious[index];
  if (previous.sa_handler == SIG_IGN) {
    // The kernel does not let a fault be ignored: with the disposition back, the faulting
    // instruction runs again and the process ends. A sent signal is simply dropped.
    if (isHardwareFault(info) && sig != SIGABRT) sigaction(sig, &previous, nullptr);
    return;
  }
  if (previous.sa_handler == SIG_DFL) {
    // The default action: the signal, pending while this handler runs, ends the process when it
    // returns (a hardware fault would also strike again).
    sigaction(sig, &previous, nullptr);
    raise(sig);
    return;
  }
  if (previous.sa_flags & SA_RESETHAND) signal(sig, SIG_DFL);
  if (previous.sa_flags & SA_SIGINFO)
    previous.sa_sigaction(sig, info, context);
  else
    previous.sa_handler(sig);
}

void onSignal(int sig, siginfo_t* info, void* context) {
  int index = 0;
  while (index < kSignalCount && kSignals[index] != sig) ++index;
  if (index == kSignalCount) return;

  bool ours;
  if (sig == SIGABRT) {
    ours = abortCameFromUs(info, context);
  } else {
    ours = isHardwareFault(info) && gOurs.contains(programCounter(context));
    // The VM may still resolve a fault in our code (a stack overflow into its guard zone while
    // in native code): let it look first, without its fatal path.
    if (ours && gRuntimeAsk && gRuntimeAsk(sig, info, context, 0)) return;
  }
  if (!ours) {
    passOn(sig, index, info, context);
    return;
  }

  int expected = 0;
  if (gReportState.compare_exchange_strong(expected, 1)) {
    writeReport(sig, info, context);
    gReportState.store(2);
  } else {
    // Another thread is writing the report: give it up to two seconds before the process ends.
    for (int i = 0; i < 200 && gReportState.load() != 2; ++i) {
      struct timespec tick = {0, 10 * 1000 * 1000};
      nanosleep(&tick, nullptr);
    }
  }
  // Our handler is done for good: the earlier one takes this and any later signal.
  struct sigaction& previous = gPrevious[index];
  sigaction(sig, &previous, nullptr);
  passOn(sig, index, info, context);
}

// A stack overflow leaves no room on the thread's stack for the handler.
void installAlternateStack() {
  stack_t current;
  if (sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE) &&
      current.ss_size >= kAltStackSize)
    return;
  void* memory =
      mmap(nullptr, kAltStackSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) {
    floe::log("analytics: no alternate signal stack; a stack overflow will not be reported");
    return;
  }
  stack_t stack;
  stack.ss_sp = memory;
  stack.ss_size = kAltStackSize;
  stack.ss_flags = 0;
  if (sigaltstack(&stack, nullptr) != 0) {
    munmap(memory, kAltStackSize);
    floe::log("analytics: no alternate signal stack; a stack overflow will not be reported");
  }
}

void findRuntimeAsk() {
  gRuntimeAsk = nullptr;
  void* ask = dlsym(RTLD_DEFAULT, "JVM_handle_linux_signal");
  if (!ask) return;
  Dl_info askInfo;
  if (!dladdr(ask, &askInfo)) return;
  // Only when the VM's handler is the one we displaced.
  for (const struct sigaction& previous : gPrevious) {
    if (!(previous.sa_flags & SA_SIGINFO)) continue;
    Dl_info handlerInfo;
    if (dladdr(reinterpret_cast<void*>(previous.sa_sigaction), &handlerInfo) &&
        handlerInfo.dli_fbase == askInfo.dli_fbase) {
      gRuntimeAsk = reinterpret_cast<RuntimeAsk>(ask);
      return;
    }
  }
}

// Ours in front of whatever is installed now, which is kept. A signal whose handler is ours
// already keeps the earlier one it had (a second call never chains us to ourselves); one whose
// handler someone replaced since gets ours again in front of the new one.
void installHandlers() {
  for (int i = 0; i < kSignalCount; ++i) {
    struct sigaction current;
    if (sigaction(kSignals[i], nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) && current.sa_sigaction == onSignal) continue;
    gPrevious[i] = current;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = onSignal;
    // The earlier handler's mask and flags, so it runs as it would have when called from ours.
    action.sa_mask = current.sa_mask;
    action.sa_flags = (current.sa_flags & (SA_NODEFER | SA_RESTART)) | SA_SIGINFO | SA_ONSTACK;
    sigaction(kSignals[i], &action, nullptr);
  }
  findRuntimeAsk();
}

}  // namespace

extern "C" void logger_enableCrashReport(void) {
  const std::string path = floe::FileUtils::getInstance()->getWritablePath() + "CrashReport.txt";
  if (path.size() >= sizeof gReportPath) {
    floe::log("analytics: writable path too long for crash reports; none will be written");
    return;
  }
  memcpy(gReportPath, path.c_str(), path.size() + 1);
  if (gInstalled) {
    installAlternateStack();
    installHandlers();
    floe::log("analytics: crash reports go to %s", gReportPath);
    return;
  }

  findCodeObject(reinterpret_cast<const void*>(&onSignal), &gOurs);
  findCodeObject(reinterpret_cast<const void*>(&abort), &gRuntime[0]);
  findCodeObject(reinterpret_cast<const void*>(&std::terminate), &gRuntime[1]);
  findCodeObject(reinterpret_cast<const void*>(&_Unwind_Backtrace), &gRuntime[2]);
  for (CodeObject& runtime : gRuntime)
    if (runtime.base == gOurs.base && runtime.count == gOurs.count) runtime = CodeObject{};
  if (gOurs.count == 0) {
    floe::log("analytics: cannot find this library's code; no crash reports");
    return;
  }

  // backtrace() loads its unwinder lazily; do it now, not inside the handler.
  void* warmUp[1];
  backtrace(warmUp, 1);
  installAlternateStack();

  installHandlers();
  gInstalled = true;
  floe::log("analytics: crash reports go to %s", gReportPath);
}
