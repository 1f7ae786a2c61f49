// SPDX-License-Identifier: MIT
#include "network/graph_read.h"

#include <cstring>
#include <initializer_list>

#include "base/line_buffer.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_log.h"

namespace {

// Exact, case-sensitive comparison of the last characters of path with ending.
bool ends_with(const char* path, const char* ending) {
  size_t n = strlen(path);
  size_t m = strlen(ending);
  return n >= m && memcmp(path + n - m, ending, m) == 0;
}

// The formats other than edge lists, which carry no weights an edge list's reader could read.
bool is_edge_list(const char* path) {
  for (const char* ending : {".gw", ".sif", ".graphml", ".xml", ".gml", ".net", ".pajek"})
    if (ends_with(path, ending)) return false;
  return true;
}

void read_by_format(graph* g, FILE* stream, const char* path, double min_weight) {
  if (ends_with(path, ".gw")) {
    graph_read_edges(g, stream, path, graph_read_vertices(g, stream, path));
  } else if (ends_with(path, ".sif")) {
    graph_sif_read(g, stream, path);
  } else if (ends_with(path, ".graphml") || ends_with(path, ".xml")) {
    graph_igraph_read(g, stream, path, GRAPH_GRAPHML);
  } else if (ends_with(path, ".gml")) {
    graph_igraph_read(g, stream, path, GRAPH_GML);
  } else if (ends_with(path, ".net") || ends_with(path, ".pajek")) {
    graph_igraph_read(g, stream, path, GRAPH_PAJEK);
  } else {
    const char* separators = ends_with(path, ".csv") ? GRAPH_LIST_CSV : GRAPH_LIST_BLANKS;
    graph_edge_list_read(g, stream, path, separators, min_weight);
  }
}

}  // namespace

graph* graph_read(const char* path) { return graph_read_weighted(path, 0.0); }

graph* graph_read_weighted(const char* path, double min_weight) {
  if (min_weight != 0.0 && !is_edge_list(path)) {
    orl_error("Edge weights are read from edge lists only, not from network file: %s", path);
    orl_quit(1);
  }
  orl_file_guard stream(text_open(path));
  if (!stream.get()) {
    orl_error_of(ORL_FAILURE_FILE, "Couldn't open network file: %s", path);
    orl_quit(1);
  }
  orl_guard<graph, graph_delete> g(graph_malloc());
  read_by_format(g.get(), stream.get(), path, min_weight);
  fclose(stream.release());
  graph_finish_edges(g.get(), "Network file ", path);
  orl_log("Graph %s read. %d vertices, %d edges.\n", path, g->n_vertices, g->n_edges);
  return g.release();
}
