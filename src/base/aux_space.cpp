// SPDX-License-Identifier: MIT
#include "base/aux_space.h"

#include "base/orl_alloc.h"
#include "base/orl_error.h"

// Turns a null from the allocator into a recorded memory error and a throw, so callers need no
// null test.
void aux_space_no_memory() {
  orl_error_memory("auxiliary space");
  orl_quit(1);
}

int* aux_space_int_array(long long count) {
  int* block = static_cast<int*>(orl_malloc_array(static_cast<size_t>(count), sizeof(int)));
  if (!block) aux_space_no_memory();
  return block;
}
