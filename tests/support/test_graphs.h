// SPDX-License-Identifier: MIT
// Graphs built in memory through the model's own operations, for tests that need a network
// without reading one.
#ifndef ORLAN_TESTS_TEST_GRAPHS_H
#define ORLAN_TESTS_TEST_GRAPHS_H

#include <string>
#include <utility>
#include <vector>

#include "base/orl_guard.h"
#include "network/graph.h"

using graph_guard = orl_guard<graph, graph_delete>;
using edge_pairs = std::vector<std::pair<int, int>>;

// Vertex k is named names[k] and edges keep their (first, second) in the given order; with
// sort, both are then sorted as the readers sort them, so that the graph is final.
inline graph* build_graph(const std::vector<std::string>& names, const edge_pairs& edges,
                          bool sort = true) {
  graph_guard g(graph_malloc());
  graph_vertex_malloc(g.get(), static_cast<int>(names.size()));
  for (size_t k = 0; k < names.size(); ++k) {
    vertex* v = vertex_malloc(names[k].c_str(), static_cast<int>(k));
    g->vertices_by_number[k] = v;
    g->vertices_by_name[k] = v;
  }
  graph_edge_malloc(g.get(), static_cast<int>(edges.size()));
  for (size_t k = 0; k < edges.size(); ++k)
    g->edges[k] = edge_malloc(edges[k].first, edges[k].second);
  if (sort) {
    graph_sort_vertices(g.get());
    graph_sort_edges(g.get());
  }
  return g.release();
}

// Names prefix0, prefix1, ... for n vertices.
inline std::vector<std::string> numbered_names(const std::string& prefix, int n) {
  std::vector<std::string> names;
  for (int k = 0; k < n; ++k) names.push_back(prefix + std::to_string(k));
  return names;
}

#endif
