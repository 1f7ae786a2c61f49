// SPDX-License-Identifier: MIT
// The memory check of a run's launch: a population that cannot fit in what the machine (or the
// process's limits) gives is refused with its size before any of it is allocated, instead of
// growing until an allocation fails or the system stops the process.
#ifndef ORLAN_RUN_LAUNCH_MEMORY_H
#define ORLAN_RUN_LAUNCH_MEMORY_H

/* launch_memory_available: the bytes this process may have: the machine's physical memory
 * (sysconf(_SC_PHYS_PAGES) × sysconf(_SC_PAGESIZE)), or the soft limit RLIMIT_AS or RLIMIT_DATA
 * when one is set lower, *limited then set to 1 (to 0 otherwise); 0 when none of them can be
 * read. Never fails. Cost: two sysconf and two getrlimit calls. */
double launch_memory_available(int* limited);

/* launch_memory_fits: 0 when needed bytes fit in available bytes (or available is 0: unknown);
 * otherwise calls orl_error with "Population of %d members needs about %.1f GB; this machine
 * has %.1f GB." (size, needed and available in units of 10^9 bytes), or "... this process may
 * use %.1f GB." when limited is 1, and returns 1. Never abandons. Cost: O(1). */
int launch_memory_fits(int size, double needed, double available, int limited);

/* launch_memory_check: launch_memory_fits of needed against launch_memory_available(). */
int launch_memory_check(int size, double needed);

#endif
