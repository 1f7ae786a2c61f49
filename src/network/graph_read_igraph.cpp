// SPDX-License-Identifier: MIT
// The GraphML, GML and Pajek readers, through igraph's C library: the one file of the project
// that uses igraph. igraph parses the file into its own graph with the C attribute handler;
// the nodes and edges are then copied into ours, named and checked the way our outputs need.
//
// igraph reports an error by calling its error handler, which by default aborts the process.
// While a read is under way a handler of ours is installed instead: it keeps igraph's first
// reason, releases what igraph had allocated (IGRAPH_FINALLY_FREE, as igraph's own "ignore"
// handler does) and returns, so that the failing igraph call returns its error code and the
// read abandons through the project's error channel. Nothing is thrown through igraph's code.
#include <igraph.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_notice.h"
#include "network/foreign_checks.h"
#include "network/graph_read.h"

namespace {

// The vertex attributes that name a node, in the order they are tried.
const char* const NAME_ATTRIBUTES[] = {"name", "label", "id"};

char first_reason[512];  // igraph's first reason during the current read

void keep_reason(const char* reason, const char*, int, igraph_error_t) {
  if (first_reason[0] == '\0' && reason && reason[0]) {
    snprintf(first_reason, sizeof first_reason, "%s", reason);
  }
  IGRAPH_FINALLY_FREE();
}

// The path of the file being read, for igraph's warnings.
const char* warning_path;

void print_warning(const char* reason, const char*, int) {
  orl_notice(ORL_WARNING, "Network file %s: %s", warning_path, reason);
}

// igraph's handlers and attribute table for the span of one read, the earlier ones restored
// after it (also when the read is abandoned).
class igraph_session {
 public:
  explicit igraph_session(const char* path)
      : errors_(igraph_set_error_handler(keep_reason)),
        warnings_(igraph_set_warning_handler(print_warning)),
        attributes_(igraph_set_attribute_table(&igraph_cattribute_table)) {
    first_reason[0] = '\0';
    warning_path = path;
  }
  ~igraph_session() {
    igraph_set_attribute_table(attributes_);
    igraph_set_warning_handler(warnings_);
    igraph_set_error_handler(errors_);
  }
  igraph_session(const igraph_session&) = delete;
  igraph_session& operator=(const igraph_session&) = delete;

 private:
  igraph_error_handler_t* errors_;
  igraph_warning_handler_t* warnings_;
  igraph_attribute_table_t* attributes_;
};

// An igraph graph owned while it is copied; destroyed when the read ends or is abandoned.
class parsed_graph {
 public:
  parsed_graph() = default;
  ~parsed_graph() {
    if (made) igraph_destroy(&g);
  }
  parsed_graph(const parsed_graph&) = delete;
  parsed_graph& operator=(const parsed_graph&) = delete;

