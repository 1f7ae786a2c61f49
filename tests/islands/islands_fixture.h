// SPDX-License-Identifier: MIT
// Jobs of orlan-islands (and of the probe) started with mpirun on this machine, as a user
// would, with a bound on how long a job may take, and the networks of the island tests.
#ifndef ORLAN_TESTS_ISLANDS_ISLANDS_FIXTURE_H
#define ORLAN_TESTS_ISLANDS_ISLANDS_FIXTURE_H

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "support/run_fixture.h"

// An mpirun job running in the background, its output captured.
class mpi_job {
 public:
  // Starts `mpirun -n ranks program args` in a process group of its own.
  mpi_job(int ranks, const std::string& program, const args_list& args);
  // Starts command (a program's path, then its arguments) without mpirun.
  explicit mpi_job(const args_list& command);
  ~mpi_job();
  mpi_job(const mpi_job&) = delete;
  mpi_job& operator=(const mpi_job&) = delete;

  // Waits at most limit seconds for mpirun to end; a job still running then is killed with
  // its whole process group and reported with status -1.
  process_result wait(int limit_seconds);
  // The processes that mpirun started (the ranks), by process id.
  std::vector<pid_t> ranks() const;
  // Kills the ranks and mpirun at once, as a machine that goes down would, and waits (at
  // most 60 seconds) until none is left; mpirun's status is then 128 + SIGKILL.
  process_result kill_all();
  pid_t pid() const { return pid_; }

 private:
  scratch_dir capture_;
  pid_t pid_;
  bool done_;
};

// The path of orlan-islands in the build tree.
std::string islands_program(void);

/* run_islands: mpirun -n ranks orlan-islands args, waited for at most 120 seconds. */
process_result run_islands(int ranks, const args_list& args);

/* run_program: program args without mpirun, waited for at most 60 seconds. */
process_result run_program(const std::string& program, const args_list& args);

/* run_each_rank_status: as run_islands, each rank started through a shell that then writes
 * "rank exit N" to standard error and exits N, so that a test sees every rank's status. */
process_result run_each_rank_status(int ranks, const args_list& args);

/* run_mpmd_each_rank_status: run_each_rank_status for an MPMD job: mpirun -n R1 orlan-islands
 * ARGS1 : -n R2 orlan-islands ARGS2 ..., each part a rank count and its arguments. */
process_result run_mpmd_each_rank_status(const std::vector<std::pair<int, args_list>>& parts);

// The number of times text occurs in within.
int occurrences(const std::string& within, const std::string& text);

// A ring of n nodes "n0" .. with a chord from every third node to the node five on, in SIF.
std::string ring_network(int n);

// The alignment that maps each of the n nodes of ring_network onto its namesake.
std::string identity_alignment(int n);

#endif
