// Graphs built in memory for the alignment tests, final as the readers leave them.
#ifndef ORLAN_TESTS_ALIGN_ALIGN_FIXTURE_H
#define ORLAN_TESTS_ALIGN_ALIGN_FIXTURE_H

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "align/alignment.h"
#include "network/graph.h"
#include "run/orl_guard.h"

using graph_guard = orl_guard<graph, graph_delete>;
using alignment_guard = orl_guard<alignment, alignment_delete>;
using edge_pairs = std::vector<std::pair<int, int>>;

// Vertex k is named names[k]; edges keep their (first, second) and are then sorted as the
// readers sort them.
inline graph* fixture_graph(const std::vector<std::string>& names, const edge_pairs& edges) {
  graph_guard g(graph_malloc());
  graph_vertex_malloc(g.get(), static_cast<int>(names.size()));
  for (size_t k = 0; k < names.size(); ++k) {
    vertex* v = vertex_malloc(names[k].c_str(), static_cast<int>(k));
    g->vertices_by_number[k] = v;
    g->vertices_by_name[k] = v;
  }
  graph_sort_vertices(g.get());
  graph_edge_malloc(g.get(), static_cast<int>(edges.size()));
  for (size_t k = 0; k < edges.size(); ++k) g->edges[k] = edge_malloc(edges[k].first, edges[k].second);
  graph_sort_edges(g.get());
  return g.release();
}

// Names prefix0, prefix1, ... for n vertices.
inline std::vector<std::string> numbered_names(const std::string& prefix, int n) {
  std::vector<std::string> names;
  for (int k = 0; k < n; ++k) names.push_back(prefix + std::to_string(k));
  return names;
}

inline void perm_set(alignment* a, const std::vector<int>& entries) {
  for (size_t k = 0; k < entries.size(); ++k) a->perm->elements[k] = entries[k];
}

inline std::vector<int> perm_entries(const alignment* a) {
  return std::vector<int>(a->perm->elements, a->perm->elements + a->perm->degree);
}

inline bool is_permutation_of_degree(const alignment* a, int n) {
  if (a->perm->degree != n) return false;
  if (n == 0) return true;
  std::set<int> seen(a->perm->elements, a->perm->elements + n);
  return static_cast<int>(seen.size()) == n && *seen.begin() == 0 && *seen.rbegin() == n - 1;
}

#endif
