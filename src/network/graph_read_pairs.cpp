// SPDX-License-Identifier: MIT
// The edge-list and SIF readers, and the builder of a network held in memory as names and
// pairs of names. All fill the graph the same way: vertices numbered in order of first
// occurrence, edges stored as (smaller, larger) number, self-loops dropped, arrays grown by
// doubling and trimmed at the end.
#include <cctype>
#include <climits>
#include <cstring>

#include "base/line_buffer.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "network/graph_read.h"
#include "network/name_index.h"

namespace {

const int INITIAL_ROOM = 1024;
const size_t MAX_NAME = 511;  // longest edge-list name

using index_guard = orl_guard<name_index, name_index_delete>;

// A graph being filled, with the room of its arrays and the hash of the names stored so far.
struct filler {
  graph* g;
  name_index* names;
  int vertex_room;
  int edge_room;
};

[[noreturn]] void read_error(const char* path) {
  orl_error("Error reading network file: %s", path);
  orl_quit(1);
}

// A refused line: "<what> in network file (line = N): <path>".
[[noreturn]] void line_error(const char* what, int line, const char* path) {
  orl_error("%s in network file (line = %d): %s", what, line, path);
  orl_quit(1);
}

// A name of a file's line held to the one rule for names (vertex_name_check).
void check_name(const char* name, int line, const char* path) {
  switch (vertex_name_check(name)) {
    case VERTEX_NAME_OK:
      return;
    case VERTEX_NAME_EMPTY:
      line_error("Empty node name", line, path);
    case VERTEX_NAME_BLANK:
      line_error("Node name with white space", line, path);
    case VERTEX_NAME_HASH:
      line_error("Node name beginning with #", line, path);
  }
}

// The next room when doubling: 2048, 4096 and so on, INT_MAX at last; -1 once INT_MAX is
// full, which the resize functions report as an allocation failure.
int doubled(int room) {
  if (room == INT_MAX) return -1;
  int twice = orl_int_size(room, 2);
  return twice < 0 ? INT_MAX : twice;
}

void start(filler* f, graph* g, name_index* names) {
  f->g = g;
  f->names = names;
  graph_vertex_malloc(g, INITIAL_ROOM);
  g->n_vertices = 0;
  graph_edge_malloc(g, INITIAL_ROOM);
  g->n_edges = 0;
  f->vertex_room = INITIAL_ROOM;
  f->edge_room = INITIAL_ROOM;
}

// The number of the vertex named name, made and stored at the end when the name is new.
int resolve(filler* f, const char* name) {
  graph* g = f->g;
  int k = name_index_find(f->names, g, name);
  if (k >= 0) return k;
  if (g->n_vertices == f->vertex_room) {
    int room = doubled(f->vertex_room);
    graph_vertex_realloc(g, room);
    name_index_reserve(f->names, g, room);
    f->vertex_room = room;
  }
  k = g->n_vertices;
  vertex* v = vertex_malloc(name, k);
  g->vertices_by_name[k] = v;
  g->vertices_by_number[k] = v;
  g->n_vertices = k + 1;
  name_index_add(f->names, g, k);
  return k;
}

// Appends the edge between vertices a and b, smaller number first; a self-loop adds nothing.
void add_edge(filler* f, int a, int b) {
  if (a == b) return;
  graph* g = f->g;
  if (g->n_edges == f->edge_room) {
    int room = doubled(f->edge_room);
    graph_edge_realloc(g, room);
    f->edge_room = room;
  }
  g->edges[g->n_edges++] = edge_malloc(a < b ? a : b, a < b ? b : a);
}

// The arrays trimmed to their contents and the vertices sorted (the edges stay in reading
// order: graph_read, or graph_from_names, sorts them once their repeats are gone).
void finish_filled(filler* f) {
  graph_vertex_realloc(f->g, f->g->n_vertices);
  graph_edge_realloc(f->g, f->g->n_edges);
  graph_sort_vertices(f->g);
}

// After the last line: a read error is reported; otherwise as finish_filled.
void finish(filler* f, FILE* stream, const char* path) {
  if (ferror(stream)) read_error(path);
  finish_filled(f);
}

// The next word of *p (white space as isspace), terminated in place; *p moves past it. Null
// when the text holds no further word.
char* next_word(char** p) {
  char* s = *p;
  while (isspace(static_cast<unsigned char>(*s))) ++s;
  if (*s == '\0') return nullptr;
  char* e = s;
  while (*e != '\0' && !isspace(static_cast<unsigned char>(*e))) ++e;
  *p = *e ? e + 1 : e;
  *e = '\0';
  return s;
}

void edge_list_line(filler* f, char* line, int number, const char* path) {
  char* p = line;
  char* u = next_word(&p);
  if (!u || u[0] == '#') return;
  char* v = next_word(&p);
  if (!v) line_error("Edge line with one name", number, path);
  if (strlen(u) > MAX_NAME || strlen(v) > MAX_NAME)
    line_error("Node name longer than 511 characters", number, path);
  check_name(v, number, path);
  int a = resolve(f, u);
  add_edge(f, a, resolve(f, v));
}

void sif_line(filler* f, char* line, int number, const char* path) {
  const char* delimiters = " \r\t\n";
  char* save;
  char* source = strtok_r(line, delimiters, &save);
  if (!source || source[0] == '#') return;
  char* type = strtok_r(nullptr, delimiters, &save);
  char* target = type ? strtok_r(nullptr, delimiters, &save) : nullptr;
  if (!target) line_error("Interaction line without a target", number, path);
  check_name(source, number, path);
  int a = resolve(f, source);
  for (; target; target = strtok_r(nullptr, delimiters, &save)) {
    check_name(target, number, path);
    add_edge(f, a, resolve(f, target));
  }
}

// A name held in memory, held to the rule the files' names keep.
const char* memory_name(const char* name, const char* label) {
  switch (vertex_name_check(name)) {
    case VERTEX_NAME_OK:
      return name;
    case VERTEX_NAME_EMPTY:
      orl_error("Empty node name in %s", label);
      break;
    case VERTEX_NAME_BLANK:
      orl_error("Node name with white space in %s: \"%s\"", label, name);
      break;
    case VERTEX_NAME_HASH:
      orl_error("Node name beginning with # in %s: %s", label, name);
      break;
  }
  orl_quit(1);
}

}  // namespace