  igraph_t g;
  bool made = false;
};

[[noreturn]] void read_failure(const char* path, const char* reason) {
  orl_error_of(ORL_FAILURE_FORMAT, "Error reading network file: %s: %s", path, reason);
  orl_quit(1);
}

[[noreturn]] void no_memory_for_text() {
  orl_error_memory("network file text");
  orl_quit(1);
}

// The rest of stream, whole, in a block of ours that *size bytes fill: the checks read it
// before and after igraph, which reads it through a stream of its own, so that a pipe reads
// like a file.
char* read_whole(FILE* stream, const char* path, size_t* size) {
  size_t room = 1 << 16;
  size_t used = 0;
  orl_block_guard text(orl_malloc(room));
  if (!text.get()) no_memory_for_text();
  for (;;) {
    used += fread(static_cast<char*>(text.get()) + used, 1, room - used, stream);
    if (used < room) break;
    void* larger = room <= SIZE_MAX / 2 ? orl_realloc_array(text.get(), room * 2, 1) : nullptr;
    if (!larger) no_memory_for_text();
    text.release();
    text.reset(larger);
    room *= 2;
  }
  if (ferror(stream)) read_failure(path, "the file cannot be read");
  *size = used;
  return static_cast<char*>(text.release());
}

igraph_error_t parse_stream(igraph_t* g, FILE* stream, graph_igraph_format format) {
  switch (format) {
    case GRAPH_GRAPHML:
      return igraph_read_graph_graphml(g, stream, 0);
    case GRAPH_GML:
      return igraph_read_graph_gml(g, stream);
    case GRAPH_PAJEK:
      break;
  }
  return igraph_read_graph_pajek(g, stream);
}

// igraph's parse of the size bytes of text, read through a stream over them.
igraph_error_t parse(igraph_t* g, char* text, size_t size, graph_igraph_format format) {
  orl_file_guard stream(fmemopen(text, size, "r"));
  if (!stream.get()) no_memory_for_text();
  return parse_stream(g, stream.get(), format);
}

// Room for a number written with "%.15g".
const size_t NUMBER_ROOM = 32;

// The text of vertex v's attribute: a string as igraph holds it, or a number (GML ids are
// numbers) written into number in the shortest form "%.15g" gives. Null when the graph has
// no such attribute, or v's value is empty, missing (NaN) or of another type.
const char* attribute_text(const igraph_t* g, const char* attribute, igraph_integer_t v,
                           char (&number)[NUMBER_ROOM]) {
  if (!igraph_cattribute_has_attr(g, IGRAPH_ATTRIBUTE_VERTEX, attribute)) return nullptr;
  igraph_attribute_type_t type;
  const igraph_attribute_elemtype_t kind = IGRAPH_ATTRIBUTE_VERTEX;
  if (igraph_cattribute_table.gettype(g, &type, kind, attribute) != IGRAPH_SUCCESS) return nullptr;
  if (type == IGRAPH_ATTRIBUTE_STRING) {
    const char* value = igraph_cattribute_VAS(g, attribute, v);
    return value && value[0] ? value : nullptr;
  }
  if (type != IGRAPH_ATTRIBUTE_NUMERIC) return nullptr;
  igraph_real_t value = igraph_cattribute_VAN(g, attribute, v);
  if (std::isnan(value)) return nullptr;
  snprintf(number, sizeof number, "%.15g", value);
  return number;
}

// The reason a name breaks the one rule for names (vertex_name_check), or null; igraph gives
// no empty names here (attribute_text skips them).
const char* name_fault_text(const char* name) {
  switch (vertex_name_check(name)) {
    case VERTEX_NAME_OK:
    case VERTEX_NAME_EMPTY:
      break;
    case VERTEX_NAME_BLANK:
      return "holds white space";
    case VERTEX_NAME_HASH:
      return "begins with #";
  }
  return nullptr;
}

// Vertex k of g: igraph's vertex k, named by the first of NAME_ATTRIBUTES it has a value for.
void copy_vertices(graph* g, const igraph_t* parsed, const char* path) {
  int n = static_cast<int>(igraph_vcount(parsed));
  graph_vertex_malloc(g, n);
  g->n_vertices = 0;  // counts the vertices stored, as the GW reader does
  char number[NUMBER_ROOM];
  char reason[ORL_ERRSTR_SIZE];
  for (int k = 0; k < n; ++k) {
    const char* name = nullptr;
    for (const char* attribute : NAME_ATTRIBUTES) {
      name = attribute_text(parsed, attribute, k, number);
      if (name) break;
    }
    if (!name) {
      snprintf(reason, sizeof reason, "node %d has no name, label or id", k + 1);
      read_failure(path, reason);
    }
    if (const char* fault = name_fault_text(name)) {
      snprintf(reason, sizeof reason, "node name \"%s\" %s", name, fault);
      read_failure(path, reason);
    }
    vertex* v = vertex_malloc(name, k);
    g->vertices_by_name[k] = v;
    g->vertices_by_number[k] = v;
    g->n_vertices = k + 1;
  }
  graph_sort_vertices(g);
  for (int i = 1; i < n; ++i) {
    if (strcmp(g->vertices_by_name[i - 1]->name, g->vertices_by_name[i]->name) == 0) {
      snprintf(reason, sizeof reason, "two nodes are named \"%s\"", g->vertices_by_name[i]->name);
      read_failure(path, reason);
    }
  }
}

// Every edge of igraph's graph in its order, stored (smaller, larger); self-loops dropped as
// the edge-list reader drops them.
void copy_edges(graph* g, const igraph_t* parsed) {
  int m = static_cast<int>(igraph_ecount(parsed));
  graph_edge_malloc(g, m);
  g->n_edges = 0;
  for (int e = 0; e < m; ++e) {
    igraph_integer_t a;
    igraph_integer_t b;
    igraph_edge(parsed, e, &a, &b);
    if (a == b) continue;
    int low = static_cast<int>(a < b ? a : b);
    int high = static_cast<int>(a < b ? b : a);
    g->edges[g->n_edges++] = edge_malloc(low, high);
  }
  graph_edge_realloc(g, g->n_edges);
}

}  // namespace

void graph_igraph_read(graph* g, FILE* stream, const char* path, graph_igraph_format format) {
  int c = getc(stream);
  if (c == EOF) {
    read_failure(path, ferror(stream) ? "the file cannot be read" : "the file is empty");
  }
  ungetc(c, stream);
  size_t size;
  orl_block_guard text(read_whole(stream, path, &size));
  char* bytes = static_cast<char*>(text.get());
  foreign_check_before_parse(bytes, size, format, path);
  // The session outlives igraph's graph: igraph_destroy releases the attributes through the
  // attribute table that made them.
  igraph_session session(path);
  parsed_graph parsed;
  igraph_error_t status = parse(&parsed.g, bytes, size, format);
  if (status != IGRAPH_SUCCESS) {
    read_failure(path, first_reason[0] ? first_reason : igraph_strerror(status));
  }
  parsed.made = true;
  if (format == GRAPH_GRAPHML) foreign_check_graphml(bytes, size, path);
  if (igraph_vcount(&parsed.g) > INT_MAX || igraph_ecount(&parsed.g) > INT_MAX) {
    read_failure(path, "too many nodes or edges");
  }
  if (igraph_is_directed(&parsed.g)) {
    orl_notice(ORL_WARNING, "Network file %s: directed edges taken as undirected.", path);
  }
  copy_vertices(g, &parsed.g, path);
  copy_edges(g, &parsed.g);
}
