// SPDX-License-Identifier: MIT
// The relaxed start: it recovers the hidden map of an isomorphic pair and of a network inside
// a larger one, follows the similarity when alpha leaves the edges out, is always a
// permutation, and keeps the given map when that scores higher.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "align/carrier.h"
#include "base/orl_alloc.h"
#include "base/orl_guard.h"
#include "refine/refine_relax.h"
#include "refine/refine_state.h"
#include "support/random_graphs.h"
#include "support/test_support.h"

namespace {

using carrier_guard = orl_guard<carrier, carrier_delete>;

std::vector<int> shuffled(int n, std::mt19937* rng) {
  std::vector<int> map(n);
  for (int k = 0; k < n; ++k) map[k] = k;
  std::shuffle(map.begin(), map.end(), *rng);
  return map;
}

// Network 1 is a network on nodes 0 .. n1-1 inside Network 2, whose node hidden[k] is Network
// 1's node k: Network 2's edges are edges2 renumbered by hidden, Network 1's those among its
// nodes.
struct hidden_pair {
  graph_guard g1;
  graph_guard g2;
  carrier_guard scoring;
  std::vector<int> hidden;
};

void make_hidden(hidden_pair* p, int n1, const edge_pairs& edges2, int n2, std::mt19937* rng) {
  p->hidden = shuffled(n2, rng);
  edge_pairs edges1, renumbered;
  for (const auto& e : edges2) {
    if (e.first < n1 && e.second < n1) edges1.push_back(e);
    renumbered.emplace_back(p->hidden[e.first], p->hidden[e.second]);
  }
  p->g1.reset(build_graph(numbered_names("a", n1), edges1));
  p->g2.reset(build_graph(numbered_names("b", n2), renumbered));
  p->scoring.reset(carrier_create(p->g1.get(), p->g2.get(), ORL_MEASURE_S3, 1.0f, nullptr));
}

void make_random_hidden(hidden_pair* p, int n1, int n2, int m, unsigned seed) {
  std::mt19937 rng(seed);
  make_hidden(p, n1, random_edges(n2, m, SIMPLE_NETWORK, &rng), n2, &rng);
}

// The conserved pairs of map image.
int conserved_of(const hidden_pair& p, const std::vector<int>& image) {
  orl_guard<refine_graphs, refine_graphs_delete> graphs(
      refine_graphs_create(p.g1.get(), p.g2.get(), p.scoring.get()));
  orl_guard<refine_state, refine_state_delete> state(
      refine_state_create(graphs.get(), image.data()));
  return state->conserved;
}

// Whether image is a permutation whose unused entries come in increasing order.
bool is_start_map(const std::vector<int>& image, int n1) {
  std::vector<int> sorted(image);
  std::sort(sorted.begin(), sorted.end());
  for (int k = 0; k < static_cast<int>(sorted.size()); ++k)
    if (sorted[k] != k) return false;
  return std::is_sorted(image.begin() + n1, image.end());
}

std::vector<int> relaxed(const hidden_pair& p, const std::vector<int>& from) {
  std::vector<int> image(from.size(), -1);
  refine_relax_map(p.g1.get(), p.g2.get(), p.scoring.get(), from.data(), image.data());
  return image;
}

TEST(RefineRelax, RecoversTheHiddenMapFromARandomOne) {
  struct {
    int n1, n2, m;
  } cases[] = {
      {40, 40, 150},  // isomorphic: S3 1
      {30, 36, 160},  // Network 1 inside Network 2: every pair of Network 1 conserved
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n1 << " in " << c.n2);
    hidden_pair p;
    make_random_hidden(&p, c.n1, c.n2, c.m, 5);
    std::mt19937 rng(9);
    const std::vector<int> from = shuffled(c.n2, &rng);
    const std::vector<int> image = relaxed(p, from);
    EXPECT_TRUE(is_start_map(image, c.n1));
    EXPECT_LT(conserved_of(p, from), p.g1->n_edges / 4);
    EXPECT_EQ(conserved_of(p, image), p.g1->n_edges);
  }
}

