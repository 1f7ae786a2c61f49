// Scoring of one alignment (composite graph and counts) on two random graphs of equal size:
// 1 000 nodes / 8 000 edges and 10 000 nodes / 100 000 edges each. Reports the time per
// listed edge (E1 + E2 per scoring).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "align/alignment_compute.h"
#include "network/graph.h"
#include "run/orl_guard.h"

namespace {

// n named vertices and m edges between distinct random endpoints (a linear congruential
// stream, so every run scores the same graphs).
graph* random_graph(int n, int m, uint32_t seed) {
  orl_guard<graph, graph_delete> g(graph_malloc());
  vertex** by_number = graph_vertex_malloc(g.get(), n);
  for (int i = 0; i < n; i++) {
    by_number[i] = vertex_malloc(("v" + std::to_string(i)).c_str(), i);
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

void BM_AlignmentCompute(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int m = static_cast<int>(state.range(1));
  orl_guard<graph, graph_delete> network1(random_graph(n, m, 1));
  orl_guard<graph, graph_delete> network2(random_graph(n, m, 2));
  carrier scoring{ORL_MEASURE_S3, 0, 1.0f, nullptr};
  orl_guard<compute_aux_space, compute_aux_space_delete> space(
      compute_aux_space_malloc(network1.get(), network2.get()));
  // A few random maps scored in turn, as a ranking scores different members.
  srand(1);
  std::vector<alignment*> members;
  for (int k = 0; k < 8; ++k) {
    members.push_back(alignment_calloc(network1.get(), network2.get()));
    alignment_randomize(members.back());
  }
  size_t next = 0;
  for (auto _ : state) {
    alignment_compute(members[next], &scoring, space.get());
    benchmark::DoNotOptimize(members[next]->score);
    next = (next + 1) % members.size();
  }
  state.counters["per_listed_edge"] = benchmark::Counter(
      2.0 * m * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  for (alignment* a : members) alignment_delete(a);
}

BENCHMARK(BM_AlignmentCompute)->Args({1000, 8000})->Args({10000, 100000})->Unit(benchmark::kMicrosecond);

}  // namespace
