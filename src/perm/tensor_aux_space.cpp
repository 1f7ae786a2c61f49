// SPDX-License-Identifier: MIT
#include "perm/tensor_aux_space.h"

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"

tensor_aux_space* tensor_aux_space_malloc(int n) {
  // Zeroed, so that a partly built space can be released by tensor_aux_space_delete.
  orl_guard<tensor_aux_space, tensor_aux_space_delete> space(
      static_cast<tensor_aux_space*>(orl_calloc(1, sizeof(tensor_aux_space))));
  if (!space.get()) {
    orl_error_memory("auxiliary space");
    orl_quit(1);
  }
  // The guard owns the space while these allocate, so an abandon in a later call releases the
  // earlier records.
  space->quotient = permutation_calloc(n);
  space->cycles = cycle_representation_calloc(n);
  space->half = permutation_calloc(n);
  // The caller now owns the space; visited is still null, which tells the first crossover to
  // allocate it.
  return space.release();
}

void tensor_aux_space_delete(tensor_aux_space* space) {
  if (!space) return;
  // After a partial build some records are null, which their delete functions skip.
  permutation_delete(space->quotient);
  cycle_representation_delete(space->cycles);
  permutation_delete(space->half);
  orl_free(space->visited);
  orl_free(space->short_quotient);
  orl_free(space);
}
