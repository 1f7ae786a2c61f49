// SPDX-License-Identifier: MIT
// Network pairs for the kernel benchmarks, at the sizes of the whole-run benchmark
// (scripts/bench_runs.sh): Network 1 of n nodes and m edges, Network 2 of 1.1 n nodes and
// 1.25 m edges, both without repeated edges or self-loops, as the SIF and edge-list readers
// leave real interaction networks. Fixed seeds, so that every run measures the same graphs.
#ifndef ORLAN_BENCH_BENCH_NETWORKS_H
#define ORLAN_BENCH_BENCH_NETWORKS_H

#include "align/carrier.h"
#include "base/orl_guard.h"
#include "network/graph.h"
#include "support/random_graphs.h"

using bench_graph_guard = orl_guard<graph, graph_delete>;

// The pair for Network 1 of n nodes and m edges, and Network 2 of 1.1 n nodes and 1.25 m
// edges, or of n2 nodes and m2 edges when given.
struct bench_pair {
  bench_graph_guard network1;
  bench_graph_guard network2;
  bench_pair(int n, int m, int n2 = 0, int m2 = 0)
      : network1(seeded_random_graph(n, m, SIMPLE_NETWORK, 1, "p")),
        network2(seeded_random_graph(n2 ? n2 : n + n / 10, m2 ? m2 : m + m / 4, SIMPLE_NETWORK, 2,
                                     "p")) {}
};

using bench_carrier_guard = orl_guard<carrier, carrier_delete>;

// The scoring context of a run on the pair: S3, no similarity matrix, the edge lookups built.
inline carrier* bench_scoring(const bench_pair& networks) {
  return carrier_create(networks.network1.get(), networks.network2.get(), ORL_MEASURE_S3, 1.0f,
                        nullptr);
}

#endif
