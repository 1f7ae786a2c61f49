// SPDX-License-Identifier: MIT
#include "perm/cycle_representation.h"

#include <cstring>

#include "base/orl_alloc.h"
#include "base/orl_error.h"

namespace {

[[noreturn]] void cycle_data_no_memory() {
  orl_error_memory("cycle data");
  orl_quit(1);
}

// Writes the cycle of first (its smallest number) at the front of out and returns its length.
// Layout: perm and visited are flat arrays of n ints indexed by number.
int cycle_walk(int* out, const int* perm, int* visited, int first) {
  int x = first;
  int len = 0;
  do {
    visited[x] = 1;
    out[len++] = x;
    x = perm[x];
  } while (x > first);
  return len;
}

}  // namespace

cycle_representation* cycle_representation_calloc(int n) {
  if (n < 0) cycle_data_no_memory();
  cycle_representation* c =
      static_cast<cycle_representation*>(orl_malloc(sizeof(cycle_representation)));
  if (!c) cycle_data_no_memory();
  c->elements = static_cast<int*>(orl_malloc_array(static_cast<size_t>(n), sizeof(int)));
  if (!c->elements) {
    orl_free(c);
    cycle_data_no_memory();
  }
  c->degree = n;
  for (int i = 0; i < n; i++) c->elements[i] = i;
  return c;
}

void cycle_representation_delete(cycle_representation* c) {
  if (!c) return;
  orl_free(c->elements);
  orl_free(c);
}

int cycle_decomposition(cycle_representation* cyc, const permutation* perm) {
  if (cyc->degree != perm->degree) {
    permutation_degree_mismatch();
    return 1;
  }
  int* visited =
      static_cast<int*>(orl_malloc_array(static_cast<size_t>(perm->degree), sizeof(int)));
  if (!visited) {
    orl_error_memory("cycle map");
    orl_quit(1);
  }
  cycle_decomposition_into(cyc, perm, visited);
  orl_free(visited);
  return 0;
}

int cycle_decomposition_into(cycle_representation* cyc, const permutation* perm, int* visited) {
  if (cyc->degree != perm->degree) {
    permutation_degree_mismatch();
    return 1;
  }
  const int n = perm->degree;
  int* out = cyc->elements;
  memset(visited, 0, static_cast<size_t>(n) * sizeof(int));
  // Each cycle is walked into the front of out, then moved just before the cycles already
  // placed at the back, so the cycle found last ends up first.
  int end = n;
  for (int i = 0; i < n; i++) {
    if (visited[i]) continue;
    const int len = cycle_walk(out, perm->elements, visited, i);
    end -= len;
    memmove(out + end, out, static_cast<size_t>(len) * sizeof(int));
  }
  return 0;
}
