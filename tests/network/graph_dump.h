// Text views of a graph for compact assertions.
#ifndef ORLAN_TESTS_NETWORK_GRAPH_DUMP_H
#define ORLAN_TESTS_NETWORK_GRAPH_DUMP_H

#include <string>

#include "network/graph.h"

// A name with line feeds, carriage returns and tabs made visible.
inline std::string visible(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p) {
    if (*p == '\n') {
      out += "\\n";
    } else if (*p == '\r') {
      out += "\\r";
    } else if (*p == '\t') {
      out += "\\t";
    } else {
      out += *p;
    }
  }
  return out;
}

// "names by number | names by name | edges", e.g. "beta alpha | beta alpha | 0-1".
// The numbers are checked against the positions of vertices_by_number on the way.
inline std::string graph_dump(const graph* g) {
  std::string out;
  for (int k = 0; k < g->n_vertices; ++k) {
    if (k) out += ' ';
    out += visible(g->vertices_by_number[k]->name);
    if (g->vertices_by_number[k]->number != k) out += "<bad number>";
  }
  out += " |";
  for (int i = 0; i < g->n_vertices; ++i) out += ' ' + visible(g->vertices_by_name[i]->name);
  out += " |";
  for (int i = 0; i < g->n_edges; ++i) {
    out += ' ' + std::to_string(g->edges[i]->first) + '-' + std::to_string(g->edges[i]->second);
  }
  return out;
}

#endif
