// SPDX-License-Identifier: MIT
// Reading a network file of 100 000 edges over 20 000 names, in each of the formats (GraphML,
// GML and Pajek through igraph), from a temporary file written once. Counts edges read per
// second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/orl_guard.h"
#include "network/graph_read.h"

namespace {

// Five edges per name: each_pair takes its first endpoint as i % N_NAMES, so each name is the
// source of exactly 100000 / 20000 = 5 edges and appears even in the formats that have no node
// list.
const int N_NAMES = 20000;
const int N_EDGES = 100000;

// The edges of the benchmark network as pairs of 1-based positions, no self-loops.
template <class F>
void each_pair(F f) {
  // The fixed seed and the wrapping 32-bit arithmetic give the same edge sequence on each call, so
  // the formats are timed on the same network.
  uint32_t state = 2024;
  for (int i = 0; i < N_EDGES; ++i) {
    state = state * 1664525u + 1013904223u;
    int a = i % N_NAMES;
    // The low bits of a generator modulo 2^32 repeat with short periods, hence the shift. For i =
    // 0 the state becomes 87935527, which gives 343498 after the shift and b = 3498, so f receives
    // (1, 3499).
    int b = static_cast<int>((state >> 8) % N_NAMES);
    // A self-loop moves to the next name, wrapping from 19999 to 0. Repeated pairs are not
    // filtered out.
    if (b == a) b = (a + 1) % N_NAMES;
    f(a + 1, b + 1);
  }
}

std::string name(int position) { return "PROT" + std::to_string(position); }

// Builds the text in three steps: a format's header and node list, one line per pair, then the
// closing tags. SIF and the plain list have no first step, so their names occur only in the edges.
std::string network_text(const std::string& format) {
  std::string text;
  if (format == "gw") {
    text = "LEDA.GRAPH\nstring\nshort\n-2\n" + std::to_string(N_NAMES) + "\n";
    for (int k = 1; k <= N_NAMES; ++k) text += "|{" + name(k) + "}|\n";
    // The edge count stands before the edges, so it must equal the number of calls each_pair
    // makes.
    text += std::to_string(N_EDGES) + "\n";
  } else if (format == "graphml") {
    text =
        "<?xml version=\"1.0\"?>\n<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
        "<graph edgedefault=\"undirected\">\n";
    for (int k = 1; k <= N_NAMES; ++k) text += "<node id=\"" + name(k) + "\"/>\n";
  } else if (format == "gml") {
    text = "graph [\n";
    for (int k = 1; k <= N_NAMES; ++k) {
      text += "node [ id " + std::to_string(k) + " label \"" + name(k) + "\" ]\n";
    }
  } else if (format == "net") {
    text = "*Vertices " + std::to_string(N_NAMES) + "\n";
    for (int k = 1; k <= N_NAMES; ++k) text += std::to_string(k) + " \"" + name(k) + "\"\n";
    text += "*Edges\n";
  }
  // GraphML, SIF and the plain list refer to nodes by name; GML, Pajek and gw use the 1-based
  // position, which must match the order of the node list above.
  each_pair([&](int a, int b) {
    if (format == "graphml") {
      text += "<edge source=\"" + name(a) + "\" target=\"" + name(b) + "\"/>\n";
    } else if (format == "gml") {
      text += "edge [ source " + std::to_string(a) + " target " + std::to_string(b) + " ]\n";
    } else if (format == "net") {
      text += std::to_string(a) + " " + std::to_string(b) + "\n";
    } else if (format == "gw") {
      text += std::to_string(a) + " " + std::to_string(b) + " 0 |{}|\n";
    } else if (format == "sif") {
      text += name(a) + " pp " + name(b) + "\n";
    } else {
      // Any format not named above ends here, including the "txt" of the edge-list benchmark.
      text += name(a) + "\t" + name(b) + "\t1\n";
    }
  });
  if (format == "graphml") text += "</graph>\n</graphml>\n";
  if (format == "gml") text += "]\n";
  return text;
}

// Writes the network in format to a temporary file and returns its path.
std::string network_file(const std::string& format) {
  // The process id keeps benchmark processes running at the same time from overwriting each
  // other's files.
  std::string path = "/tmp/orlan-bench-" + std::to_string(getpid()) + "." + format;
  FILE* f = fopen(path.c_str(), "w");
  std::string text = network_text(format);
  fwrite(text.data(), 1, text.size(), f);
  fclose(f);
  return path;
}

void read_with(benchmark::State& state, const char* format,
               void (*reader)(graph*, FILE*, const char*)) {
  std::string path = network_file(format);
  for (auto _ : state) {
    // Each iteration needs a fresh stream because the reader consumes it. Opening, allocating,
    // closing and freeing the graph are therefore part of the measured time.
    orl_file_guard stream(fopen(path.c_str(), "r"));
    orl_guard<graph, graph_delete> g(graph_malloc());
    reader(g.get(), stream.get(), path.c_str());
    benchmark::DoNotOptimize(g->n_edges);
  }
  state.SetItemsProcessed(state.iterations() * N_EDGES);
  unlink(path.c_str());
}

// Fixes the extra arguments so that the reader fits the function pointer read_with takes.
void read_list(graph* g, FILE* f, const char* p) {
  graph_edge_list_read(g, f, p, GRAPH_LIST_BLANKS, 0.0);
}
void BM_GraphReadEdgeList(benchmark::State& state) { read_with(state, "txt", read_list); }
void BM_GraphReadSif(benchmark::State& state) { read_with(state, "sif", graph_sif_read); }
void read_gw(graph* g, FILE* f, const char* p) {
  // The nested call runs first, so the vertex section is consumed before the edges are read from
  // the same stream.
  graph_read_edges(g, f, p, graph_read_vertices(g, f, p));
}
void BM_GraphReadGw(benchmark::State& state) { read_with(state, "gw", read_gw); }
// The formats read through igraph, as the readers of the other formats are called.
void read_graphml(graph* g, FILE* f, const char* p) { graph_igraph_read(g, f, p, GRAPH_GRAPHML); }
void read_gml(graph* g, FILE* f, const char* p) { graph_igraph_read(g, f, p, GRAPH_GML); }
void read_pajek(graph* g, FILE* f, const char* p) { graph_igraph_read(g, f, p, GRAPH_PAJEK); }

void BM_GraphReadGraphml(benchmark::State& state) { read_with(state, "graphml", read_graphml); }
void BM_GraphReadGml(benchmark::State& state) { read_with(state, "gml", read_gml); }
void BM_GraphReadPajek(benchmark::State& state) { read_with(state, "net", read_pajek); }

}  // namespace

BENCHMARK(BM_GraphReadEdgeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphReadSif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphReadGw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphReadGraphml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphReadGml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GraphReadPajek)->Unit(benchmark::kMillisecond);
