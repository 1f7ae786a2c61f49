// SPDX-License-Identifier: MIT
#include "network/vertex.h"

#include <cctype>

#include "base/orl_alloc.h"
#include "base/orl_error.h"

// Creates, releases and checks named vertices; each vertex owns its copy of the name, so a reader
// may reuse its line buffer afterwards.
vertex* vertex_malloc(const char* name, int number) {
  vertex* v = static_cast<vertex*>(orl_malloc(sizeof(vertex)));
  if (!v) {
    orl_error_memory("vertex");
    orl_quit(1);
  }
  v->name = orl_strdup(name);
  if (!v->name) {
    orl_free(v);
    orl_error_memory("vertex name");
    orl_quit(1);
  }
  v->number = number;
  return v;
}

void vertex_delete(vertex* v) {
  if (!v) return;
  orl_free(v->name);
  orl_free(v);
}

vertex_name_fault vertex_name_check(const char* name) {
  if (name[0] == '\0') return VERTEX_NAME_EMPTY;
  // Tested before white space, so "# a" gives VERTEX_NAME_HASH.
  if (name[0] == '#') return VERTEX_NAME_HASH;
  for (const char* p = name; *p; ++p) {
    // The cast matters where char is signed: isspace is undefined for negative values other than
    // EOF.
    if (isspace(static_cast<unsigned char>(*p))) return VERTEX_NAME_BLANK;
  }
  return VERTEX_NAME_OK;
}
