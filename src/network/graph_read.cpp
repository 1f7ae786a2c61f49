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
  // The length test comes first, so path + n - m can't point before the string; for "a.gw" and
  // ".gw", n is 4, m is 3 and the comparison starts at index 1.
  return n >= m && memcmp(path + n - m, ending, m) == 0;
}

// A file's format, told by its ending; every other ending is an edge list's.
enum file_format { FORMAT_GW, FORMAT_SIF, FORMAT_GRAPHML, FORMAT_GML, FORMAT_PAJEK, FORMAT_LIST };

// Only the very end counts, so "net.gw.txt" and "NET.GW" are both edge lists.
file_format format_of(const char* path) {
  if (ends_with(path, ".gw")) return FORMAT_GW;
  if (ends_with(path, ".sif")) return FORMAT_SIF;
  if (ends_with(path, ".graphml") || ends_with(path, ".xml")) return FORMAT_GRAPHML;
  if (ends_with(path, ".gml")) return FORMAT_GML;
  if (ends_with(path, ".net") || ends_with(path, ".pajek")) return FORMAT_PAJEK;
  return FORMAT_LIST;
}

// Only the edge-list branch uses min_weight; the caller has to refuse a nonzero one for the other
// formats beforehand.
void read_by_format(graph* g, FILE* stream, const char* path, double min_weight) {
  switch (format_of(path)) {
    case FORMAT_GW:
      // The inner call is an argument, so the vertex section is read before the edge section
      // begins, and its line count keeps later messages numbered from the file's start.
      graph_read_edges(g, stream, path, graph_read_vertices(g, stream, path));
      break;
    case FORMAT_SIF:
      graph_sif_read(g, stream, path);
      break;
    case FORMAT_GRAPHML:
      graph_igraph_read(g, stream, path, GRAPH_GRAPHML);
      break;
    case FORMAT_GML:
      graph_igraph_read(g, stream, path, GRAPH_GML);
      break;
    case FORMAT_PAJEK:
      graph_igraph_read(g, stream, path, GRAPH_PAJEK);
      break;
    case FORMAT_LIST:
      graph_edge_list_read(g, stream, path,
                           ends_with(path, ".csv") ? GRAPH_LIST_CSV : GRAPH_LIST_BLANKS,
                           min_weight);
      break;
  }
}

}  // namespace

graph* graph_read(const char* path) { return graph_read_weighted(path, 0.0); }

graph* graph_read_weighted(const char* path, double min_weight) {
  // Checked before the file is opened; a negative min_weight is refused here too.
  if (min_weight != 0.0 && format_of(path) != FORMAT_LIST) {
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
  // release() takes the stream from its guard, which would otherwise close it a second time.
  fclose(stream.release());
  graph_finish_edges(g.get(), "Network file ", path);
  // Logged after graph_finish_edges, so repeated edges are not in the count.
  orl_log("Graph %s read. %d vertices, %d edges.\n", path, g->n_vertices, g->n_edges);
  return g.release();
}
