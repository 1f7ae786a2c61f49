// SPDX-License-Identifier: MIT
// Random networks for the refinement tests: random pairs with a share of self-loops and of
// repeats of earlier edges (either orientation).
#ifndef ORLAN_TESTS_REFINE_REFINE_FIXTURE_H
#define ORLAN_TESTS_REFINE_REFINE_FIXTURE_H

#include <algorithm>
#include <random>
#include <set>
#include <utility>

#include "support/test_graphs.h"

inline graph* random_graph(int n, int m, double loops, double repeats, std::mt19937* rng) {
  edge_pairs edges;
  std::uniform_real_distribution<double> share(0.0, 1.0);
  std::uniform_int_distribution<int> node(0, n - 1);
  for (int k = 0; k < m; ++k) {
    if (!edges.empty() && share(*rng) < repeats) {
      auto e = edges[std::uniform_int_distribution<size_t>(0, edges.size() - 1)(*rng)];
      edges.push_back(share(*rng) < 0.5 ? e : std::make_pair(e.second, e.first));
    } else {
      int a = node(*rng);
      edges.emplace_back(a, share(*rng) < loops ? a : node(*rng));
    }
  }
  return build_graph(numbered_names("v", n), edges);
}

// A random simple network: m distinct pairs of distinct nodes (m at most n (n - 1) / 2).
inline graph* random_simple_graph(int n, int m, std::mt19937* rng) {
  std::set<std::pair<int, int>> pairs;
  std::uniform_int_distribution<int> node(0, n - 1);
  while (static_cast<int>(pairs.size()) < m) {
    int a = node(*rng), b = node(*rng);
    if (a != b) pairs.emplace(std::min(a, b), std::max(a, b));
  }
  edge_pairs edges(pairs.begin(), pairs.end());
  std::shuffle(edges.begin(), edges.end(), *rng);
  return build_graph(numbered_names("v", n), edges);
}

#endif
