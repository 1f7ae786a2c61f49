// SPDX-License-Identifier: MIT
// The defaults of a fresh parameter record, as the window shows them and the batch tool uses
// them; shared by the record's own tests and the window's.
#ifndef ORLAN_TESTS_ORLANPARAMS_DEFAULTS_H
#define ORLAN_TESTS_ORLANPARAMS_DEFAULTS_H

#include <gtest/gtest.h>
#include <sched.h>

#include "run/orlanparams.h"

// The thread count a fresh record starts with: the processors this process may run on. Asked
// of the system directly rather than through the code under test.
inline int expected_default_threads() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  EXPECT_EQ(sched_getaffinity(0, sizeof mask, &mask), 0);
  return CPU_COUNT(&mask);
}

inline void expect_orlanparams_defaults(const orlanparams* p, int threads) {
  EXPECT_STREQ(p->source_graph_file, "");
  EXPECT_STREQ(p->target_graph_file, "");
  EXPECT_STREQ(p->output_dir, "");
  EXPECT_STREQ(p->output_name, "");
  EXPECT_EQ(p->output_file_prefix, nullptr);
  EXPECT_EQ(p->population_size, 15000);
  EXPECT_EQ(p->number_of_generations, 2000);
  EXPECT_EQ(p->number_of_threads, threads);
  EXPECT_EQ(p->initial_population_file, nullptr);
  EXPECT_EQ(p->fraction_elite, 0.5f);
  EXPECT_EQ(p->output_frequency, 0);
  EXPECT_EQ(p->edge_node_weight, 0.5f);
  EXPECT_EQ(p->node_optimizing_measure, 0);
  EXPECT_EQ(p->node_matrix_comparison_file, nullptr);
  EXPECT_EQ(p->edge_optimizing_measure, ORL_MEASURE_S3);
  EXPECT_EQ(p->similarity_pairs_file, nullptr);
  EXPECT_EQ(p->similarity_raw, 0);
}

#endif
