// SPDX-License-Identifier: MIT
// The refinement's moves per second on one thread: a whole chain of 2^23 moves (proposal,
// delta from the bit matrix, Metropolis test, and the accepted moves applied) from a shuffled
// start, with the temperature falling over the budget as in a run. On real networks against
// their copies with 15 % more edges (the files in ORLAN_BENCH_DATA, default the folder
// ../shared/data beside the project; skipped when they are not there): fission yeast (1 911
// nodes) and fruit fly (7 937 nodes, added edges closing triangles); and on random pairs of
// yeast size (1 004 nodes, 8 323 edges against 1 004 nodes and 9 571 edges) and of 13 000
// nodes (65 000 edges against 13 000 nodes and 75 000 edges), whose bit matrix is far larger
// than a core's caches.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_networks.h"
#include "network/graph_read.h"
#include "refine/refine_search.h"

namespace {

using run_guard = orl_guard<refine_run, refine_run_delete>;

const long long CHAIN_MOVES = 1LL << 23;

void run_chains(benchmark::State& state, const graph* g1, const graph* g2) {
  bench_carrier_guard scoring(carrier_create(g1, g2, ORL_MEASURE_S3, 1.0f, nullptr));
  std::vector<int> start(g2->n_vertices);
  for (int k = 0; k < g2->n_vertices; ++k) start[k] = k;
  std::shuffle(start.begin(), start.end(), std::mt19937(1));
  const refine_settings settings{0.0, CHAIN_MOVES, 1, 1, REFINE_SAVE_MOVES};
  double accepted = 0;
  for (auto _ : state) {
    run_guard run(refine_run_create(g1, g2, scoring.get(), start.data(), &settings));
    refine_run_go(run.get(), nullptr, nullptr, -1);
    accepted += static_cast<double>(run->chains[0].accepted);
    benchmark::DoNotOptimize(run->chains[0].best_objective);
  }
  state.SetItemsProcessed(state.iterations() * CHAIN_MOVES);
  state.counters["accepted"] = accepted / (state.iterations() * CHAIN_MOVES);
}

std::string data_path(const char* name) {
  const char* folder = getenv("ORLAN_BENCH_DATA");
  return std::string(folder ? folder : ORLAN_SOURCE_DIR "/../shared/data") + "/" + name;
}

// The real pair NAME → COPY, or the benchmark skipped when its files are missing.
void run_real_pair(benchmark::State& state, const char* name, const char* copy) {
  const std::string p1 = data_path(name), p2 = data_path(copy);
  FILE* probe = fopen(p2.c_str(), "r");
  if (!probe) {
    state.SkipWithError(("no file " + p2 + " (set ORLAN_BENCH_DATA)").c_str());
    return;
  }
  fclose(probe);
  bench_graph_guard g1(graph_read(p1.c_str()));
  bench_graph_guard g2(graph_read(p2.c_str()));
  run_chains(state, g1.get(), g2.get());
}

void BM_RefineSpombe15(benchmark::State& state) {
  run_real_pair(state, "spombe.el", "spombe+15.el");
}

void BM_RefineFly15c(benchmark::State& state) { run_real_pair(state, "fly.el", "fly+15c.el"); }

void BM_RefineYeastSized(benchmark::State& state) {
  bench_pair networks(1004, 8323, 1004, 9571);
  run_chains(state, networks.network1.get(), networks.network2.get());
}

void BM_RefineLarge(benchmark::State& state) {
  bench_pair networks(13000, 65000, 13000, 75000);
  run_chains(state, networks.network1.get(), networks.network2.get());
}

}  // namespace

BENCHMARK(BM_RefineSpombe15)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefineFly15c)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefineYeastSized)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RefineLarge)->Unit(benchmark::kMillisecond);
