// SPDX-License-Identifier: MIT
// Network pairs for the kernel benchmarks, at the sizes of the whole-run benchmark
// (scripts/bench_runs.sh): Network 1 of n nodes and m edges, Network 2 of 1.1 n nodes and
// 1.25 m edges, both without repeated edges or self-loops, as the SIF and edge-list readers
// leave real interaction networks. A fixed linear congruential stream, so that every run
// measures the same graphs.
#ifndef ORLAN_BENCH_BENCH_NETWORKS_H
#define ORLAN_BENCH_BENCH_NETWORKS_H

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "align/carrier.h"
#include "base/orl_guard.h"
#include "network/graph.h"

using bench_graph_guard = orl_guard<graph, graph_delete>;

inline graph* bench_random_graph(int n, int m, uint32_t seed) {
  bench_graph_guard g(graph_malloc());
  vertex** by_number = graph_vertex_malloc(g.get(), n);
  for (int i = 0; i < n; i++) {
    by_number[i] = vertex_malloc(("p" + std::to_string(i)).c_str(), i);
    g->vertices_by_name[i] = by_number[i];
  }
  edge** list = graph_edge_malloc(g.get(), m);
  std::set<std::pair<int, int>> taken;
  uint32_t state = seed;
  for (int k = 0; k < m;) {
    state = state * 1664525u + 1013904223u;
    int a = static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    state = state * 1664525u + 1013904223u;
    int b = static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
    if (a == b || !taken.insert(a < b ? std::make_pair(a, b) : std::make_pair(b, a)).second) continue;
    list[k++] = edge_malloc(a < b ? a : b, a < b ? b : a);
  }
  graph_sort_vertices(g.get());
  graph_sort_edges(g.get());
  return g.release();
}

// The pair for Network 1 of n nodes and m edges, and Network 2 of 1.1 n nodes and 1.25 m
// edges, or of n2 nodes and m2 edges when given.
struct bench_pair {
  bench_graph_guard network1;
  bench_graph_guard network2;
  bench_pair(int n, int m, int n2 = 0, int m2 = 0)
      : network1(bench_random_graph(n, m, 1)),
        network2(bench_random_graph(n2 ? n2 : n + n / 10, m2 ? m2 : m + m / 4, 2)) {}
};

using bench_carrier_guard = orl_guard<carrier, carrier_delete>;

// The scoring context of a run on the pair: S3, no similarity matrix, the edge lookups built.
inline carrier* bench_scoring(const bench_pair& networks) {
  return carrier_create(networks.network1.get(), networks.network2.get(), ORL_MEASURE_S3, 1.0f,
                        nullptr);
}

#endif
