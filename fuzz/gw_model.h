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

// A count as "%d\n" takes it (white space, sign, digits, white space), as a length: -1 when
// negative or beyond INT_MAX. False when no integer is there.
inline bool gw_count(fuzz_cursor* c, long long* length) {
  bool negative;
  long long value;
  if (!gw_integer(c, &negative, &value)) return false;
  while (c->at < c->size && gw_space(c->data[c->at])) c->at++;
  *length = negative && value > 0 ? -1 : value > 0x7fffffff ? -1 : value;
  return true;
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

// A count of lines that the bytes left cannot hold: the reader tells the end of the file at
// once, before it allocates anything for the count.
inline bool gw_too_few_bytes(const fuzz_cursor& c, long long length) {
  return length > 0 && length > static_cast<long long>(c.size - c.at);
}

// A request the harness's allocator refuses: more than 64 MB of pointers.
inline bool gw_too_big(long long length) { return length < 0 || length * 8 > (64LL << 20); }

inline gw_model gw_expected(const uint8_t* data, size_t size) {
  const std::string format = "File format error in network file: %s";
  gw_model m;
  fuzz_cursor c{data, size, 0};
  std::string line;
  for (int i = 0; i < 4; i++) fuzz_line(&c, &line);
  long long n;
  if (!gw_count(&c, &n) || gw_too_few_bytes(c, n)) return {format, {}, {}};
  if (gw_too_big(n)) return {"Error allocating vertex set by name/number. Not enough memory?", {}, {}};
  for (long long k = 0; k < n; k++) {
    if (!fuzz_line(&c, &line)) return {format, {}, {}};
    size_t start = line.find_first_not_of("|{}");
    if (start == std::string::npos) return {format, {}, {}};
    size_t end = line.find_first_of("|{}", start);
    m.names.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
  }
  long long edges;
  if (!gw_count(&c, &edges) || gw_too_few_bytes(c, edges)) return {format, {}, {}};
  if (gw_too_big(edges)) return {"Error allocating edge set. Not enough memory?", {}, {}};
  for (long long i = 0; i < edges; i++) {
    if (!fuzz_line(&c, &line)) return {format, {}, {}};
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

#endif
