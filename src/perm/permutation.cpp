// SPDX-License-Identifier: MIT
#include "perm/permutation.h"

#include <cstdio>
#include <cstdlib>

#include "base/orl_alloc.h"
#include "base/orl_error.h"

namespace {

// A negative degree and either failed allocation end here, so all three give the same message.
[[noreturn]] void permutation_no_memory() {
  orl_error_memory("alignment");
  orl_quit(1);
}

}  // namespace

permutation* permutation_calloc(int n) {
  if (n < 0) permutation_no_memory();
  permutation* p = static_cast<permutation*>(orl_malloc(sizeof(permutation)));
  if (!p) permutation_no_memory();
  p->elements = static_cast<int*>(orl_malloc_array(static_cast<size_t>(n), sizeof(int)));
  if (!p->elements) {
    // The record goes first, since permutation_no_memory does not return and nothing else holds p.
    orl_free(p);
    permutation_no_memory();
  }
  p->degree = n;
  for (int i = 0; i < n; i++) p->elements[i] = i;
  return p;
}

void permutation_delete(permutation* p) {
  if (!p) return;
  orl_free(p->elements);
  orl_free(p);
}

void permutation_degree_mismatch(void) { fputs("Mismatch in degree\n", stderr); }

int inverse(permutation* out, const permutation* in) {
  if (out->degree != in->degree) {
    permutation_degree_mismatch();
    return 1;
  }
  const int* from = in->elements;
  int* to = out->elements;
  // Each image becomes an index: in = {2, 0, 1} sets to[2] = 0, to[0] = 1, to[1] = 2, so out = {1,
  // 2, 0}. The two arrays must be distinct, or entries would be overwritten before they are read.
  for (int i = 0; i < in->degree; i++) to[from[i]] = i;
  return 0;
}

void knuth_shuffle(permutation* p, rng* stream) {
  int* e = p->elements;
  for (int i = p->degree - 1; i >= 1; i--) {
    // j may equal i, which leaves e[i] in place; at i = 4 a draw of 13 picks 13 % 5 = 3.
    const int j = rng_next(stream) % (i + 1);
    const int held = e[i];
    e[i] = e[j];
    e[j] = held;
  }
}

void permutation_randomize(permutation* p, rng* stream) { knuth_shuffle(p, stream); }
