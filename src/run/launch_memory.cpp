// SPDX-License-Identifier: MIT
#include "run/launch_memory.h"

#include <sys/resource.h>
#include <unistd.h>

#include "base/orl_error.h"

namespace {

// Decimal units, so a machine with 16 × 2^30 bytes is reported as 17.2 GB.
const double GIGABYTE = 1e9;

// The type getrlimit takes (an enumeration in glibc's C++ declarations, int elsewhere).
using rlimit_resource = decltype(RLIMIT_AS);

// A soft limit on the process, or 0 when there is none.
double launch_memory_limit(rlimit_resource resource) {
  rlimit limit;
  // A limit that cannot be read counts as no limit, so a failing call never refuses a run.
  if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return 0.0;
  return static_cast<double>(limit.rlim_cur);
}

}  // namespace

double launch_memory_available(int* limited) {
  *limited = 0;
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGESIZE);
  // The cast comes before the product, which could overflow a 32-bit long. sysconf gives -1 for an
  // unknown value, and the result is then 0.
  double available = pages > 0 && page_size > 0 ? static_cast<double>(pages) * page_size : 0.0;
  const rlimit_resource resources[] = {RLIMIT_AS, RLIMIT_DATA};
  for (rlimit_resource resource : resources) {
    const double limit = launch_memory_limit(resource);
    // An unknown size (0) is replaced by the first limit found. With 16 GB of memory, RLIMIT_AS at
    // 8 GB and RLIMIT_DATA at 12 GB, the result is 8 GB.
    if (limit > 0.0 && (available == 0.0 || limit < available)) {
      available = limit;
      *limited = 1;
    }
  }
  return available;
}

int launch_memory_fits(int size, double needed, double available, int limited) {
  if (available == 0.0 || needed <= available) return 0;
  // Both formats take the same arguments in the same order, so a change to one must be made to the
  // other.
  orl_error_of(ORL_FAILURE_MEMORY,
               limited
                   ? "Population of %d members needs about %.1f GB; this process may use %.1f GB."
                   : "Population of %d members needs about %.1f GB; this machine has %.1f GB.",
               size, needed / GIGABYTE, available / GIGABYTE);
  return 1;
}

int launch_memory_check(int size, double needed) {
  int limited = 0;
  const double available = launch_memory_available(&limited);
  return launch_memory_fits(size, needed, available, limited);
}
