// SPDX-License-Identifier: MIT
// An independent, deliberately plain model of the edge-list and SIF readers, used as an
// oracle by their harnesses: what graph (names by number, edges) a file must give, or the
// message of the line that rejects it.
#ifndef ORLAN_FUZZ_PAIRS_MODEL_H
#define ORLAN_FUZZ_PAIRS_MODEL_H

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

// A refusal of a kind told "Error reading network file: %s" first, then where and why.
inline pairs_model model_read_refusal(const std::string& what, size_t n) {
  pairs_model m = model_refusal(what, n);
  m.message = "Error reading network file: %s\n" + m.message;
  return m;
}

// What a name breaks of the rule for names (empty, "#" first, white space), or empty.
inline std::string model_name_fault(const std::string& name) {
  if (name.empty()) return "Empty node name";
  if (name[0] == '#') return "Node name beginning with #";
  if (name.find_first_of(fuzz_space) != std::string::npos) return "Node name with white space";
  return "";
}

inline bool model_number(const std::string& word) {
  char* end = nullptr;
  const double value = strtod(word.c_str(), &end);
  return !word.empty() && !isspace(static_cast<unsigned char>(word[0])) && *end == '\0' &&
         !std::isnan(value);
}

inline bool model_known_header(const std::vector<std::string>& w) {
  static const char* const pairs[][2] = {{"source", "target"},
                                         {"protein1", "protein2"},
                                         {"interactor_a", "interactor_b"},
                                         {"node1", "node2"}};
  for (const auto& pair : pairs)
    if (w.size() >= 2 && strcasecmp(w[0].c_str(), pair[0]) == 0 &&
        strcasecmp(w[1].c_str(), pair[1]) == 0)
      return true;
  return false;
}

// The edge of line n, or its refusal in m->message.
inline void model_list_edge(pairs_model* m, const std::vector<std::string>& w, size_t n) {
  if (w.size() < 2) {
    *m = model_read_refusal("Edge line with one name", n);
  } else if (w[0].size() > 511 || w[1].size() > 511) {
    *m = model_read_refusal("Node name longer than 511 characters", n);
  } else if (!model_name_fault(w[1]).empty()) {
    *m = model_refusal(model_name_fault(w[1]), n);
  } else {
    int a = model_resolve(m, w[0]);
    model_edge(m, a, model_resolve(m, w[1]));
  }
}

// Edge lists: words split at isspace characters; a line with one word, a name beyond 511
// characters or a second name beginning with "#" rejects the file, and so does BioGRID's TAB
// header. The first line that is neither blank nor a comment is a header when its first two
// words are known column names, or when its third word is no number and the next such line's
// third word is one.
inline pairs_model edge_list_model(const uint8_t* data, size_t size) {
  pairs_model m;
  fuzz_skip_mark(&data, &size);
  size_t n = 0;
  int data_lines = 0;
  std::vector<std::string> held;
  size_t held_line = 0;
  for (const std::string& line : fuzz_lines(data, size)) {
    ++n;
    std::vector<std::string> w = fuzz_words(line, fuzz_space);
    if (w.empty()) continue;
    if (w[0][0] == '#') {
      if (n == 1 && w.size() >= 3 && w[0] == "#BioGRID" && w[1] == "Interaction" && w[2] == "ID")
        return model_refusal(
            "BioGRID TAB header (its first columns are ids: cut -f 8,9 gives the official symbols)",
            n);
      continue;
    }
    if (++data_lines == 1) {
      if (model_known_header(w)) continue;
      if (w.size() >= 3 && !model_number(w[2])) {
        held = w;
        held_line = n;
        continue;
      }
    } else if (data_lines == 2 && !held.empty()) {
      if (!(w.size() >= 3 && model_number(w[2]))) model_list_edge(&m, held, held_line);
      held.clear();
      if (!m.message.empty()) return m;
    }
    model_list_edge(&m, w, n);
    if (!m.message.empty()) return m;
  }
  if (!held.empty()) model_list_edge(&m, held, held_line);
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
    if (w.size() < 3) return model_read_refusal("Interaction line without a target", n);
    for (size_t i = 0; i < w.size(); i += i == 0 ? 2 : 1) {
      if (!model_name_fault(w[i]).empty()) return model_refusal(model_name_fault(w[i]), n);
    }
    int a = model_resolve(&m, w[0]);
    for (size_t i = 2; i < w.size(); i++) model_edge(&m, a, model_resolve(&m, w[i]));
  }
  return m;
}

#endif
