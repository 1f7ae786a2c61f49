// SPDX-License-Identifier: MIT
// Permutations and cycle records built from plain vectors for the permutation tests, and
// read back into vectors for comparison.
#ifndef ORLAN_TESTS_PERM_PERM_FIXTURE_H
#define ORLAN_TESTS_PERM_PERM_FIXTURE_H

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/orl_guard.h"
#include "perm/cycle_representation.h"
#include "perm/permutation.h"
#include "support/perm_checks.h"

using perm_guard = orl_guard<permutation, permutation_delete>;
using cycles_guard = orl_guard<cycle_representation, cycle_representation_delete>;

inline permutation* make_perm(const std::vector<int>& values) {
  permutation* p = permutation_calloc(static_cast<int>(values.size()));
  std::copy(values.begin(), values.end(), p->elements);
  return p;
}

// One name for both records, so that a check reads the same whichever it compares.
inline std::vector<int> values(const permutation* p) { return perm_values(p); }
inline std::vector<int> values(const cycle_representation* c) {
  return {c->elements, c->elements + c->degree};
}

// A permutation of 0 .. n-1 shuffled with rand(), so that srand() makes it repeatable.
inline std::vector<int> random_perm(int n) {
  std::vector<int> v(n);
  for (int i = 0; i < n; i++) v[i] = i;
  for (int i = n - 1; i > 0; i--) std::swap(v[i], v[rand() % (i + 1)]);
  return v;
}

#endif
