// SPDX-License-Identifier: MIT
// The edge-list and SIF readers, and the builder of a network held in memory as names and
// pairs of names. All fill the graph the same way: vertices numbered in order of first
// occurrence, edges stored as (smaller, larger) number, self-loops dropped, arrays grown by
// doubling and trimmed at the end.
#include <strings.h>

#include <cctype>
#include <climits>
#include <cmath>
#include <cstring>

#include "base/line_buffer.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_log.h"
#include "base/orl_notice.h"
#include "base/orl_number.h"
#include "network/graph_read.h"
#include "network/name_index.h"
#include "network/read_errors.h"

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
  orl_error_of(ORL_FAILURE_FILE, "Error reading network file: %s", path);
  orl_quit(1);
}

// A refused line whose kind has long been told "Error reading network file: <path>".
[[noreturn]] void read_line_error(const char* what, int line, const char* path) {
  network_line_error_under("Error reading network file", what, line, path);
}

// A name of a file's line held to the one rule for names (vertex_name_check).
void check_name(const char* name, int line, const char* path) {
  switch (vertex_name_check(name)) {
    case VERTEX_NAME_OK:
      return;
    case VERTEX_NAME_EMPTY:
      network_line_error("Empty node name", line, path);
    case VERTEX_NAME_BLANK:
      network_line_error("Node name with white space", line, path);
    case VERTEX_NAME_HASH:
      network_line_error("Node name beginning with #", line, path);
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

// ---- Edge lists ----------------------------------------------------------------------------

// The words of a line that the reader looks at: the two names, the weight and, in a header,
// the column names (a weight column further right is not looked for).
const int MAX_WORDS = 32;

// A line split into words, terminated in place.
struct list_line {
  char* words[MAX_WORDS];
  int count;   // words found, at most MAX_WORDS
  int number;  // the line number, from 1
};

// The state of one edge-list read.
struct list_reading {
  filler fill;
  bool separator[256];  // what ends a word: white space (isspace), and for CSV "," and '"'
  double min_weight;    // 0: the weight column is not read
  int weight_column;    // the word index of the weight: 2, or a header's score column
  int data_lines;       // lines that are neither blank nor comments, so far
  int left_out;         // lines below min_weight
  const char* path;
};

bool separates(const list_reading* r, char c) {
  return r->separator[static_cast<unsigned char>(c)];
}

// White space and the extra separators; the NUL that ends a text is none (split stops there).
void set_separators(list_reading* r, const char* extra) {
  for (int c = 0; c < 256; ++c) r->separator[c] = c != 0 && (isspace(c) || strchr(extra, c));
}

void split(const list_reading* r, char* text, list_line* line) {
  line->count = 0;
  char* p = text;
  while (line->count < MAX_WORDS) {
    while (*p != '\0' && separates(r, *p)) ++p;
    if (*p == '\0') return;
    line->words[line->count++] = p;
    while (*p != '\0' && !separates(r, *p)) ++p;
    if (*p == '\0') return;
    *p++ = '\0';
  }
}

bool is_number(const char* word) {
  double value;
  return orl_number_decimal(word, &value) == ORL_NUMBER_OK && !std::isnan(value);
}

// The column names that tools give the first two columns of an edge list: spreadsheets and
// Cytoscape, STRING's protein.links files, BioGRID's first TAB form, STRING's exports.
bool known_header(const list_line* line) {
  static const char* const pairs[][2] = {{"source", "target"},
                                         {"protein1", "protein2"},
                                         {"interactor_a", "interactor_b"},
                                         {"node1", "node2"}};
  if (line->count < 2) return false;
  for (const auto& pair : pairs) {
    if (strcasecmp(line->words[0], pair[0]) == 0 && strcasecmp(line->words[1], pair[1]) == 0)
      return true;
  }
  return false;
}

// A header's weight column: the first named "combined_score" (STRING's detailed files put it
// last), "score" or "weight" (a comment's leading "#" aside), else the third.
int weight_column_of(const list_line* header) {
  for (int k = 2; k < header->count; ++k) {
    const char* name = header->words[k];
    if (strcasecmp(name, "combined_score") == 0 || strcasecmp(name, "score") == 0 ||
        strcasecmp(name, "weight") == 0)
      return k;
  }
  return 2;
}

// The words of a header, each after a blank, as its note shows them.
char* header_words(const list_line* header) {
  size_t size = 1;
  for (int k = 0; k < header->count; ++k) size += 1 + strlen(header->words[k]);
  char* text = static_cast<char*>(orl_malloc(size));
  if (!text) {
    orl_error_memory("the header line");
    orl_quit(1);
  }
  char* end = text;
  for (int k = 0; k < header->count; ++k) {
    *end++ = ' ';
    end = stpcpy(end, header->words[k]);
  }
  *end = '\0';
  return text;
}

void skip_header(list_reading* r, const list_line* header) {
  r->weight_column = weight_column_of(header);
  const orl_block_guard words(header_words(header));
  orl_notice(ORL_NOTE, "Network file %s: line %d taken for a header and skipped:%s", r->path,
             header->number, static_cast<const char*>(words.get()));
}

// BioGRID's TAB 2.0 and 3.0 files begin with this comment; their first columns are an
// interaction id and gene ids, so that reading them as an edge list would give no network
// of the interactors' names.
void refuse_biogrid_tab(const list_reading* r, const list_line* line) {
  if (line->number != 1 || line->count < 3 || strcmp(line->words[0], "#BioGRID") != 0 ||
      strcmp(line->words[1], "Interaction") != 0 || strcmp(line->words[2], "ID") != 0)
    return;
  network_line_error(
      "BioGRID TAB header (its first columns are ids: cut -f 8,9 gives the official "
      "symbols)",
      line->number, r->path);
}

// The edge of a data line, unless its weight is below the least one.
void list_edge(list_reading* r, const list_line* line) {
  const char* path = r->path;
  if (line->count < 2) read_line_error("Edge line with one name", line->number, path);
  const char* u = line->words[0];
  const char* v = line->words[1];
  if (strlen(u) > MAX_NAME || strlen(v) > MAX_NAME)
    read_line_error("Node name longer than 511 characters", line->number, path);
  check_name(v, line->number, path);
  if (r->min_weight != 0.0) {
    if (line->count <= r->weight_column)
      network_line_error("Edge line without a weight", line->number, path);
    double weight;
    if (orl_number_decimal(line->words[r->weight_column], &weight) != ORL_NUMBER_OK ||
        std::isnan(weight))
      network_line_error("Edge weight that is not a number", line->number, path);
    if (weight < r->min_weight) {
      ++r->left_out;
      return;
    }
  }
  const int a = resolve(&r->fill, u);
  add_edge(&r->fill, a, resolve(&r->fill, v));
}

// One line, with the first data line held back (in *held, whose buffer the caller keeps)
// when it may be a header: a third word that is no number, to be told by the next line's.
// Returns 1 when the line is held.
int list_line_read(list_reading* r, const list_line* line, list_line* held) {
  if (line->count == 0) return 0;
  if (line->words[0][0] == '#') {
    refuse_biogrid_tab(r, line);
    if (line->number == 1) r->weight_column = weight_column_of(line);
    return 0;
  }
  if (++r->data_lines == 1) {
    if (known_header(line)) {
      skip_header(r, line);
      return 0;
    }
    if (line->count >= 3 && !is_number(line->words[2])) {
      *held = *line;
      return 1;
    }
  } else if (r->data_lines == 2 && held->count > 0) {
    if (line->count >= 3 && is_number(line->words[2]))
      skip_header(r, held);
    else
      list_edge(r, held);
    held->count = 0;
  }
  list_edge(r, line);
  return 0;
}

void sif_line(filler* f, char* line, int number, const char* path) {
  const char* delimiters = " \r\t\n";
  char* save;
  char* source = strtok_r(line, delimiters, &save);
  if (!source || source[0] == '#') return;
  char* type = strtok_r(nullptr, delimiters, &save);
  char* target = type ? strtok_r(nullptr, delimiters, &save) : nullptr;
  if (!target) read_line_error("Interaction line without a target", number, path);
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

void graph_edge_list_read(graph* g, FILE* stream, const char* path, const char* separators,
                          double min_weight) {
  using buffer_guard = orl_guard<line_buffer, line_buffer_delete>;
  buffer_guard first(line_buffer_create());
  buffer_guard second(line_buffer_create());
  index_guard names(name_index_create(INITIAL_ROOM));
  list_reading r;
  start(&r.fill, g, names.get());
  set_separators(&r, separators);
  r.min_weight = min_weight;
  r.weight_column = 2;
  r.data_lines = 0;
  r.left_out = 0;
  r.path = path;
  // A held line keeps its buffer; the lines after it are read into the other one.
  line_buffer* reading = first.get();
  list_line line;
  list_line held;
  held.count = 0;
  for (int number = 1; line_buffer_read(reading, stream); ++number) {
    split(&r, reading->text, &line);
    line.number = number;
    if (list_line_read(&r, &line, &held)) reading = second.get();
  }
  if (held.count > 0) list_edge(&r, &held);
  finish(&r.fill, stream, path);
  if (min_weight != 0.0)
    orl_notice(ORL_NOTE,
               "Network file %s: %d of its edge lines below the least weight %g left out.", path,
               r.left_out, min_weight);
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
  orl_log("Graph %s read. %d vertices, %d edges.\n", label, g->n_vertices, g->n_edges);
  return g.release();
}
