// SPDX-License-Identifier: MIT
// Alignments of graphs built in memory, and two small networks read from files, for the
// alignment tests.
#ifndef ORLAN_TESTS_ALIGN_ALIGN_FIXTURE_H
#define ORLAN_TESTS_ALIGN_ALIGN_FIXTURE_H

#include <string>
#include <vector>

#include "align/alignment.h"
#include "base/orl_guard.h"
#include "network/graph_read.h"
#include "support/perm_checks.h"
#include "support/test_graphs.h"
#include "support/test_support.h"

using alignment_guard = orl_guard<alignment, alignment_delete>;

inline void perm_set(alignment* a, const std::vector<int>& entries) {
  for (size_t k = 0; k < entries.size(); ++k) a->perm->elements[k] = entries[k];
}

// Network 1: the triangle p q r (0, 1, 2); Network 2: the triangle x y z with w on z
// (0, 1, 2, 3).
struct two_networks {
  scratch_dir dir;
  graph_guard g1;
  graph_guard g2;
  two_networks() {
    stdout_capture quiet;
    g1.reset(graph_read(dir.write("n1.txt", "p q\nq r\np r\n").c_str()));
    g2.reset(graph_read(dir.write("n2.txt", "x y\ny z\nx z\nz w\n").c_str()));
  }
};

// A file of a user-mistake table: its name, its text and the outcome expected.
struct text_case {
  const char* file;
  std::string text;
  std::string expected;
};

#endif
