#pragma once
// Number text in the C locale whatever the process locale is, so stored values read back the
// same on every device.
#include <string>

namespace gk {

// printf-style formatting of one double ("%f" of 1.5 is "1.500000").
std::string formatCLocale(const char* format, double value);
// strtod in the C locale; *end as strtod sets it.
double strtodCLocale(const char* text, char** end = nullptr);

}  // namespace gk
