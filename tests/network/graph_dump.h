// SPDX-License-Identifier: MIT
// Text views of a graph, and of reading one, for compact assertions.
#ifndef ORLAN_TESTS_NETWORK_GRAPH_DUMP_H
#define ORLAN_TESTS_NETWORK_GRAPH_DUMP_H

#include <gtest/gtest.h>

#include <string>

#include "network/graph.h"
#include "network/graph_read.h"
#include "support/test_support.h"

// A name with line feeds, carriage returns and tabs made visible.
inline std::string visible(const char* name) {
  std::string out;
  for (const char* p = name; *p; ++p) {
    if (*p == '\n') {
      out += "\\n";
    } else if (*p == '\r') {
      out += "\\r";
    } else if (*p == '\t') {
      out += "\\t";
    } else {
      out += *p;
    }
  }
  return out;
}

// "names by number | names by name | edges", e.g. "beta alpha | beta alpha | 0-1".
// The numbers are checked against the positions of vertices_by_number on the way.
inline std::string graph_dump(const graph* g) {
  std::string out;
  for (int k = 0; k < g->n_vertices; ++k) {
    if (k) out += ' ';
    out += visible(g->vertices_by_number[k]->name);
    if (g->vertices_by_number[k]->number != k) out += "<bad number>";
  }
  out += " |";
  for (int i = 0; i < g->n_vertices; ++i) out += ' ' + visible(g->vertices_by_name[i]->name);
  out += " |";
  for (int i = 0; i < g->n_edges; ++i) {
    out += ' ' + std::to_string(g->edges[i]->first) + '-' + std::to_string(g->edges[i]->second);
  }
  return out;
}

// text with every mention of path written "<path>".
inline std::string without_path(std::string text, const std::string& path) {
  for (size_t at = text.find(path); at != std::string::npos; at = text.find(path, at + 6))
    text.replace(at, path.size(), "<path>");
  return text;
}

// The dump of the graph read from path (with min_weight, as graph_read_weighted) followed by
// " ! " and the warning lines, if any, or
// "abandoned: " and the message, the path replaced by "<path>" in both, so that expected
// texts need not know the scratch directory.
inline std::string read_outcome(const std::string& path, double min_weight = 0.0) {
  graph* g = nullptr;
  testing::internal::CaptureStderr();
  std::string message = abandon_message([&] {
    stdout_capture quiet;
    g = graph_read_weighted(path.c_str(), min_weight);
  });
  std::string warning = testing::internal::GetCapturedStderr();
  if (message == "<not abandoned>") {
    std::string dump = graph_dump(g);
    graph_delete(g);
    if (!warning.empty()) dump += " ! " + without_path(warning.substr(0, warning.size() - 1), path);
    return dump;
  }
  return "abandoned: " + without_path(message, path);
}

// A file name, its text, and the read_outcome expected of it.
struct read_case {
  const char* name;
  std::string text;
  std::string expected;
};

#endif
