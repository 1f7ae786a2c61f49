// SPDX-License-Identifier: MIT
// The GW reader: the text form of the LEDA graph format. Four header lines, the vertex
// count, one line per vertex with its name between "|{" and "}|", the edge count, and one
// line per edge holding the 1-based positions of its two end vertices.
#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstring>

#include "base/line_buffer.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/trimwhitespace.h"
#include "network/graph_read.h"
#include "network/read_errors.h"

namespace {

// Digits beyond this value no longer change whether a count or position is usable.
const long long SATURATED = static_cast<long long>(INT_MAX) + 1;

using line_guard = orl_guard<line_buffer, line_buffer_delete>;

// A count or a section that the file does not hold: "File format error in network file:
// <path>", as such files have long been refused, then where and why.
[[noreturn]] void format_error(const char* what, int line, const char* path) {
  network_line_error_under("File format error in network file", what, line, path);
}

// Appends the digit c to *value, stopping at SATURATED so that no count can overflow.
void add_digit(long long* value, int c) {
  if (*value < SATURATED) *value = *value * 10 + (c - '0');
  if (*value > SATURATED) *value = SATURATED;
}

// Reads a count the way "%d\n" does: white space skipped, an optional sign, decimal digits,
// then all white space after it consumed. Adds the line feeds it consumes to *lines and sets
// *at to the count's own line (where it is missing, when no integer is there). Returns 0 when
// no integer is there.
int read_count(FILE* stream, long long* count, int* lines, int* at) {
  int c = getc(stream);
  for (; c != EOF && isspace(c); c = getc(stream)) *lines += c == '\n';
  *at = *lines + 1;
  bool negative = c == '-';
  if (c == '-' || c == '+') c = getc(stream);
  if (c == EOF || !isdigit(c)) return 0;
  long long value = 0;
  for (; c != EOF && isdigit(c); c = getc(stream)) add_digit(&value, c);
  for (; c != EOF && isspace(c); c = getc(stream)) *lines += c == '\n';
  if (c != EOF) ungetc(c, stream);
  *count = negative ? -value : value;
  return 1;
}

// Every vertex or edge line takes at least one byte, so a regular file with fewer bytes left
// than its count of lines must end before the last of them: that is told at once, without
// first reserving arrays for the count.
bool too_few_bytes(FILE* stream, long long lines) {
  struct stat status;
  if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode)) return false;
  long offset = ftell(stream);
  return offset >= 0 && lines > static_cast<long long>(status.st_size) - offset;
}

// The counts' messages, one set for the vertex section and one for the edge section.
struct count_texts {
  const char* missing;
  const char* negative;
  const char* beyond;
};
const count_texts VERTEX_COUNT = {"No vertex count", "Negative vertex count",
                                  "Vertex count larger than the file"};
const count_texts EDGE_COUNT = {"No edge count", "Negative edge count",
                                "Edge count larger than the file"};

int read_length(FILE* stream, const char* path, int* lines, const count_texts& texts) {
  long long count;
  int at;
  if (!read_count(stream, &count, lines, &at)) {
    if (ferror(stream)) {
      orl_error_of(ORL_FAILURE_FILE, "Error reading network file: %s", path);
      orl_quit(1);
    }
    format_error(texts.missing, at, path);
  }
  if (count < 0) format_error(texts.negative, at, path);
  if (count > 0 && too_few_bytes(stream, count)) format_error(texts.beyond, at, path);
  // A count beyond the int range (of a stream whose size is not known) is as impossible to
  // allocate as it is to index, and is passed on as -1 to get the allocation message.
  return orl_int_size(count, 1);
}

// The name of a vertex line "|{name}|" (white space around it allowed), terminated in place,
// held to the one rule for names (vertex_name_check): the alignment files put a blank after
// it and end it with the line, and --evaluate reads them back word by word.
const char* vertex_name(char* line, int number, const char* path) {
  char* start = trimwhitespace(line);
  size_t length = strlen(start);
  if (length < 4 || strncmp(start, "|{", 2) != 0 || strncmp(start + length - 2, "}|", 2) != 0)
    network_line_error("Vertex line without |{name}|", number, path);
  char* name = start + 2;
  name[length - 4] = '\0';
  switch (vertex_name_check(name)) {
    case VERTEX_NAME_OK:
      return name;
    case VERTEX_NAME_EMPTY:
      network_line_error("Empty vertex name", number, path);
    case VERTEX_NAME_BLANK:
      network_line_error("Vertex name with white space", number, path);
    case VERTEX_NAME_HASH:
      network_line_error("Vertex name beginning with #", number, path);
  }
  return name;
}

// After the sort by name: the earliest vertex whose name an earlier vertex has, refused with
// the line that gives it.
void refuse_repeated_names(const graph* g, int first_line, const char* path) {
  int repeated = -1;
  for (int i = 1; i < g->n_vertices; ++i) {
    const vertex* v = g->vertices_by_name[i];
    if (strcmp(v->name, g->vertices_by_name[i - 1]->name) != 0) continue;
    // Equal names keep their reading order, so v is the later of the two.
    if (repeated < 0 || v->number < repeated) repeated = v->number;
  }
  if (repeated < 0) return;
  orl_error_of(ORL_FAILURE_FORMAT, "Vertex name %s given twice in network file (line = %d): %s",
               g->vertices_by_number[repeated]->name, first_line + repeated, path);
  orl_quit(1);
}

