// SPDX-License-Identifier: MIT
// orlan-islands: orlan-batch's run on the ranks of an MPI job, one island each. Started as
// `mpirun -n R orlan-islands OPTIONS`; --help and --version need no MPI.
#include <mpi.h>

#include <cstdio>

#include "base/orl_guard.h"
#include "cli/batch_options.h"
#include "cli/exit_status.h"
#include "islands/island_job.h"
#include "islands/island_options.h"
#include "islands/main/island_mpi.h"
#include "run/orlanparams.h"

namespace {

// What rank 0 says about options that cannot run; every rank returns the status.
int islands_refuse(const island_link* link, int action, const char* problem) {
  if (link->rank != 0) return action == BATCH_USAGE_ERROR ? EXIT_USAGE : EXIT_RUN_FAILED;
  if (action == BATCH_NO_MEMORY) return cli_no_memory();
  return cli_usage_error("orlan-islands", ISLAND_USAGE_LINE, problem);
}

// The job of this rank; only rank 0's standard output reaches the user.
int islands_job(int action, const char* problem, orlanparams* p, const batch_options* options,
                island_plan plan) {
  island_link link = island_mpi_link();
  if (link.rank != 0 && !freopen("/dev/null", "w", stdout)) return EXIT_RUN_FAILED;
  if (action != BATCH_RUN) return islands_refuse(&link, action, problem);
  return island_job(p, options, plan, &link);
}

}  // namespace

int main(int argc, char** argv) {
  orl_guard<orlanparams, orlanparams_delete> p(orlanparams_create());
  batch_options options{};
  island_plan plan;
  char problem[1100] = "";
  int action = BATCH_NO_MEMORY;
  if (p.get())
    action = island_options_parse(argc, argv, p.get(), &options, &plan, problem, sizeof problem);
  if (action == BATCH_HELP) {
    fputs(island_help_text(), stdout);
    return cli_finish_log("orlan-islands");
  }
  if (action == BATCH_VERSION) return cli_print_version("orlan-islands");
  MPI_Init(&argc, &argv);
  const int status = islands_job(action, problem, p.get(), &options, plan);
  MPI_Finalize();
  return status;
}
