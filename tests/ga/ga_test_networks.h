// SPDX-License-Identifier: MIT
// Small networks and scoring contexts built in memory for the genetic-search tests.
#ifndef ORLAN_TESTS_GA_TEST_NETWORKS_H
#define ORLAN_TESTS_GA_TEST_NETWORKS_H

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "align/carrier.h"
#include "base/orl_guard.h"
#include "ga/population.h"
#include "network/graph.h"
#include "support/perm_checks.h"
#include "support/random_graphs.h"
#include "support/test_graphs.h"

// Two random simple networks (Network 1 with the names of the first n1 vertices of Network 2)
// and an S3 context without a matrix; released together.
struct test_networks {
  graph* network1;
  graph* network2;
  carrier scoring;

  test_networks(int n1, int e1, int n2, int e2, int measure = ORL_MEASURE_S3)
      : network1(seeded_random_graph(n1, e1, SIMPLE_NETWORK, 1)),
        network2(seeded_random_graph(n2, e2, SIMPLE_NETWORK, 2)),
        scoring{measure, 0, 1.0f, nullptr} {}
  ~test_networks() {
    graph_delete(network1);
    graph_delete(network2);
  }
  test_networks(const test_networks&) = delete;
  test_networks& operator=(const test_networks&) = delete;
};

using population_guard = orl_guard<population, population_delete>;

// Scores not increasing from entry 0 on (NaN only after every number); failures name the
// entry as what and its index.
inline void expect_best_first(alignment* const* entries, int n, const char* what) {
  for (int i = 1; i < n; i++) {
    const float before = entries[i - 1]->score;
    const float here = entries[i]->score;
    if (std::isnan(before)) {
      ASSERT_TRUE(std::isnan(here)) << what << " " << i;
    } else if (!std::isnan(here)) {
      ASSERT_GE(before, here) << what << " " << i;
    }
  }
}

// Members 0 .. N-1 scored, valid permutations, and best first.
inline void expect_ranked(const population* p) {
  for (int i = 0; i < p->size; i++) {
    const alignment* a = p->members[i];
    ASSERT_EQ(a->scored, 1) << "member " << i;
    ASSERT_TRUE(is_permutation(a->perm, a->perm->degree)) << "member " << i;
  }
  expect_best_first(p->members, p->size, "member");
}

// The first n entries of a permutation.
inline std::vector<int> test_head(const permutation* p, int n) {
  return std::vector<int>(p->elements, p->elements + n);
}

#endif