// A pair too large for a dense matrix takes each row's cells from the given map: a map with a
// tenth of the nodes exchanged is mended, 98 % of the pairs conserved again.
TEST(RefineRelax, MendsAGivenMapOnAPairTooLargeForADenseMatrix) {
  hidden_pair p;
  make_random_hidden(&p, 4100, 4100, 8200, 8);
  std::mt19937 rng(2);
  std::vector<int> from = p.hidden;
  for (int k = 0; k < 410; ++k)
    std::swap(from[std::uniform_int_distribution<int>(0, 4099)(rng)],
              from[std::uniform_int_distribution<int>(0, 4099)(rng)]);
  EXPECT_LT(conserved_of(p, from), p.g1->n_edges * 9 / 10);
  EXPECT_GT(conserved_of(p, relaxed(p, from)), p.g1->n_edges * 98 / 100);
}

// With alpha 0 only the similarity counts: each Network 1 node is most like one partner.
TEST(RefineRelax, FollowsTheSimilarityWithoutTheEdgeTerm) {
  hidden_pair p;
  make_random_hidden(&p, 20, 25, 60, 2);
  std::mt19937 rng(4);
  const std::vector<int> liked = shuffled(25, &rng);
  float* matrix = static_cast<float*>(orl_malloc_array(20 * 25, sizeof(float)));
  std::uniform_real_distribution<float> low(0.0f, 0.5f);
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 25; ++j) matrix[i * 25 + j] = j == liked[i] ? 1.0f : low(rng);
  p.scoring.reset(carrier_create_with_matrix(p.g1.get(), p.g2.get(), ORL_MEASURE_S3, 0.0f, matrix));
  const std::vector<int> image = relaxed(p, shuffled(25, &rng));
  EXPECT_TRUE(is_start_map(image, 20));
  EXPECT_EQ(std::vector<int>(image.begin(), image.begin() + 20),
            std::vector<int>(liked.begin(), liked.begin() + 20));
}

// On a cycle every cell of the relaxation gains the same, so that it stays at the uniform
// matrix and rounds to a poor map: the given map, the hidden one, scores higher and is kept.
// Without pairs in Network 1 there is nothing to relax and the given map is kept too.
TEST(RefineRelax, KeepsTheGivenMapWhenItScoresHigher) {
  edge_pairs cycle;
  for (int k = 0; k < 30; ++k) cycle.emplace_back(k, (k + 1) % 30);
  hidden_pair p;
  std::mt19937 rng(3);
  make_hidden(&p, 30, cycle, 30, &rng);
  EXPECT_EQ(relaxed(p, p.hidden), p.hidden);
  std::vector<int> identity(30);
  for (int k = 0; k < 30; ++k) identity[k] = k;
  EXPECT_LT(conserved_of(p, relaxed(p, identity)), 30);

  hidden_pair empty;
  make_hidden(&empty, 10, {{20, 30}, {25, 35}}, 40, &rng);
  ASSERT_EQ(empty.g1->n_edges, 0);
  const std::vector<int> from = shuffled(40, &rng);
  EXPECT_EQ(relaxed(empty, from), from);
}

TEST(RefineRelax, EveryFailedAllocationIsReported) {
  hidden_pair p;
  make_random_hidden(&p, 30, 36, 160, 5);
  std::mt19937 rng(9);
  const std::vector<int> from = shuffled(36, &rng);
  std::vector<int> image(36);
  int n = 1;
  for (;; ++n) {
    orl_alloc_fail_after(n);
    const std::string message = abandon_message([&] {
      refine_relax_map(p.g1.get(), p.g2.get(), p.scoring.get(), from.data(), image.data());
    });
    orl_alloc_fail_after(0);
    if (message == "<not abandoned>") break;
    EXPECT_TRUE(message == "Error allocating auxiliary space. Not enough memory?" ||
                message == "Error allocating alignment. Not enough memory?")
        << n << ": " << message;
  }
  EXPECT_GT(n, 12);  // every array of the matrix, the rounding and the scoring was reached
}

}  // namespace
