// orlan-generate: makes the example pair of networks and their node similarity file.
//
// Network 1 is a duplication-divergence graph, the usual model of a protein interaction
// network: each new node copies a random existing node, keeps each of its links with
// probability --retain and links to the original with probability --link (a copy left
// without links is drawn again, so the graph stays connected). Network 2 is a noisy copy of
// it: a share of the edges removed (never a node's last one), --extra new nodes attached to
// random nodes, and a share of random edges added. Node names are kept, so the true
// alignment is known and node correctness means something. The similarity matrix gives each
// true pair a high value (or none, for some) and each node a few decoys.
//
// Output, all in --out DIR: network1.gw (LEDA text form), network2.sif and similarity.txt
// (plain matrix: rows in Network 1's node order, columns in the order in which the SIF
// reader numbers Network 2's nodes). The same options always give the same files: the
// generator has its own pseudo-random generator (splitmix64) and does not use rand().
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "orlan_version.h"

namespace {

struct generator_options {
  uint64_t seed = 1;
  int nodes = 500;
  int extra = 20;
  double retain = 0.45;
  double link = 0.2;
  double remove = 0.1;
  double add = 0.1;
  int decoys = 3;
  std::string out = ".";
};

struct splitmix {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  double uniform() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
};

using edge_pair = std::pair<int, int>;  // (smaller, larger) node index

struct network {
  std::vector<std::string> names;
  std::set<edge_pair> edges;
  std::vector<int> degree;
};

edge_pair ordered(int a, int b) { return a < b ? edge_pair(a, b) : edge_pair(b, a); }

void add_edge(network* g, int a, int b) {
  if (a == b || !g->edges.insert(ordered(a, b)).second) return;
  ++g->degree[a];
  ++g->degree[b];
}

std::string node_name(char letter, int index) {
  char text[32];
  snprintf(text, sizeof text, "%c%04d", letter, index + 1);
  return text;
}

network duplication_divergence(const generator_options& o, splitmix* rng) {
  std::vector<std::vector<int>> adjacent{{1}, {0}};
  while (static_cast<int>(adjacent.size()) < o.nodes) {
    int original = rng->below(static_cast<int>(adjacent.size()));
    int copy = static_cast<int>(adjacent.size());
    std::vector<int> links;
    for (int u : adjacent[original])
      if (rng->uniform() < o.retain) links.push_back(u);
    if (rng->uniform() < o.link) links.push_back(original);
    if (links.empty()) continue;
    adjacent.emplace_back(links);
    for (int u : links) adjacent[u].push_back(copy);
  }
  network g;
  g.degree.assign(adjacent.size(), 0);
  for (size_t v = 0; v < adjacent.size(); ++v) g.names.push_back(node_name('P', int(v)));
  for (size_t v = 0; v < adjacent.size(); ++v)
    for (int u : adjacent[v]) add_edge(&g, int(v), u);
  return g;
}

void remove_edges(network* g, int count, splitmix* rng) {
  std::vector<edge_pair> listed(g->edges.begin(), g->edges.end());
  for (int removed = 0, tries = 0; removed < count && tries < 100 * count; ++tries) {
    const edge_pair& e = listed[rng->below(int(listed.size()))];
    if (!g->edges.count(e) || g->degree[e.first] < 2 || g->degree[e.second] < 2) continue;
    g->edges.erase(e);
    --g->degree[e.first];
    --g->degree[e.second];
    ++removed;
  }
}

network noisy_copy(const network& original, const generator_options& o, splitmix* rng) {
  network g = original;
  int n = int(g.names.size());
  int edges = int(g.edges.size());
  remove_edges(&g, int(o.remove * edges + 0.5), rng);
  for (int x = 0; x < o.extra; ++x) {
    g.names.push_back(node_name('Q', x));
    g.degree.push_back(0);
    int links = 1 + rng->below(3);
    for (int k = 0; k < links; ++k) add_edge(&g, n + x, rng->below(n + x));
  }
  int total = n + o.extra;
  size_t target = g.edges.size() + size_t(o.add * edges + 0.5);
  while (g.edges.size() < target) add_edge(&g, rng->below(total), rng->below(total));
  return g;
}

bool write_gw(const network& g, const std::string& path) {
  FILE* out = fopen(path.c_str(), "w");
  if (!out) return false;
  fprintf(out, "LEDA.GRAPH\nstring\nshort\n-2\n%zu\n", g.names.size());
  for (const std::string& name : g.names) fprintf(out, "|{%s}|\n", name.c_str());
  fprintf(out, "%zu\n", g.edges.size());
  for (const edge_pair& e : g.edges) fprintf(out, "%d %d 0 |{}|\n", e.first + 1, e.second + 1);
  return fclose(out) == 0;
}

// Writes the edges in a shuffled order and orientation; returns the node indices in the
// order in which the SIF reader numbers them (first occurrence, source before target).
std::vector<int> write_sif(const network& g, const std::string& path, splitmix* rng, bool* ok) {
  std::vector<edge_pair> lines(g.edges.begin(), g.edges.end());
  for (size_t i = lines.size(); i > 1; --i) std::swap(lines[i - 1], lines[rng->below(int(i))]);
  std::vector<int> order;
  std::vector<char> seen(g.names.size(), 0);
  FILE* out = fopen(path.c_str(), "w");
  *ok = out != nullptr;
  if (!out) return order;
  for (edge_pair e : lines) {
    if (rng->below(2)) std::swap(e.first, e.second);
    for (int v : {e.first, e.second})
      if (!seen[v]) {
        seen[v] = 1;
        order.push_back(v);
      }
    fprintf(out, "%s pp %s\n", g.names[e.first].c_str(), g.names[e.second].c_str());
  }
  *ok = fclose(out) == 0;
  return order;
}

void write_value(FILE* out, double value, bool first) {
  if (!first) fputc(' ', out);
  if (value == 0)
    fputc('0', out);
  else
    fprintf(out, "%.2f", value);
}

// Row i holds Network 1 node i against the Network 2 nodes in reading order. Nine true pairs
// in ten get a value from 0.4 to 1; every row also gets a few decoys below 0.7.
bool write_similarity(const network& g1, const network& g2, const std::vector<int>& columns,
                      const generator_options& o, const std::string& path, splitmix* rng) {
  FILE* out = fopen(path.c_str(), "w");
  if (!out) return false;
  int n1 = int(g1.names.size());
  int n2 = int(columns.size());
  std::vector<int> column_of(g2.names.size());
  for (int j = 0; j < n2; ++j) column_of[columns[j]] = j;
  fprintf(out, "%d %d\n", n1, n2);
  std::vector<double> row(n2);
  for (int i = 0; i < n1; ++i) {
    std::fill(row.begin(), row.end(), 0.0);
    for (int d = 0; d < o.decoys; ++d) row[rng->below(n2)] = 0.7 * rng->uniform();
    if (rng->uniform() < 0.9) row[column_of[i]] = 0.4 + 0.6 * rng->uniform();
    for (int j = 0; j < n2; ++j) write_value(out, row[j], j == 0);
    fputc('\n', out);
  }
  return fclose(out) == 0;
}

int usage() {
  fputs(
      "usage: orlan-generate [--seed S] [--nodes N] [--extra X] [--retain Q] [--link P]\n"
      "                      [--remove R] [--add A] [--decoys D] [--out DIR]\n"
      "       orlan-generate --version\n",
      stderr);
  return 2;
}

bool parse(int argc, char** argv, generator_options* o) {
  for (int i = 1; i < argc; i += 2) {
    if (i + 1 >= argc) return false;
    std::string name = argv[i];
    const char* v = argv[i + 1];
    if (name == "--seed")
      o->seed = strtoull(v, nullptr, 10);
    else if (name == "--nodes")
      o->nodes = atoi(v);
    else if (name == "--extra")
      o->extra = atoi(v);
    else if (name == "--retain")
      o->retain = atof(v);
    else if (name == "--link")
      o->link = atof(v);
    else if (name == "--remove")
      o->remove = atof(v);
    else if (name == "--add")
      o->add = atof(v);
    else if (name == "--decoys")
      o->decoys = atoi(v);
    else if (name == "--out")
      o->out = v;
    else
      return false;
  }
  return o->nodes >= 2 && o->extra >= 0 && o->decoys >= 0 && o->retain > 0 && o->retain <= 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    fputs("orlan-generate (ORLAN++) " ORLAN_VERSION_TEXT "\n", stdout);
    if (fflush(stdout) == 0 && !ferror(stdout)) return 0;
    fputs("orlan-generate: error writing standard output\n", stderr);
    return 1;
  }
  generator_options o;
  if (!parse(argc, argv, &o)) return usage();
  splitmix rng{o.seed};
  network g1 = duplication_divergence(o, &rng);
  network g2 = noisy_copy(g1, o, &rng);
  const bool gw_ok = write_gw(g1, o.out + "/network1.gw");
  bool sif_ok = false;
  std::vector<int> columns = write_sif(g2, o.out + "/network2.sif", &rng, &sif_ok);
  const bool ok = gw_ok && sif_ok &&
                  write_similarity(g1, g2, columns, o, o.out + "/similarity.txt", &rng);
  if (!ok) {
    fprintf(stderr, "orlan-generate: cannot write into %s\n", o.out.c_str());
    return 1;
  }
  printf("network1.gw: %zu nodes, %zu edges\nnetwork2.sif: %zu nodes, %zu edges\n", g1.names.size(),
         g1.edges.size(), columns.size(), g2.edges.size());
  return 0;
}
