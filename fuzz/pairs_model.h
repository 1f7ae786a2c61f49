// SPDX-License-Identifier: MIT
// An independent, deliberately plain model of the edge-list and SIF readers, used as an
// oracle by their harnesses: what graph (names by number, edges) a file must give, or that it
// must be rejected with "Error reading network file: %s".
#ifndef ORLAN_FUZZ_PAIRS_MODEL_H
#define ORLAN_FUZZ_PAIRS_MODEL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_support.h"

struct pairs_model {
  bool rejected = false;
  std::vector<std::string> names;            // by number, in order of first occurrence
  std::vector<std::pair<int, int>> edges;    // (smaller, larger), in reading order, repeats too
  std::map<std::string, int> numbers;
};

inline int model_resolve(pairs_model* m, const std::string& name) {
  auto found = m->numbers.find(name);
  if (found != m->numbers.end()) return found->second;
  int k = static_cast<int>(m->names.size());
  m->names.push_back(name);
  m->numbers[name] = k;
  return k;
}

inline void model_edge(pairs_model* m, int a, int b) {
  if (a != b) m->edges.emplace_back(std::min(a, b), std::max(a, b));
}

// Edge lists: words split at isspace characters; a line with one word, or a name beyond 511
// characters, rejects the file.
inline pairs_model edge_list_model(const uint8_t* data, size_t size) {
  pairs_model m;
  fuzz_skip_mark(&data, &size);
  for (const std::string& line : fuzz_lines(data, size)) {
    std::vector<std::string> w = fuzz_words(line, fuzz_space);
    if (w.empty() || w[0][0] == '#') continue;
    if (w.size() < 2 || w[0].size() > 511 || w[1].size() > 511) {
      m.rejected = true;
      return m;
    }
    int a = model_resolve(&m, w[0]);
    model_edge(&m, a, model_resolve(&m, w[1]));
  }
  return m;
}

// SIF: each line loses its trailing isspace characters, then tokens split at space, carriage
// return, tab and line feed; a line of one or two tokens rejects the file.
inline pairs_model sif_model(const uint8_t* data, size_t size) {
  pairs_model m;
  fuzz_skip_mark(&data, &size);
  for (std::string line : fuzz_lines(data, size)) {
    line.erase(line.find_last_not_of(fuzz_space) + 1);
    std::vector<std::string> w = fuzz_words(line, " \r\t\n");
    if (w.empty() || w[0][0] == '#') continue;
    if (w.size() < 3) {
      m.rejected = true;
      return m;
    }
    int a = model_resolve(&m, w[0]);
    for (size_t i = 2; i < w.size(); i++) model_edge(&m, a, model_resolve(&m, w[i]));
  }
  return m;
}

#endif
