#pragma once
// Stand-in for the closed analytics / online-parameter library. C linkage, callable from any
// thread.
#ifdef __cplusplus
extern "C" {
#endif

// Installs handlers for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT in front of those already
// there (a Java VM's, say), keeping each. A fault whose instruction lies in this library's code
// (and that the VM does not resolve), or an abort called from it, writes a short report (signal,
// fault address, pc, backtrace, memory map) to "CrashReport.txt" in the writable directory; the
// earlier handler, or the default action, then ends the process as it would have. Every other
// signal goes straight to the earlier handler as if none of ours were installed. Call once, from
// the thread most likely to overflow its stack: it gets the alternate signal stack.
void logger_enableCrashReport(void);

// Loads the online parameters: a JSON object file whose path is the one given to
// logger_setOnlineConfigPath, else $TUMBLO_ONLINE_PARAMS. String members are served as they
// are; numbers and booleans as their JSON text; objects and arrays as compact JSON text. With no
// path, or a file that cannot be read, no parameter exists. May be called again to reload.
void logger_enableOnlineConfig(void);

// Overrides the environment for the next logger_enableOnlineConfig; null or "" clears it.
void logger_setOnlineConfigPath(const char* path);

// The value's length in bytes when the key exists, -1 when it does not (or before
// logger_enableOnlineConfig). With a buffer of `size` > 0 bytes the value (or, for an absent
// key, defaultValue when not null) is copied in, cut to size - 1 bytes and NUL-terminated.
int logger_getParamValue(const char* key, char* buffer, int size, const char* defaultValue);

#ifdef __cplusplus
}
#endif
