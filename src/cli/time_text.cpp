// SPDX-License-Identifier: MIT
#include "cli/time_text.h"

#include <cstdio>

// Formats a duration, rounding before it splits the units: 59.6 gives 1:00 and 3599.5 gives
// 1:00:00.
void run_time_text(double seconds, char* text, int size) {
  long whole = seconds > 0 ? static_cast<long>(seconds + 0.5) : 0;
  if (whole >= 3600)
    snprintf(text, size, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
  else
    snprintf(text, size, "%ld:%02ld", whole / 60, whole % 60);
}
