// One generation step of the genetic search at several thread counts: children bred and
// scored per second. Networks: two random graphs of 1 000 nodes and 8 000 edges.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "align/carrier.h"
#include "ga/population.h"
#include "ga/population_step.h"
#include "network/graph.h"
#include "run/orl_guard.h"

namespace {

graph* bench_graph(int n, int m, uint32_t seed) {
  orl_guard<graph, graph_delete> g(graph_malloc());
  vertex** by_number = graph_vertex_malloc(g.get(), n);
  for (int i = 0; i < n; i++) {
    by_number[i] = vertex_malloc(("n" + std::to_string(i)).c_str(), i);
    g->vertices_by_name[i] = by_number[i];
  }
  edge** list = graph_edge_malloc(g.get(), m);
  uint32_t state = seed;
  for (int k = 0; k < m;) {
    state = state * 1664525u + 1013904223u;
    const int a = static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    state = state * 1664525u + 1013904223u;
    const int b = static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    if (a != b) list[k++] = edge_malloc(a, b);
  }
  graph_sort_vertices(g.get());
  graph_sort_edges(g.get());
  return g.release();
}

void BM_PopulationStepRoulette(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  const int threads = static_cast<int>(state.range(1));
  orl_guard<graph, graph_delete> network1(bench_graph(1000, 8000, 1));
  orl_guard<graph, graph_delete> network2(bench_graph(1000, 8000, 2));
  carrier scoring{ORL_MEASURE_S3, 0, 1.0f, nullptr};
  srand(1);
  orl_guard<population, population_delete> p(population_random(
      &scoring, size, size / 2, network1.get(), network2.get(), threads));
  int generation = 0;
  for (auto _ : state) population_step_roulette(p.get(), &scoring, ++generation);
  state.counters["children_per_s"] = benchmark::Counter(
      static_cast<double>(p->child_count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

void step_shapes(benchmark::internal::Benchmark* b) {
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  for (int size : {2000, 15000}) {
    for (long threads : {1L, 2L, 4L, 8L}) b->Args({size, threads});
    if (cores > 0 && cores != 1 && cores != 2 && cores != 4 && cores != 8) {
      b->Args({size, cores});
    }
  }
}

BENCHMARK(BM_PopulationStepRoulette)
    ->Apply(step_shapes)
    ->ArgNames({"N", "T"})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
