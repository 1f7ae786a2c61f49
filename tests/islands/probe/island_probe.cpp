// SPDX-License-Identifier: MIT
// A test's window into every rank of an MPI job: orlan-islands' job, with an observer that
// logs each rank's own best score at every generation into LOGDIR/rank<r>.log ("g score"
// lines), and that requests a stop on rank STOP_RANK when it reports generation STOP_GEN.
//   mpirun -n R island_probe LOGDIR STOP_RANK STOP_GEN [orlan-islands options]
#include <mpi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/orl_guard.h"
#include "control/run_stop.h"
#include "islands/island_job.h"
#include "islands/island_options.h"
#include "islands/main/island_mpi.h"
#include "run/run_observer.h"

namespace {

struct probe {
  FILE* log;
  int stop_rank;
  int stop_generation;
  int rank;
};

void probe_generation(int generation, int, float best, void* user) {
  probe* self = static_cast<probe*>(user);
  fprintf(self->log, "%d %.9g\n", generation, static_cast<double>(best));
  if (self->rank == self->stop_rank && generation == self->stop_generation)
    run_stop_request(RUN_STOP_INTERRUPTED);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  MPI_Init(&argc, &argv);
  island_link link = island_mpi_link();
  if (link.rank != 0 && !freopen("/dev/null", "w", stdout)) return 1;
  const std::string log = std::string(argv[1]) + "/rank" + std::to_string(link.rank) + ".log";
  probe self{fopen(log.c_str(), "w"), atoi(argv[2]), atoi(argv[3]), link.rank};
  if (!self.log) MPI_Abort(MPI_COMM_WORLD, 1);
  const run_observer observer{probe_generation, nullptr, &self};
  run_simulation_observe(&observer);

  orl_guard<orlanparams, orlanparams_delete> p(orlanparams_create());
  batch_options options{};
  options.quiet = 1;
  island_plan plan{ISLAND_DEFAULT_INTERVAL, ISLAND_DEFAULT_MIGRANTS};
  char problem[1100];
  argv[3] = argv[0];  // the options follow STOP_GEN
  int status = 2;
  if (island_options_parse(argc - 3, argv + 3, p.get(), &options, &plan, problem, sizeof problem) ==
      BATCH_RUN)
    status = island_job(p.get(), &options, plan, &link);
  fclose(self.log);
  MPI_Finalize();
  return status;
}
