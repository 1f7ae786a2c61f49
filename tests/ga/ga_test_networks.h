// Small networks and scoring contexts built in memory for the genetic-search tests.
#ifndef ORLAN_TESTS_GA_TEST_NETWORKS_H
#define ORLAN_TESTS_GA_TEST_NETWORKS_H

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "align/carrier.h"
#include "ga/population.h"
#include "network/graph.h"
#include "run/orl_guard.h"

// A final graph with vertices named prefix + number and the given edges.
inline graph* test_graph(int n, const std::vector<std::pair<int, int>>& edges,
                         const std::string& prefix) {
  orl_guard<graph, graph_delete> g(graph_malloc());
  vertex** by_number = graph_vertex_malloc(g.get(), n);
  for (int i = 0; i < n; i++) {
    by_number[i] = vertex_malloc((prefix + std::to_string(i)).c_str(), i);
    g->vertices_by_name[i] = by_number[i];
  }
  edge** list = graph_edge_malloc(g.get(), static_cast<int>(edges.size()));
  for (size_t k = 0; k < edges.size(); k++) {
    list[k] = edge_malloc(edges[k].first, edges[k].second);
  }
  graph_sort_vertices(g.get());
  graph_sort_edges(g.get());
  return g.release();
}

// m random edges without self-loops on n vertices, from a generator of the test's own, so
// that the networks do not depend on rand().
inline std::vector<std::pair<int, int>> test_random_edges(int n, int m, uint32_t seed) {
  std::vector<std::pair<int, int>> edges;
  uint32_t state = seed * 2654435761u + 1u;
  auto next = [&state](int bound) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(bound));
  };
  while (static_cast<int>(edges.size()) < m) {
    const int a = next(n);
    const int b = next(n);
    if (a != b) edges.emplace_back(a, b);
  }
  return edges;
}

// Two random networks (Network 1 with the names of the first n1 vertices of Network 2) and
// an S3 context without a matrix; released together.
struct test_networks {
  graph* network1;
  graph* network2;
  carrier scoring;

  test_networks(int n1, int e1, int n2, int e2, int measure = ORL_MEASURE_S3)
      : network1(test_graph(n1, test_random_edges(n1, e1, 1), "v")),
        network2(test_graph(n2, test_random_edges(n2, e2, 2), "v")),
        scoring{measure, 0, 1.0f, nullptr} {}
  ~test_networks() {
    graph_delete(network1);
    graph_delete(network2);
  }
  test_networks(const test_networks&) = delete;
  test_networks& operator=(const test_networks&) = delete;
};

using population_guard = orl_guard<population, population_delete>;

inline bool test_is_permutation(const permutation* p) {
  std::vector<char> seen(p->degree, 0);
  for (int i = 0; i < p->degree; i++) {
    const int v = p->elements[i];
    if (v < 0 || v >= p->degree || seen[v]) return false;
    seen[v] = 1;
  }
  return true;
}

// Members 0 .. N-1 scored, valid permutations, scores not increasing from entry 0 on (NaN
// only after every number).
inline void expect_ranked(const population* p) {
  for (int i = 0; i < p->size; i++) {
    const alignment* a = p->members[i];
    ASSERT_EQ(a->scored, 1) << "member " << i;
    ASSERT_TRUE(test_is_permutation(a->perm)) << "member " << i;
    if (i == 0) continue;
    const float before = p->members[i - 1]->score;
    const float here = a->score;
    if (std::isnan(before)) {
      ASSERT_TRUE(std::isnan(here)) << "member " << i;
    } else if (!std::isnan(here)) {
      ASSERT_GE(before, here) << "member " << i;
    }
  }
}

// The first n entries of a permutation.
inline std::vector<int> test_head(const permutation* p, int n) {
  return std::vector<int>(p->elements, p->elements + n);
}

#endif