void graph_edge_list_read(graph* g, FILE* stream, const char* path) {
  orl_guard<line_buffer, line_buffer_delete> line(line_buffer_create());
  index_guard names(name_index_create(INITIAL_ROOM));
  filler f;
  start(&f, g, names.get());
  for (int number = 1; line_buffer_read(line.get(), stream); ++number)
    edge_list_line(&f, line->text, number, path);
  finish(&f, stream, path);
}

void graph_sif_read(graph* g, FILE* stream, const char* path) {
  orl_guard<line_buffer, line_buffer_delete> line(line_buffer_create());
  index_guard names(name_index_create(INITIAL_ROOM));
  filler f;
  start(&f, g, names.get());
  for (int number = 1; line_buffer_read_trimmed(line.get(), stream); ++number)
    sif_line(&f, line->text, number, path);
  finish(&f, stream, path);
}

graph* graph_from_names(const char* label, const char* const* names, int name_count,
                        const char* const* ends, int pair_count) {
  orl_guard<graph, graph_delete> g(graph_malloc());
  index_guard index(name_index_create(INITIAL_ROOM));
  filler f;
  start(&f, g.get(), index.get());
  for (int k = 0; k < name_count; ++k) {
    const int known = g->n_vertices;
    if (resolve(&f, memory_name(names[k], label)) < known) {
      orl_error("Node %s is listed twice in %s", names[k], label);
      orl_quit(1);
    }
  }
  for (int k = 0; k < pair_count; ++k) {
    const int a = resolve(&f, memory_name(ends[2 * k], label));
    add_edge(&f, a, resolve(&f, memory_name(ends[2 * k + 1], label)));
  }
  finish_filled(&f);
  graph_finish_edges(g.get(), "", label);
  printf("Graph %s read. %d vertices, %d edges.\n", label, g->n_vertices, g->n_edges);
  return g.release();
}
