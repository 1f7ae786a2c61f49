// SPDX-License-Identifier: MIT
#include "big_pair.h"

#include <cstdio>
#include <map>
#include <set>
#include <sstream>
#include <utility>

namespace {

using edge_set = std::set<std::pair<std::string, std::string>>;

// Builds two fixed networks from arithmetic on node numbers, writes them as edge lists and
// recomputes the statistics text of an alignment between them. The files and the recount come from
// the same two builder functions, so a change to a builder reaches both. Loops are dropped and the
// lower number is put first, so a set holds an edge once.
const int nodes2 = big_pair_nodes1 + 20;

std::string name(int i) { return "n" + std::to_string(i); }

void add(edge_set& edges, int a, int b) {
  if (a == b) return;
  if (a > b) std::swap(a, b);
  edges.insert({name(a), name(b)});
}

edge_set edges1() {
  edge_set e;
  for (int i = 0; i < big_pair_nodes1; i++) {
    add(e, i, (i + 1) % big_pair_nodes1);
    // The chord wraps round the ring: i = 298 gives (298 + 13) % 300 = 11, stored as n11 n298.
    if (i % 2 == 0) add(e, i, (i + 13) % big_pair_nodes1);
  }
  return e;
}

edge_set edges2() {
  edge_set e;
  for (int i = 0; i < big_pair_nodes1; i++) {
    // Leaves out 30 ring edges, from n3 n4 to n293 n294.
    if (i % 10 != 3) add(e, i, (i + 1) % big_pair_nodes1);
    if (i % 2 == 0) add(e, i, (i + 13) % big_pair_nodes1);
  }
  for (int i = 0; i < nodes2; i += 4) add(e, i, (i + 7) % nodes2);
  // Ties the extra nodes to the ring, from n300 n0 to n319 n285, so that none is missing from the
  // edge list.
  for (int k = 0; k < nodes2 - big_pair_nodes1; k++) add(e, big_pair_nodes1 + k, 15 * k);
  return e;
}

std::string edge_list(const edge_set& edges) {
  std::string text;
  for (const auto& e : edges) text += e.first + " " + e.second + "\n";
  return text;
}

// The images of an edge's ends can come in either order, while the set holds just one.
bool has(const edge_set& edges, const std::string& a, const std::string& b) {
  return edges.count({a, b}) || edges.count({b, a});
}

}  // namespace

big_pair::big_pair(const scratch_dir& dir)
    : network1(dir.write("big1.txt", edge_list(edges1()))),
      network2(dir.write("big2.txt", edge_list(edges2()))) {}

std::string big_pair_final_stats(const std::string& alignment_path) {
  std::istringstream in(read_file(alignment_path));
  std::map<std::string, std::string> map;
  std::set<std::string> images;
  std::string a, b;
  while (in >> a >> b) {
    map[a] = b;
    images.insert(b);
  }
  // Two nodes sharing an image leave fewer images than keys.
  if (map.size() != size_t(big_pair_nodes1) || images.size() != map.size()) return "";
  const edge_set e1 = edges1(), e2 = edges2();
  int conserved = 0, induced = 0, same = 0;
  for (const auto& e : e1) conserved += has(e2, map.at(e.first), map.at(e.second));
  for (const auto& e : e2) induced += images.count(e.first) && images.count(e.second);
  for (const auto& m : map) same += m.first == m.second;
  const float ec = float(conserved) / float(e1.size());
  const float ics = float(conserved) / float(induced);
  const float s3 = float(conserved) / float(int(e1.size()) + induced - conserved);
  char text[512];
  snprintf(text, sizeof text,
           "generation final\nscore %f\nnode_score %f\nEC_score %f\nICS_score %f\nS3_score %f\n"
           "node_correctness %f\n\n",
           double(s3), 0.0, double(ec), double(ics), double(s3),
           double(float(same) / float(map.size())));
  return text;
}
