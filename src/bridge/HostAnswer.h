#pragma once
// What the host's answer to one asynchronous request carries, whichever its shape: the success
// flag, the second flag (ranking answers), one or two texts and the extra int (score answers).
// Unused parts stay at their defaults.
#include <string>

struct HostAnswer {
  bool ok = false;
  bool second = false;
  std::string text;        // the JSON text, or the local path of a picture answer
  std::string secondText;  // the source address of a picture answer
  int extra = 0;
};
