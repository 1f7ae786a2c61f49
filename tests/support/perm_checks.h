// SPDX-License-Identifier: MIT
// Checks on permutations shared by the permutation, alignment and genetic-search tests.
#ifndef ORLAN_TESTS_PERM_CHECKS_H
#define ORLAN_TESTS_PERM_CHECKS_H

#include <vector>

#include "perm/permutation.h"

// True when p has the given degree and holds each of 0 .. degree-1 exactly once. The degree
// is compared first so that a short permutation is never read past its end.
inline bool is_permutation(const permutation* p, int degree) {
  if (p->degree != degree) return false;
  std::vector<char> seen(static_cast<size_t>(degree), 0);
  for (int i = 0; i < degree; i++) {
    const int v = p->elements[i];
    if (v < 0 || v >= degree || seen[v]) return false;
    seen[v] = 1;
  }
  return true;
}

// Every entry of p, in position order.
inline std::vector<int> perm_values(const permutation* p) {
  return std::vector<int>(p->elements, p->elements + p->degree);
}

#endif
