// SPDX-License-Identifier: MIT
// An independent, deliberately plain model of the GW reader, used as an oracle by its
// harness: a byte-order mark skipped, four header lines, the vertex count, the vertex lines
// ("|{name}|", the name one word, each name once), the edge count and the edge lines (two
// 1-based positions split at spaces), then no further edge line.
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

struct gw_model {
  std::string message;  // empty when the file reads
  std::vector<std::string> names;
  std::vector<std::pair<int, int>> edges;
};

inline bool gw_space(int b) { return isspace(b) != 0; }

// White space, an optional sign and digits, as the reader's integer conversion takes them;
// the value is capped at 2^40, past every int, so that no digit string overflows. False when
// no digit follows the sign.
inline bool gw_integer(fuzz_cursor* c, bool* negative, long long* value) {
  while (c->at < c->size && gw_space(c->data[c->at])) c->at++;
  *negative = c->at < c->size && c->data[c->at] == '-';
  if (c->at < c->size && (c->data[c->at] == '-' || c->data[c->at] == '+')) c->at++;
  if (c->at == c->size || !isdigit(c->data[c->at])) return false;
  *value = 0;
  while (c->at < c->size && isdigit(c->data[c->at])) {
    *value = std::min(*value * 10 + (c->data[c->at++] - '0'), 1LL << 40);
  }
  return true;
}

// The message of what at line n.
inline std::string gw_at(const std::string& what, int n) {
  return what + " in network file (line = " + std::to_string(n) + "): %s";
}

// The message of a count or section the file does not hold: the format error's own line
// first.
inline std::string gw_format_at(const std::string& what, int n) {
  return "File format error in network file: %s\n" + gw_at(what, n);
}

// A count as "%d\n" takes it (white space, sign, digits, white space), capped at 2^40. The
// message when no integer is there ("No <kind> count"), it is negative or more lines than the
// bytes left could hold; empty otherwise. Adds the line feeds passed to *lines.
inline std::string gw_count(fuzz_cursor* c, const std::string& kind, long long* count, int* lines) {
  bool negative;
  long long value;
  while (c->at < c->size && gw_space(c->data[c->at])) *lines += c->data[c->at++] == '\n';
  const int at = *lines + 1;
  size_t from = c->at;
  bool read = gw_integer(c, &negative, &value);
  while (read && c->at < c->size && gw_space(c->data[c->at])) c->at++;
  for (size_t i = from; i < c->at; i++) *lines += c->data[i] == '\n';
  std::string capital = kind == "vertex" ? "Vertex" : "Edge";
  if (!read) return gw_format_at("No " + kind + " count", at);
  if (negative && value > 0) return gw_format_at("Negative " + kind + " count", at);
  if (value > 0 && value > static_cast<long long>(c->size - c->at))
    return gw_format_at(capital + " count larger than the file", at);
  *count = value;
  return "";
}

// The message of a vertex line (line number n), or empty after storing its name.
inline std::string gw_vertex(std::string line, int n, std::vector<std::string>* names) {
  const std::string at = " in network file (line = " + std::to_string(n) + "): %s";
  size_t start = line.find_first_not_of(fuzz_space);
  size_t stop = line.find_last_not_of(fuzz_space);
  line = start == std::string::npos ? "" : line.substr(start, stop - start + 1);
  if (line.size() < 4 || line.compare(0, 2, "|{") != 0 ||
      line.compare(line.size() - 2, 2, "}|") != 0)
    return "Vertex line without |{name}|" + at;
  std::string name = line.substr(2, line.size() - 4);
  if (name.empty()) return "Empty vertex name" + at;
  if (name[0] == '#') return "Vertex name beginning with #" + at;
  if (name.find_first_of(fuzz_space) != std::string::npos)
    return "Vertex name with white space" + at;
  names->push_back(name);
  return "";
}

// The first vertex whose name an earlier one has, as its message; empty when none.
inline std::string gw_repeated_name(const std::vector<std::string>& names, int first_line) {
  for (size_t k = 1; k < names.size(); k++)
    for (size_t j = 0; j < k; j++)
      if (names[j] == names[k])
        return "Vertex name " + names[k] + " given twice in network file (line = " +
               std::to_string(first_line + static_cast<int>(k)) + "): %s";
  return "";
}

