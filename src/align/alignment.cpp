// SPDX-License-Identifier: MIT
#include "align/alignment.h"

#include <cstdio>
#include <cstring>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "perm/tensor.h"

void alignment_networks_check(const graph* network1, const graph* network2, const char* path1) {
  // Tested first because zero nodes would pass the size comparison below, whatever Network 2
  // holds.
  if (network1->n_vertices == 0) {
    // A network held in memory (the Python module's) has no path to name.
    if (path1 && path1[0])
      orl_error("Network 1 (%s) has no nodes.", path1);
    else
      orl_error("Network 1 has no nodes.");
    orl_quit(1);
  }
  if (network1->n_vertices <= network2->n_vertices) return;
  orl_error(
      "The number of nodes in Network 1 need to be less or equal to to the nodes in Network 2");
  orl_quit(1);
}

alignment* alignment_calloc(const graph* domain, const graph* range) {
  if (domain->n_vertices > range->n_vertices) {
    fputs("alignment_malloc: Size of domain is larger than size of range\n", stderr);
    return nullptr;
  }
  // The guard owns the record until release, so leaving early by an exception still runs
  // alignment_delete on it.
  orl_guard<alignment, alignment_delete> a(
      static_cast<alignment*>(orl_calloc(1, sizeof(alignment))));
  if (!a.get()) {
    orl_error_memory("alignment");
    orl_quit(1);
  }
  a->domain = domain;
  a->range = range;
  // The degree is N2, not N1: with 3 nodes mapped into 5, entries 0 to 2 are the images and
  // entries 3 and 4 hold the unmatched Network 2 nodes.
  a->perm = permutation_calloc(range->n_vertices);
  // No real count is negative, so -1 marks an unscored record; scored and union_edges stay 0 from
  // the zeroed allocation.
  a->conserved_edges = -1;
  a->induced_edges = -1;
  a->score = -1.0f;
  return a.release();
}

void alignment_delete(alignment* a) {
  if (!a) return;
  permutation_delete(a->perm);
  orl_free(a);
}

// The scored flag keeps its old value too, so a record scored earlier must be scored again after
// the shuffle.
void alignment_randomize(alignment* a, rng* stream) { permutation_randomize(a->perm, stream); }

int alignment_tensor(alignment* child, const alignment* parent1, const alignment* parent2,
                     tensor_aux_space* space, rng* stream) {
  return tensor(child->perm, parent1->perm, parent2->perm, space, stream);
}

int alignment_correct_nodes(const alignment* a) {
  int count = 0;
  for (int i = 0; i < a->domain->n_vertices; ++i) {
    const char* own = a->domain->vertices_by_number[i]->name;
    const char* image = a->range->vertices_by_number[evaluate(a->perm, i)]->name;
    if (strcmp(own, image) == 0) ++count;
  }
  return count;
}

float alignment_node_correctness(const alignment* a) {
  // Casting before the division keeps the fraction: 3 matches among 4 nodes give 0.75, not 0. An
  // empty domain would give NaN.
  return static_cast<float>(alignment_correct_nodes(a)) / static_cast<float>(a->domain->n_vertices);
}
