// SPDX-License-Identifier: MIT
// orlan-generate: makes the example pair of networks and their node similarity file.
//
// Network 1 is a duplication-divergence graph, the usual model of a protein interaction
// network: each new node copies a random existing node, keeps each of its links with
// probability --retain and links to the original with probability --link (a copy left
// without links is drawn again, so the graph stays connected). Network 2 is a noisy copy of
// it: a share of the edges removed (never a node's last one), --extra new nodes attached to
// random nodes, and a share of edges added: between random nodes, or with --noise closure each
// between two neighbours of one node of Network 1 (closing an open path of length two, as real
// lower-confidence interactions mostly do, which makes the pair much harder to align). Node
// names are kept, so the true
// alignment is known and node correctness means something. The similarity matrix gives each
// true pair a high value (or none, for some) and each node a few decoys.
//
// Output, all in --out DIR: network1.gw (LEDA text form), network2.sif and similarity.txt
// (plain matrix: rows in Network 1's node order, columns in the order in which the SIF
// reader numbers Network 2's nodes). The same options always give the same files: the
// generator has its own pseudo-random generator (splitmix64) and does not use rand().
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/orl_number.h"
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
  bool closure = false;  // --noise closure: added edges close open paths of length two
  int decoys = 3;
  std::string out = ".";
};

// The bounds of the sizes: the similarity file has N × (N + X) values (at most 800 million,
// about 1.6 GB), and the decoys are drawn for each of its rows.
const long long MAX_NODES = 20000;
const long long MAX_EXTRA = 20000;
const long long MAX_DECOYS = 20000;

// The duplication-divergence graph can grow as the square of its nodes (--retain 1); past this
// many edges (about 1 GB with both networks) the generator stops instead.
const size_t MAX_EDGES = 10000000;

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

