// The GW reader: the text form of the LEDA graph format. Four header lines, the vertex
// count, one line per vertex with its name between "|{" and "}|", the edge count, and one
// line per edge holding the 1-based positions of its two end vertices.
#include <sys/stat.h>

#include <cctype>
#include <climits>
#include <cstring>

#include "network/graph_read.h"
#include "network/line_buffer.h"
#include "run/orl_alloc.h"
#include "run/orl_error.h"
#include "run/orl_guard.h"

namespace {

// Digits beyond this value no longer change whether a count or position is usable.
const long long SATURATED = static_cast<long long>(INT_MAX) + 1;

using line_guard = orl_guard<line_buffer, line_buffer_delete>;

[[noreturn]] void format_error(const char* path) {
  orl_error("File format error in network file: %s", path);
  orl_quit(1);
}

// Appends the digit c to *value, stopping at SATURATED so that no count can overflow.
void add_digit(long long* value, int c) {
  if (*value < SATURATED) *value = *value * 10 + (c - '0');
  if (*value > SATURATED) *value = SATURATED;
}

// Reads a count the way "%d\n" does: white space skipped, an optional sign, decimal digits,
// then all white space after it consumed. Returns 0 when no integer is there.
int read_count(FILE* stream, long long* count) {
  int c = getc(stream);
  while (c != EOF && isspace(c)) c = getc(stream);
  bool negative = c == '-';
  if (c == '-' || c == '+') c = getc(stream);
  if (c == EOF || !isdigit(c)) return 0;
  long long value = 0;
  for (; c != EOF && isdigit(c); c = getc(stream)) add_digit(&value, c);
  while (c != EOF && isspace(c)) c = getc(stream);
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

int read_length(FILE* stream, const char* path) {
  long long count;
  if (!read_count(stream, &count)) format_error(path);
  // A count outside the int range is as impossible to allocate as a negative one, and is
  // passed on as -1 to get the allocation message.
  int length = orl_int_size(count, 1);
  if (length > 0 && too_few_bytes(stream, length)) format_error(path);
  return length;
}

// The first token of line under the delimiters "|{}", terminated in place; null when the
// line holds nothing else.
char* vertex_name(char* line) {
  char* name = line + strspn(line, "|{}");
  if (*name == '\0') return nullptr;
  name[strcspn(name, "|{}")] = '\0';
  return name;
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

// The edge of one edge line, as 0-based vertex numbers in the order of the fields.
void edge_ends(const char* line, int n, const char* path, int* a, int* b) {
  const char* end1;
  const char* end2;
  const char* f1 = field(line, 1, &end1);
  const char* f2 = field(line, 2, &end2);
  if (!f1 || !f2 || !position(f1, end1, n, a) || !position(f2, end2, n, b)) format_error(path);
  --*a;
  --*b;
}

}  // namespace

void graph_read_vertices(graph* g, FILE* stream, const char* path) {
  line_guard line(line_buffer_malloc());
  for (int i = 0; i < 4; ++i) line_buffer_read(line.get(), stream);
  int n = read_length(stream, path);
  graph_vertex_malloc(g, n);
  // n_vertices counts the vertices stored while filling, so that a graph abandoned early is
  // released without walking the unfilled rest of the arrays.
  g->n_vertices = 0;
  for (int k = 0; k < n; ++k) {
    if (!line_buffer_read(line.get(), stream)) format_error(path);
    const char* name = vertex_name(line->text);
    if (!name) format_error(path);
    vertex* v = vertex_malloc(name, k);
    g->vertices_by_name[k] = v;
    g->vertices_by_number[k] = v;
    g->n_vertices = k + 1;
  }
  graph_sort_vertices(g);
}

void graph_read_edges(graph* g, FILE* stream, const char* path) {
  line_guard line(line_buffer_malloc());
  int m = read_length(stream, path);
  graph_edge_malloc(g, m);
  g->n_edges = 0;  // counts the edges stored, as n_vertices does
  for (int i = 0; i < m; ++i) {
    if (!line_buffer_read(line.get(), stream)) format_error(path);
    int a, b;
    edge_ends(line->text, g->n_vertices, path, &a, &b);
    g->edges[i] = edge_malloc(a, b);
    g->n_edges = i + 1;
  }
  graph_sort_edges(g);
}
