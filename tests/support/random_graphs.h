// SPDX-License-Identifier: MIT
// Random networks for the tests and the benchmarks, drawn from a std::mt19937 of the
// caller's, so that a seed gives the same network on every machine.
#ifndef ORLAN_TESTS_RANDOM_GRAPHS_H
#define ORLAN_TESTS_RANDOM_GRAPHS_H

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "network/graph.h"
#include "support/test_graphs.h"

// How the edges of a random network are drawn.
struct random_shape {
  double loops;    // share of edges drawn as self-loops (two draws of a pair may also meet)
  double repeats;  // share drawn as a repeat of an earlier edge, in either orientation
  bool simple;     // neither: distinct pairs of distinct nodes, as the readers leave a network
};

// A network without self-loops or repeated edges.
const random_shape SIMPLE_NETWORK = {0.0, 0.0, true};

// m edges on nodes 0 .. n-1 (for a simple network, m at most n (n - 1) / 2 distinct pairs,
// each smaller node first, in random order).
inline edge_pairs random_edges(int n, int m, const random_shape& shape, std::mt19937* rng) {
  edge_pairs edges;
  std::uniform_int_distribution<int> node(0, n - 1);
  if (shape.simple) {
    std::set<std::pair<int, int>> pairs;
    while (static_cast<int>(pairs.size()) < m) {
      int a = node(*rng), b = node(*rng);
      if (a != b) pairs.emplace(std::min(a, b), std::max(a, b));
    }
    edges.assign(pairs.begin(), pairs.end());
    std::shuffle(edges.begin(), edges.end(), *rng);
    return edges;
  }
  std::uniform_real_distribution<double> share(0.0, 1.0);
  for (int k = 0; k < m; ++k) {
    if (!edges.empty() && share(*rng) < shape.repeats) {
      auto e = edges[std::uniform_int_distribution<size_t>(0, edges.size() - 1)(*rng)];
      edges.push_back(share(*rng) < 0.5 ? e : std::make_pair(e.second, e.first));
    } else {
      int a = node(*rng);
      edges.emplace_back(a, share(*rng) < shape.loops ? a : node(*rng));
    }
  }
  return edges;
}

// The network of random_edges(n, m, shape, rng), its nodes named prefix0, prefix1, ...,
// sorted as the readers sort a network.
inline graph* random_graph(int n, int m, const random_shape& shape, std::mt19937* rng,
                           const std::string& prefix = "v") {
  return build_graph(numbered_names(prefix, n), random_edges(n, m, shape, rng));
}

// The same from a generator of its own, seeded with seed.
inline graph* seeded_random_graph(int n, int m, const random_shape& shape, unsigned seed,
                                  const std::string& prefix = "v") {
  std::mt19937 rng(seed);
  return random_graph(n, m, shape, &rng, prefix);
}

#endif
