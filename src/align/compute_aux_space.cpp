#include "align/compute_aux_space.h"

#include <climits>

#include "run/orl_alloc.h"
#include "run/orl_error.h"
#include "run/orl_guard.h"

namespace {

[[noreturn]] void aux_space_failure() {
  orl_error("Error allocating auxiliary space. Not enough memory?");
  orl_quit(1);
}

// An int array of count entries, stored into *slot at once so that compute_aux_space_delete
// finds it if a later array cannot be had.
void aux_array_malloc(int** slot, long long count) {
  *slot = static_cast<int*>(orl_malloc_array(static_cast<size_t>(count), sizeof(int)));
  if (!*slot) aux_space_failure();
}

}  // namespace

compute_aux_space* compute_aux_space_malloc(const graph* domain, const graph* range) {
  // Counts and positions are int: a pair with more edges than an int holds is refused.
  long long listed = static_cast<long long>(domain->n_edges) + range->n_edges;
  long long n2 = range->n_vertices;
  if (listed > INT_MAX || n2 >= INT_MAX) aux_space_failure();
  orl_guard<compute_aux_space, compute_aux_space_delete> space(
      static_cast<compute_aux_space*>(orl_calloc(1, sizeof(compute_aux_space))));
  if (!space.get()) aux_space_failure();
  aux_array_malloc(&space->pair_weight, listed);
  aux_array_malloc(&space->row_start, n2 + 1);
  aux_array_malloc(&space->column, listed);
  aux_array_malloc(&space->pair_low, listed);
  aux_array_malloc(&space->pair_high, listed);
  aux_array_malloc(&space->row_count, n2);
  aux_array_malloc(&space->seen_at, n2);
  aux_array_malloc(&space->node_cover, n2);
  aux_array_malloc(&space->preimage, n2);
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
  orl_free(space);
}
