// SPDX-License-Identifier: MIT
// The bodies of the network-file harnesses: the file ending picks the reader, and the outcome
// is compared with a plain model of the format; for the formats igraph parses, igraph is the
// model, and the harness checks what the project adds to it.
#ifndef ORLAN_FUZZ_GRAPH_FUZZ_H
#define ORLAN_FUZZ_GRAPH_FUZZ_H

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "fuzz_support.h"
#include "gw_model.h"
#include "network/graph_read.h"
#include "pairs_model.h"

/* fuzz_graph_read_gw: writes the input to "network.gw" and reads it with graph_read; the
 * graph must meet the invariants and match the model, or the run must end with the model's
 * message. */
inline void fuzz_graph_read_gw(const uint8_t* data, size_t size, const gw_model& model) {
  std::string path = fuzz_write("network.gw", data, size);
  try {
    orl_guard<graph, graph_delete> g(graph_read(path.c_str()));
    fuzz_check_graph(g.get(), false);
    if (!model.message.empty()) fuzz_fail("read a file the model rejects");
    int dropped;
    fuzz_check_model(g.get(), model.names, fuzz_unique_edges(model.edges, &dropped));
  } catch (const orl_abandon&) {
    fuzz_expect_model_message(model.message, path);
  }
}

/* fuzz_graph_read_pairs: the same for an edge-list or SIF file stored under name. */
inline void fuzz_graph_read_pairs(const uint8_t* data, size_t size, const char* name,
                                  const pairs_model& model) {
  std::string path = fuzz_write(name, data, size);
  try {
    orl_guard<graph, graph_delete> g(graph_read(path.c_str()));
    fuzz_check_graph(g.get(), true);
    if (!model.message.empty()) fuzz_fail("read a file the model rejects");
    int dropped;
    fuzz_check_model(g.get(), model.names, fuzz_unique_edges(model.edges, &dropped));
  } catch (const orl_abandon&) {
    fuzz_expect_model_message(model.message, path);
  }
}

/* fuzz_graph_read_igraph: writes the input to name (ending in .graphml, .gml or .net) and
 * reads it with graph_read; the graph must meet the invariants, with every edge (smaller,
 * larger) and every name non-empty, free of white space, not beginning with "#" and unique, or
 * the run must end with
 * "Error reading network file: %s: " and a reason or with a line's refusal. */
inline void fuzz_graph_read_igraph(const uint8_t* data, size_t size, const char* name) {
  std::string path = fuzz_write(name, data, size);
  try {
    orl_guard<graph, graph_delete> g(graph_read(path.c_str()));
    fuzz_check_graph(g.get(), true);
    for (int i = 0; i < g->n_vertices; ++i) {
      const char* v = g->vertices_by_name[i]->name;
      if (v[0] == '\0') fuzz_fail("an empty name");
      if (v[0] == '#') fuzz_fail(std::string("a name beginning with #: ") + v);
      for (const char* p = v; *p; ++p) {
        if (isspace(static_cast<unsigned char>(*p))) fuzz_fail(std::string("white space in ") + v);
      }
      if (i > 0 && strcmp(g->vertices_by_name[i - 1]->name, v) == 0) {
        fuzz_fail(std::string("two nodes named ") + v);
      }
    }
  } catch (const orl_abandon&) {
    fuzz_expect_message({"Error reading network file: " + path + ": %s",
                         "%s in network file (line = %d): " + path});
  }
}

#endif
