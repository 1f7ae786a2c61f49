// SPDX-License-Identifier: MIT
#include "network/edge.h"

#include "base/orl_alloc.h"
#include "base/orl_error.h"

// Allocates and releases single edge records; running out of memory ends the run, so callers need
// no null check.
edge* edge_malloc(int first, int second) {
  edge* e = static_cast<edge*>(orl_malloc(sizeof(edge)));
  if (!e) {
    orl_error_memory("edge");
    orl_quit(1);
  }
  e->first = first;
  e->second = second;
  return e;
}

void edge_delete(edge* e) { orl_free(e); }
