// One generation step of the genetic search at several thread counts: children bred and
// scored per second. Networks: 1 000 nodes / 8 000 edges against 1 100 / 10 000.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "align/carrier.h"
#include "ga/population.h"
#include "ga/population_step.h"
#include "bench_networks.h"
#include "run/orl_guard.h"

namespace {

using carrier_guard = orl_guard<carrier, carrier_delete>;

// Networks, carrier and population are built before the loop, so only the steps are timed. Each
// step breeds from the population the previous one left.
void BM_PopulationStepRoulette(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  bench_pair networks(1000, 8000);
  carrier_guard scoring(carrier_create(networks.network1.get(), networks.network2.get(),
                                       ORL_MEASURE_S3, 1.0f, nullptr));
  // Comes before population_random so that anything drawn from rand() there starts from the same
  // state in every run.
  srand(1);
  orl_guard<population, population_delete> p(population_random(
      scoring.get(), size, size / 2, networks.network1.get(), networks.network2.get(), threads));
  int generation = 0;
  for (auto _ : state) population_step_roulette(p.get(), scoring.get(), ++generation);
  // kIsRate divides the total number of children by the elapsed time.
  state.counters["children_per_s"] = benchmark::Counter(
      static_cast<double>(p->child_count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void step_shapes(benchmark::internal::Benchmark* b) {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  for (int size : {2000, 15000}) {
    for (long threads : {1L, 2L, 4L, 8L}) b->Args({size, threads});
    // Adds the online core count unless sysconf failed (-1) or the list already has it: 6 cores
    // give T = 1, 2, 4, 8, 6, while 8 cores add nothing.
    if (cores > 0 && cores != 1 && cores != 2 && cores != 4 && cores != 8) {
      b->Args({size, cores});
    }
  }
}

// Wall time is used because CPU time of the calling thread would miss the other threads' work.
BENCHMARK(BM_PopulationStepRoulette)
    ->Apply(step_shapes)
    ->ArgNames({"N", "T"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
