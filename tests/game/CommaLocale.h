#pragma once
// Switches LC_NUMERIC to a locale with a decimal comma for the lifetime of the object. When the
// system has none installed, one is compiled with localedef into a temporary folder once per
// process. active() is false when neither works.
#include <clocale>
#include <cstdlib>
#include <string>

#include "support/ScopedTempDir.h"

namespace shell_test {

class CommaLocale {
 public:
  CommaLocale() {
    const char* current = std::setlocale(LC_NUMERIC, nullptr);
    saved_ = current ? current : "C";
    active_ = tryNames() || (compileOnce() && tryNames());
  }
  ~CommaLocale() { std::setlocale(LC_NUMERIC, saved_.c_str()); }
  bool active() const { return active_; }

 private:
  static bool tryNames() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
      if (std::setlocale(LC_NUMERIC, name)) return true;
    }
    return false;
  }
  static bool compileOnce() {
    static floe_test::ScopedTempDir* dir = nullptr;
    static bool ok = [] {
      dir = new floe_test::ScopedTempDir();
      if (dir->path().empty()) return false;
      const std::string command = "localedef -i de_DE -f UTF-8 '" + (*dir / "de_DE.UTF-8") +
                                  "' >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0) return false;
      return setenv("LOCPATH", dir->path().c_str(), 1) == 0;
    }();
    return ok;
  }
  std::string saved_;
  bool active_ = false;
};

}  // namespace shell_test
