// An independent, deliberately plain model of the GW reader, used as an oracle by its
// harness: four header lines, the vertex count, the vertex lines (name between bars and
// braces), the edge count and the edge lines (two 1-based positions split at spaces).
#ifndef ORLAN_FUZZ_GW_MODEL_H
#define ORLAN_FUZZ_GW_MODEL_H

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"
#include "network/graph.h"

struct gw_model {
  std::string message;  // empty when the file reads
  std::vector<std::string> names;
  std::vector<std::pair<int, int>> edges;
};

struct gw_cursor {
  const uint8_t* data;
  size_t size;
  size_t at;
};

// The next line with its line feed, cut at its first NUL byte; false at end of input.
inline bool gw_line(gw_cursor* c, std::string* text) {
  if (c->at == c->size) return false;
  size_t start = c->at;
  while (c->at < c->size && c->data[c->at++] != '\n') {
  }
  *text = std::string(reinterpret_cast<const char*>(c->data) + start, c->at - start);
  *text = text->substr(0, text->find('\0'));
  return true;
}

inline bool gw_space(int b) { return isspace(b) != 0; }

// A count as "%d\n" takes it (white space, sign, digits, white space), as a length: -1 when
// negative or beyond INT_MAX. False when no integer is there.
inline bool gw_count(gw_cursor* c, long long* length) {
  while (c->at < c->size && gw_space(c->data[c->at])) c->at++;
  bool negative = c->at < c->size && c->data[c->at] == '-';
  if (c->at < c->size && (c->data[c->at] == '-' || c->data[c->at] == '+')) c->at++;
  if (c->at == c->size || !isdigit(c->data[c->at])) return false;
  long long value = 0;
  while (c->at < c->size && isdigit(c->data[c->at])) {
    value = std::min(value * 10 + (c->data[c->at++] - '0'), 1LL << 40);
  }
  while (c->at < c->size && gw_space(c->data[c->at])) c->at++;
  *length = negative && value > 0 ? -1 : value > 0x7fffffff ? -1 : value;
  return true;
}

// A position field: optional white space and sign, digits, then white space or the end;
// 1 .. n.
inline int gw_position(const std::string& field, int n) {
  size_t i = 0;
  while (i < field.size() && gw_space(static_cast<unsigned char>(field[i]))) i++;
  bool negative = i < field.size() && field[i] == '-';
  if (i < field.size() && (field[i] == '-' || field[i] == '+')) i++;
  if (i == field.size() || !isdigit(static_cast<unsigned char>(field[i]))) return -1;
  long long value = 0;
  while (i < field.size() && isdigit(static_cast<unsigned char>(field[i]))) {
    value = std::min(value * 10 + (field[i++] - '0'), 1LL << 40);
  }
  // White space ends the number, whatever follows it in the field: "1\t3" is position 1.
  if (i < field.size() && !gw_space(static_cast<unsigned char>(field[i]))) return -1;
  if (negative || value < 1 || value > n) return -1;
  return static_cast<int>(value);
}

// A count of lines that the bytes left cannot hold: the reader tells the end of the file at
// once, before it allocates anything for the count.
inline bool gw_too_few_bytes(const gw_cursor& c, long long length) {
  return length > 0 && length > static_cast<long long>(c.size - c.at);
}

// A request the harness's allocator refuses: more than 64 MB of pointers.
inline bool gw_too_big(long long length) { return length < 0 || length * 8 > (64LL << 20); }

inline gw_model gw_expected(const uint8_t* data, size_t size) {
  const std::string format = "File format error in network file: %s";
  gw_model m;
  gw_cursor c{data, size, 0};
  std::string line;
  for (int i = 0; i < 4; i++) gw_line(&c, &line);
  long long n;
  if (!gw_count(&c, &n) || gw_too_few_bytes(c, n)) return {format, {}, {}};
  if (gw_too_big(n)) return {"Error allocating vertex set by name/number. Not enough memory?", {}, {}};
  for (long long k = 0; k < n; k++) {
    if (!gw_line(&c, &line)) return {format, {}, {}};
    size_t start = line.find_first_not_of("|{}");
    if (start == std::string::npos) return {format, {}, {}};
    size_t end = line.find_first_of("|{}", start);
    m.names.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
  }
  long long edges;
  if (!gw_count(&c, &edges) || gw_too_few_bytes(c, edges)) return {format, {}, {}};
  if (gw_too_big(edges)) return {"Error allocating edge set. Not enough memory?", {}, {}};
  for (long long i = 0; i < edges; i++) {
    if (!gw_line(&c, &line)) return {format, {}, {}};
    std::vector<std::string> fields;
    size_t at = line.find_first_not_of(' ');
    while (at != std::string::npos && fields.size() < 2) {
      size_t stop = line.find(' ', at);
      fields.push_back(line.substr(at, stop == std::string::npos ? std::string::npos : stop - at));
      at = stop == std::string::npos ? stop : line.find_first_not_of(' ', stop);
    }
    int count = static_cast<int>(m.names.size());
    int a = fields.size() == 2 ? gw_position(fields[0], count) : -1;
    int b = fields.size() == 2 ? gw_position(fields[1], count) : -1;
    if (a < 0 || b < 0) return {format, {}, {}};
    m.edges.emplace_back(a - 1, b - 1);
  }
  return m;
}

/* gw_check: aborts unless g holds exactly the model's names by number and its edges in
 * descending (first, second) order. */
inline void gw_check(const graph* g, const gw_model& m) {
  if (g->n_vertices != static_cast<int>(m.names.size())) fuzz_fail("vertex count differs from the model");
  for (int k = 0; k < g->n_vertices; k++)
    if (m.names[k] != g->vertices_by_number[k]->name) fuzz_fail("vertex name differs from the model");
  std::vector<std::pair<int, int>> edges = m.edges;
  std::stable_sort(edges.begin(), edges.end(), std::greater<std::pair<int, int>>());
  if (g->n_edges != static_cast<int>(edges.size())) fuzz_fail("edge count differs from the model");
  for (int i = 0; i < g->n_edges; i++)
    if (g->edges[i]->first != edges[i].first || g->edges[i]->second != edges[i].second)
      fuzz_fail("edge differs from the model");
}

#endif
