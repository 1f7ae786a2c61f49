// SPDX-License-Identifier: MIT
#include "base/orl_clock.h"

#include <chrono>

// Reads the steady clock as fractional seconds since its epoch.
double orl_clock_seconds(void) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