// Network 1 into *g; false when it would have more than MAX_EDGES edges.
bool duplication_divergence(const generator_options& o, splitmix* rng, network* g) {
  std::vector<std::vector<int>> adjacent{{1}, {0}};
  size_t edges = 1;
  while (static_cast<int>(adjacent.size()) < o.nodes) {
    int original = rng->below(static_cast<int>(adjacent.size()));
    int copy = static_cast<int>(adjacent.size());
    std::vector<int> links;
    for (int u : adjacent[original])
      if (rng->uniform() < o.retain) links.push_back(u);
    if (rng->uniform() < o.link) links.push_back(original);
    if (links.empty()) continue;
    edges += links.size();
    if (edges > MAX_EDGES) return false;
    adjacent.emplace_back(links);
    for (int u : links) adjacent[u].push_back(copy);
  }
  g->degree.assign(adjacent.size(), 0);
  for (size_t v = 0; v < adjacent.size(); ++v) g->names.push_back(node_name('P', int(v)));
  for (size_t v = 0; v < adjacent.size(); ++v)
    for (int u : adjacent[v]) add_edge(g, int(v), u);
  return true;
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

// Adds to *g edges that close open paths of length two of original, until it has target
// edges: each joins two neighbours of a centre drawn in proportion to the paths through it.
// False when a thousand draws per missing edge were not enough (too few open paths).
bool close_paths(const network& original, size_t target, splitmix* rng, network* g) {
  const int n = int(original.names.size());
  std::vector<std::vector<int>> adjacent(n);
  for (const edge_pair& e : original.edges) {
    adjacent[e.first].push_back(e.second);
    adjacent[e.second].push_back(e.first);
  }
  std::vector<double> paths(n, 0.0);  // paths through nodes 0 .. v, cumulated
  for (int v = 0; v < n; ++v) {
    const double d = double(adjacent[v].size());
    paths[v] = (v ? paths[v - 1] : 0.0) + d * (d - 1);
  }
  if (paths[n - 1] <= 0) return g->edges.size() >= target;
  for (size_t tries = 0; g->edges.size() < target; ++tries) {
    if (tries > 1000 * target) return false;
    const double at = rng->uniform() * paths[n - 1];
    const int c = int(std::upper_bound(paths.begin(), paths.end(), at) - paths.begin());
    const std::vector<int>& next = adjacent[std::min(c, n - 1)];
    if (next.size() < 2) continue;
    const int a = rng->below(int(next.size()));
    const int b = rng->below(int(next.size()) - 1);
    add_edge(g, next[a], next[b < a ? b : b + 1]);
  }
  return true;
}

// Network 2 into *g; false, with the problem, when it would have more edges than its nodes can
// have (the random edges would be drawn for ever) or than MAX_EDGES.
bool noisy_copy(const network& original, const generator_options& o, splitmix* rng, network* out,
                std::string* problem) {
  network& g = *out;
  g = original;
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
  const size_t most = std::min(size_t(total) * size_t(total - 1) / 2, MAX_EDGES);
  if (target > most) {
    *problem = "Network 2 would have " + std::to_string(target) + " edges, more than " +
               std::to_string(most) + " (lower --add)";
    return false;
  }
  if (!o.closure) {
    while (g.edges.size() < target) add_edge(&g, rng->below(total), rng->below(total));
    return true;
  }
  if (!close_paths(original, target, rng, &g)) {
    *problem = "Network 1 has too few open paths of length two for Network 2's " +
               std::to_string(target) + " edges (lower --add)";
    return false;
  }
  return true;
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

const char* const usage_text =
    "usage: orlan-generate [--seed S] [--nodes N] [--extra X] [--retain Q] [--link P]\n"
    "                      [--remove R] [--add A] [--noise random|closure] [--decoys D]\n"
    "                      [--out DIR]\n"
    "       orlan-generate --version\n";

int usage(const std::string& problem) {
  fprintf(stderr, "orlan-generate: %s\n", problem.c_str());
  fputs(usage_text, stderr);
  return 2;
}

int help() {
  fputs(usage_text, stdout);
  fputs(
      "Writes a pair of protein-interaction-like networks with a known alignment, and\n"
      "their node similarity, into DIR: network1.gw, network2.sif and similarity.txt.\n"
      "\n"
      "  --seed S     seed of the generator (default 1)\n"
      "  --nodes N    nodes of Network 1, from 2 to 20000 (default 500)\n"
      "  --extra X    nodes that only Network 2 has, 0 to 20000 (default 20)\n"
      "  --retain Q   probability that a copy keeps a link, above 0 and at most 1\n"
      "               (default 0.45)\n"
      "  --link P     probability that a copy links to its original (default 0.2)\n"
      "  --remove R   share of Network 1's edges that Network 2 lacks (default 0.1)\n"
      "  --add A      edges that Network 2 adds, as a share of Network 1's edges\n"
      "               (default 0.1)\n"
      "  --noise M    where the added edges go: random (between random nodes, the\n"
      "               default) or closure (each between two neighbours of one node\n"
      "               of Network 1, closing a triangle: the realistic, harder pair)\n"
      "  --decoys D   decoy values per row of the similarity file, 0 to 20000\n"
      "               (default 3)\n"
      "  --out DIR    the directory of the three files, which must exist (default .)\n"
      "  --help       this text\n"
      "  --version    the version, given alone\n"
      "\n"
      "Options also take the form --name=VALUE. The same options give the same files\n"
      "on every machine.\n"
      "Exit status: 0 when the files were written, 1 when one could not be, 2 for bad\n"
      "usage.\n",
      stdout);
  return fflush(stdout) == 0 && !ferror(stdout) ? 0 : 1;
}

bool read_whole(const char* v, long long least, long long most, long long* out) {
  return orl_number_integer(v, least, most, out) == ORL_NUMBER_OK;
}

bool read_count(const char* v, long long least, long long most, int* out) {
  long long n = 0;
  if (!read_whole(v, least, most, &n)) return false;
  *out = static_cast<int>(n);
  return true;
}

// A decimal from least to most; above_least makes least itself out of range.
bool read_share(const char* v, double least, double most, bool above_least, double* out) {
  double x = 0.0;
  if (orl_number_decimal(v, &x) != ORL_NUMBER_OK) return false;
  if (!(above_least ? x > least : x >= least) || !(x <= most)) return false;
  *out = x;
  return true;
}

// Applies one option and its value; false when the value is not of the option's kind or range.
bool apply(const std::string& name, const char* v, generator_options* o) {
  if (name == "--seed") {
    long long seed = 0;
    if (!read_whole(v, 0, LLONG_MAX, &seed)) return false;
    o->seed = static_cast<uint64_t>(seed);
    return true;
  }
  if (name == "--nodes") return read_count(v, 2, MAX_NODES, &o->nodes);
  if (name == "--extra") return read_count(v, 0, MAX_EXTRA, &o->extra);
  if (name == "--decoys") return read_count(v, 0, MAX_DECOYS, &o->decoys);
  if (name == "--retain") return read_share(v, 0.0, 1.0, true, &o->retain);
  if (name == "--link") return read_share(v, 0.0, 1.0, false, &o->link);
  if (name == "--remove") return read_share(v, 0.0, 1.0, false, &o->remove);
  if (name == "--add") return read_share(v, 0.0, 10.0, false, &o->add);
  if (name == "--noise") {
    if (strcmp(v, "random") != 0 && strcmp(v, "closure") != 0) return false;
    o->closure = strcmp(v, "closure") == 0;
    return true;
  }
  o->out = v;
  return true;
}

bool known(const std::string& name) {
  for (const char* option : {"--seed", "--nodes", "--extra", "--retain", "--link", "--remove",
                             "--add", "--noise", "--decoys", "--out"})
    if (name == option) return true;
  return false;
}

enum parsed { PARSED_RUN, PARSED_HELP, PARSED_BAD };

// Reads the options into o ("--name VALUE" or "--name=VALUE"); on bad usage returns
// PARSED_BAD with the problem.
parsed parse(int argc, char** argv, generator_options* o, std::string* problem) {
  for (int i = 1; i < argc; i++) {
    std::string name = argv[i];
    if (name == "--help") return PARSED_HELP;
    std::string value;
    const size_t equals = name.find('=');
    const bool joined = name.compare(0, 2, "--") == 0 && equals != std::string::npos;
    if (joined) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    if (!known(name)) {
      *problem = "unknown option: " + name;
      return PARSED_BAD;
    }
    if (!joined) {
      if (++i >= argc) {
        *problem = "option needs a value: " + name;
        return PARSED_BAD;
      }
      value = argv[i];
    }
    if (!apply(name, value.c_str(), o)) {
      *problem = "bad value for " + name + ": " + value;
      return PARSED_BAD;
    }
  }
  return PARSED_RUN;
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
  std::string problem;
  switch (parse(argc, argv, &o, &problem)) {
    case PARSED_HELP:
      return help();
    case PARSED_BAD:
      return usage(problem);
    case PARSED_RUN:
      break;
  }
  splitmix rng{o.seed};
  network g1;
  if (!duplication_divergence(o, &rng, &g1))
    return usage("Network 1 would have more than " + std::to_string(MAX_EDGES) +
                 " edges (lower --retain or --nodes)");
  network g2;
  if (!noisy_copy(g1, o, &rng, &g2, &problem)) return usage(problem);
  const bool gw_ok = write_gw(g1, o.out + "/network1.gw");
  bool sif_ok = false;
  std::vector<int> columns = write_sif(g2, o.out + "/network2.sif", &rng, &sif_ok);
  const bool ok =
      gw_ok && sif_ok && write_similarity(g1, g2, columns, o, o.out + "/similarity.txt", &rng);
  if (!ok) {
    fprintf(stderr, "orlan-generate: cannot write into %s\n", o.out.c_str());
    return 1;
  }
  printf("network1.gw: %zu nodes, %zu edges\nnetwork2.sif: %zu nodes, %zu edges\n", g1.names.size(),
         g1.edges.size(), columns.size(), g2.edges.size());
  return 0;
}
