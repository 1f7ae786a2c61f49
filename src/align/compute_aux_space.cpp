// SPDX-License-Identifier: MIT
#include "align/compute_aux_space.h"

#include "base/aux_space.h"
#include "base/orl_alloc.h"
#include "base/orl_guard.h"

// Builds and frees the scratch arrays for scoring one pair of networks. Sizes are checked before
// anything is allocated, and the arrays are then filled in under a guard that calls the delete
// function.
compute_aux_space* compute_aux_space_malloc(const graph* domain, const graph* range) {
  // Counts and positions are int: a pair with more edges than an int holds is refused.
  long long listed = static_cast<long long>(domain->n_edges) + range->n_edges;
  long long n2 = range->n_vertices;
  // N2 + 1 is tested because row_start has that many entries: N2 = 2147483647 fits an int, N2 + 1
  // does not.
  if (orl_int_size(listed, 1) < 0 || orl_int_size(n2 + 1, 1) < 0) aux_space_no_memory();
  // Zeroing makes arrays not yet allocated null when the guard cleans up part way.
  orl_guard<compute_aux_space, compute_aux_space_delete> space(
      static_cast<compute_aux_space*>(orl_calloc(1, sizeof(compute_aux_space))));
  if (!space.get()) aux_space_no_memory();
  space->pair_weight = aux_space_int_array(listed);
  space->row_start = aux_space_int_array(n2 + 1);
  space->column = aux_space_int_array(listed);
  space->pair_low = aux_space_int_array(listed);
  space->pair_high = aux_space_int_array(listed);
  space->row_count = aux_space_int_array(n2);
  space->seen_at = aux_space_int_array(n2);
  space->node_cover = aux_space_int_array(n2);
  space->preimage = aux_space_int_array(n2);
  // Rounds up to whole words, so 9000 nodes take 141; they are not cleared here, and
  // edge_lookup_count writes each one before reading bits.
  space->in_image = static_cast<uint64_t*>(
      orl_malloc_array(static_cast<size_t>((n2 + 63) / 64), sizeof(uint64_t)));
  if (!space->in_image) aux_space_no_memory();
  return space.release();
}

void compute_aux_space_delete(compute_aux_space* space) {
  if (!space) return;
  orl_free(space->pair_weight);
  orl_free(space->row_start);
  orl_free(space->column);
  orl_free(space->pair_low);
  orl_free(space->pair_high);
  orl_free(space->row_count);
  orl_free(space->seen_at);
  orl_free(space->node_cover);
  orl_free(space->preimage);
  orl_free(space->in_image);
  orl_free(space);
}
