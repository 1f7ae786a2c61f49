// SPDX-License-Identifier: MIT
// How many processors the process may run on: what the default thread count and the worker
// pool's choice to spin go by.
#ifndef ORLAN_PARALLEL_PROCESSORS_H
#define ORLAN_PARALLEL_PROCESSORS_H

/* numprocs: the processors in the calling thread's affinity mask (sched_getaffinity and
 * CPU_COUNT), so that taskset, a cpuset or an MPI rank's binding count as the machine; when
 * the mask cannot be read, the processors currently online (sysconf _SC_NPROCESSORS_ONLN).
 * May be <= 0 when neither can be read. Never fails otherwise, allocates nothing. Cost: one
 * or two system calls. */
long numprocs(void);

#endif
