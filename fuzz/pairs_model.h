// SPDX-License-Identifier: MIT
// An independent, deliberately plain model of the edge-list and SIF readers, used as an
// oracle by their harnesses: what graph (names by number, edges) a file must give, or the
// message of the line that rejects it.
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
  std::string message;                     // empty when the file reads
  std::vector<std::string> names;          // by number, in order of first occurrence
  std::vector<std::pair<int, int>> edges;  // (smaller, larger), in reading order, repeats too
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

// The rejection of line n for what.
inline pairs_model model_refusal(const std::string& what, size_t n) {
  pairs_model m;
  m.message = what + " in network file (line = " + std::to_string(n) + "): %s";
  return m;
}

// What a name breaks of the rule for names (empty, "#" first, white space), or empty.
inline std::string model_name_fault(const std::string& name) {
  if (name.empty()) return "Empty node name";
  if (name[0] == '#') return "Node name beginning with #";
  if (name.find_first_of(fuzz_space) != std::string::npos) return "Node name with white space";
  return "";
}

// Edge lists: words split at isspace characters; a line with one word, a name beyond 511
// characters or a second name beginning with "#" rejects the file.
inline pairs_model edge_list_model(const uint8_t* data, size_t size) {
  pairs_model m;
  fuzz_skip_mark(&data, &size);
  size_t n = 0;
  for (const std::string& line : fuzz_lines(data, size)) {
    ++n;
    std::vector<std::string> w = fuzz_words(line, fuzz_space);
    if (w.empty() || w[0][0] == '#') continue;
    if (w.size() < 2) return model_refusal("Edge line with one name", n);
    if (w[0].size() > 511 || w[1].size() > 511)
      return model_refusal("Node name longer than 511 characters", n);
    if (!model_name_fault(w[1]).empty()) return model_refusal(model_name_fault(w[1]), n);
    int a = model_resolve(&m, w[0]);
    model_edge(&m, a, model_resolve(&m, w[1]));
  }
  return m;
}

// SIF: each line loses its trailing isspace characters, then tokens split at space, carriage
// return, tab and line feed; a line of one or two tokens, or a name that breaks the rule for
// names (the source first, then the targets in order), rejects the file.
inline pairs_model sif_model(const uint8_t* data, size_t size) {
  pairs_model m;
  fuzz_skip_mark(&data, &size);
  size_t n = 0;
  for (std::string line : fuzz_lines(data, size)) {
    ++n;
    line.erase(line.find_last_not_of(fuzz_space) + 1);
    std::vector<std::string> w = fuzz_words(line, " \r\t\n");
    if (w.empty() || w[0][0] == '#') continue;
    if (w.size() < 3) return model_refusal("Interaction line without a target", n);
    for (size_t i = 0; i < w.size(); i += i == 0 ? 2 : 1) {
      if (!model_name_fault(w[i]).empty()) return model_refusal(model_name_fault(w[i]), n);
    }
    int a = model_resolve(&m, w[0]);
    for (size_t i = 2; i < w.size(); i++) model_edge(&m, a, model_resolve(&m, w[i]));
  }
  return m;
}

#endif