// A position field: optional white space and sign, digits, then white space or the end;
// 1 .. n.
inline int gw_position(const std::string& field, int n) {
  fuzz_cursor c{reinterpret_cast<const uint8_t*>(field.data()), field.size(), 0};
  bool negative;
  long long value;
  if (!gw_integer(&c, &negative, &value)) return -1;
  // White space ends the number, whatever follows it in the field: "1\t3" is position 1.
  if (c.at < c.size && !gw_space(c.data[c.at])) return -1;
  if (negative || value < 1 || value > n) return -1;
  return static_cast<int>(value);
}

// A request the harness's allocator refuses: more than 64 MB of pointers.
inline bool gw_too_big(long long length) { return length < 0 || length * 8 > (64LL << 20); }

// The edge of an edge line, 1-based, or false when the line is none.
inline bool gw_edge(const std::string& line, int count, int* a, int* b) {
  std::vector<std::string> fields;
  size_t at = line.find_first_not_of(' ');
  while (at != std::string::npos && fields.size() < 2) {
    size_t stop = line.find(' ', at);
    fields.push_back(line.substr(at, stop == std::string::npos ? std::string::npos : stop - at));
    at = stop == std::string::npos ? stop : line.find_first_not_of(' ', stop);
  }
  *a = fields.size() == 2 ? gw_position(fields[0], count) : -1;
  *b = fields.size() == 2 ? gw_position(fields[1], count) : -1;
  return *a > 0 && *b > 0;
}

inline gw_model gw_expected(const uint8_t* data, size_t size) {
  gw_model m;
  fuzz_skip_mark(&data, &size);
  fuzz_cursor c{data, size, 0};
  std::string line;
  int lines = 0;
  for (int i = 0; i < 4; i++) {
    if (fuzz_line(&c, &line)) lines += line.find('\n') != std::string::npos;
  }
  long long n;
  std::string refused = gw_count(&c, "vertex", &n, &lines);
  if (!refused.empty()) return {refused, {}, {}};
  if (gw_too_big(n))
    return {"Error allocating vertex set by name/number. Not enough memory?", {}, {}};
  const int first_line = lines + 1;
  for (long long k = 0; k < n; k++) {
    const int number = first_line + static_cast<int>(k);
    if (!fuzz_line(&c, &line)) return {gw_format_at("Missing vertex line", number), {}, {}};
    std::string message = gw_vertex(line, number, &m.names);
    if (!message.empty()) return {message, {}, {}};
  }
  std::string repeated = gw_repeated_name(m.names, first_line);
  if (!repeated.empty()) return {repeated, {}, {}};
  // The edge section counts on from the vertex lines, one line each.
  lines = first_line - 1 + static_cast<int>(n);
  long long edges;
  refused = gw_count(&c, "edge", &edges, &lines);
  if (!refused.empty()) return {refused, {}, {}};
  if (gw_too_big(edges)) return {"Error allocating edge set. Not enough memory?", {}, {}};
  const int count = static_cast<int>(m.names.size());
  const int first_edge = lines + 1;
  int a, b;
  for (long long i = 0; i < edges; i++) {
    const int number = first_edge + static_cast<int>(i);
    if (!fuzz_line(&c, &line)) return {gw_format_at("Missing edge line", number), {}, {}};
    if (!gw_edge(line, count, &a, &b))
      return {gw_at("Edge line without two vertex positions", number), {}, {}};
    m.edges.emplace_back(a - 1, b - 1);
  }
  long long found = edges;
  int first_uncounted = 0;
  for (int number = first_edge + static_cast<int>(edges); fuzz_line(&c, &line); ++number) {
    if (!gw_edge(line, count, &a, &b)) continue;
    if (found++ == edges) first_uncounted = number;
  }
  if (found != edges)
    return {"Edge count " + std::to_string(edges) + " but " + std::to_string(found) +
                " edge lines in network file (line = " + std::to_string(first_uncounted) + "): %s",
            {},
            {}};
  return m;
}

#endif
