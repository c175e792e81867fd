/*
 * Formats and parses doubles under a C locale object that is created on first use and kept for the
 * life of the process.
 */
#include "store/GKCLocaleNumber.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace gk {
namespace {

locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace

std::string formatCLocale(const char* format, double value) {
  // uselocale affects the calling thread only, and the earlier locale is restored before any
  // return.
  const locale_t previous = uselocale(cLocale());
  char buffer[512];
  const int n = std::snprintf(buffer, sizeof buffer, format, value);
  uselocale(previous);
  if (n < 0) return {};
  // A result of 512 or more characters is cut to 511.
  return std::string(buffer, static_cast<size_t>(n) < sizeof buffer ? n : sizeof buffer - 1);
}

double strtodCLocale(const char* text, char** end) {
  return strtod_l(text, end, cLocale());
}

}  // namespace gk
