// Alignments of graphs built in memory, for the alignment tests.
#ifndef ORLAN_TESTS_ALIGN_ALIGN_FIXTURE_H
#define ORLAN_TESTS_ALIGN_ALIGN_FIXTURE_H

#include <vector>

#include "align/alignment.h"
#include "run/orl_guard.h"
#include "support/perm_checks.h"
#include "support/test_graphs.h"

using alignment_guard = orl_guard<alignment, alignment_delete>;

inline void perm_set(alignment* a, const std::vector<int>& entries) {
  for (size_t k = 0; k < entries.size(); ++k) a->perm->elements[k] = entries[k];
}

#endif
