// SPDX-License-Identifier: MIT
#include "parallel/processors.h"

#include <sched.h>
#include <unistd.h>

long numprocs(void) {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  // Fails when the kernel's mask is wider than cpu_set_t; the online count then serves.
  if (sched_getaffinity(0, sizeof mask, &mask) == 0) {
    const int count = CPU_COUNT(&mask);
    if (count > 0) return count;
  }
  return sysconf(_SC_NPROCESSORS_ONLN);
}