// Field i (1-based) of line, fields being runs of characters other than the space; sets
// *end past it. Null when the line has fewer fields.
const char* field(const char* line, int i, const char** end) {
  const char* p = line;
  for (;;) {
    while (*p == ' ') ++p;
    if (*p == '\0') return nullptr;
    const char* stop = p + strcspn(p, " ");
    if (--i == 0) {
      *end = stop;
      return p;
    }
    p = stop;
  }
}

// The field [p, end) as a vertex position: optional leading white space and sign, at least
// one digit, then the end of the field or white space. Returns 0 when it is not an integer or
// lies outside 1..n.
int position(const char* p, const char* end, int n, int* out) {
  while (p < end && isspace(static_cast<unsigned char>(*p))) ++p;
  bool negative = p < end && *p == '-';
  if (p < end && (*p == '-' || *p == '+')) ++p;
  if (p == end || !isdigit(static_cast<unsigned char>(*p))) return 0;
  long long value = 0;
  for (; p < end && isdigit(static_cast<unsigned char>(*p)); ++p) add_digit(&value, *p);
  // White space ends the number: a tab-separated column after it is ignored like the later
  // fields, while "2x" is no position.
  if (p < end && !isspace(static_cast<unsigned char>(*p))) return 0;
  if (negative || value < 1 || value > n) return 0;
  *out = static_cast<int>(value);
  return 1;
}

// The edge of one edge line, as 0-based vertex numbers in the order of the fields; 0 when the
// line is no edge line.
int edge_ends(const char* line, int n, int* a, int* b) {
  const char* end1;
  const char* end2;
  const char* f1 = field(line, 1, &end1);
  const char* f2 = field(line, 2, &end2);
  if (!f1 || !f2 || !position(f1, end1, n, a) || !position(f2, end2, n, b)) return 0;
  --*a;
  --*b;
  return 1;
}

// Edge lines after the m that the count announced: a count written too small would drop
// them unseen. Other text after the section is no edge and stays ignored. next_line is the
// number of the first line after the section.
void refuse_uncounted_edges(line_buffer* line, FILE* stream, int n, int m, int next_line,
                            const char* path) {
  int found = m;
  int first = 0;  // the first uncounted edge line
  int a, b;
  for (int number = next_line; line_buffer_read(line, stream); ++number) {
    if (!edge_ends(line->text, n, &a, &b)) continue;
    if (found++ == m) first = number;
  }
  if (found == m) return;
  orl_error_of(ORL_FAILURE_FORMAT,
               "Edge count %d but %d edge lines in network file (line = %d): %s", m, found, first,
               path);
  orl_quit(1);
}

}  // namespace

int graph_read_vertices(graph* g, FILE* stream, const char* path) {
  line_guard line(line_buffer_create());
  int lines = 0;  // line feeds read so far
  for (int i = 0; i < 4; ++i) {
    if (line_buffer_read(line.get(), stream)) lines += strchr(line->text, '\n') != nullptr;
  }
  int n = read_length(stream, path, &lines, VERTEX_COUNT);
  graph_vertex_malloc(g, n);
  // n_vertices counts the vertices stored while filling, so that a graph abandoned early is
  // released without walking the unfilled rest of the arrays.
  g->n_vertices = 0;
  const int first_line = lines + 1;  // vertex k is on line first_line + k
  for (int k = 0; k < n; ++k) {
    if (!line_buffer_read(line.get(), stream))
      format_error("Missing vertex line", first_line + k, path);
    const char* name = vertex_name(line->text, first_line + k, path);
    vertex* v = vertex_malloc(name, k);
    g->vertices_by_name[k] = v;
    g->vertices_by_number[k] = v;
    g->n_vertices = k + 1;
  }
  graph_sort_vertices(g);
  refuse_repeated_names(g, first_line, path);
  return first_line - 1 + n;
}

void graph_read_edges(graph* g, FILE* stream, const char* path, int lines_read) {
  line_guard line(line_buffer_create());
  int lines = lines_read;
  int m = read_length(stream, path, &lines, EDGE_COUNT);
  graph_edge_malloc(g, m);
  g->n_edges = 0;                    // counts the edges stored, as n_vertices does
  const int first_line = lines + 1;  // edge i is on line first_line + i
  for (int i = 0; i < m; ++i) {
    int a, b;
    if (!line_buffer_read(line.get(), stream))
      format_error("Missing edge line", first_line + i, path);
    if (!edge_ends(line->text, g->n_vertices, &a, &b))
      network_line_error("Edge line without two vertex positions", first_line + i, path);
    g->edges[i] = edge_malloc(a, b);
    g->n_edges = i + 1;
  }
  refuse_uncounted_edges(line.get(), stream, g->n_vertices, m, first_line + m, path);
}
