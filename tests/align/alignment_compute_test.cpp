// SPDX-License-Identifier: MIT
#include "align/alignment_compute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <random>
#include <thread>
#include <vector>

#include "align/align_fixture.h"
#include "base/orl_alloc.h"
#include "support/random_graphs.h"
#include "support/test_support.h"

namespace {

using space_guard = orl_guard<compute_aux_space, compute_aux_space_delete>;

// Builds a carrier with no node matrix, so the score must equal the edge score. If alpha 0.5 were
// applied anyway, an edge score of 1 would come out as 0.5 and the exact comparisons would fail.
carrier edges_only(int measure) { return carrier{measure, 0, 0.5f, nullptr}; }

// The three edge counts of one scored alignment, compared as a unit so that a single expectation
// checks them together. Initializers follow the field order: conserved, induced, joined.
struct counts {
  int conserved;
  int induced;
  int joined;
  bool operator==(const counts& o) const {
    return conserved == o.conserved && induced == o.induced && joined == o.joined;
  }
};

counts counts_of(const alignment* a) {
  return {a->conserved_edges, a->induced_edges, a->union_edges};
}

// Has to sit in the same namespace as counts so that GoogleTest finds it by argument lookup; a
// failed comparison then prints figures such as 1/1/3.
std::ostream& operator<<(std::ostream& out, const counts& c) {
  return out << c.conserved << "/" << c.induced << "/" << c.joined;
}

// Network 1 = triangle 0, 1, 2; Network 2 = the same triangle plus 3 joined to 0.
struct TriangleCompute : ::testing::Test {
  // Members are built from top to bottom and destroyed in reverse. The graphs must stay above the
  // alignment, which keeps pointers to them.
  graph_guard g1{build_graph({"a", "b", "c"}, {{0, 1}, {1, 2}, {0, 2}})};
  graph_guard g2{build_graph({"a", "b", "c", "d"}, {{0, 1}, {1, 2}, {0, 2}, {0, 3}})};
  alignment_guard a{alignment_calloc(g1.get(), g2.get())};
  space_guard space{compute_aux_space_malloc(g1.get(), g2.get())};

  // Rescores the fixture's alignment in place on the shared scratch. The counts and partial scores
  // of this run stay in a for the caller to check.
  float score_with(int measure) {
    carrier c = edges_only(measure);
    alignment_compute(a.get(), &c, space.get());
    return a->score;
  }
};

TEST_F(TriangleCompute, IdentityConservesTheTriangle) {
  // These sentinels hold only until the first alignment_compute, so they have to be checked before
  // the loop.
  EXPECT_EQ(a->scored, 0);
  EXPECT_EQ(a->conserved_edges, -1);
  EXPECT_EQ(a->induced_edges, -1);
  EXPECT_EQ(a->score, -1.0f);
  for (int measure : {ORL_MEASURE_EC, ORL_MEASURE_ICS, ORL_MEASURE_S3}) {
    EXPECT_EQ(score_with(measure), 1.0f);
    // The three triangle edges land on the three triangle edges. Network 2's extra edge (0,3) is
    // left out because node 3 is the image of no Network 1 node.
    EXPECT_EQ(counts_of(a.get()), (counts{3, 3, 3}));
    EXPECT_EQ(a->edge_score, 1.0f);
    EXPECT_EQ(a->node_score, 0.0f);
    EXPECT_EQ(a->scored, 1);
  }
}

TEST_F(TriangleCompute, ShiftedMapKeepsOneEdge) {
  // Nodes 0, 1, 2 go to 1, 2, 3, and the trailing 0 is the unmatched node. Edge (0,1) lands on the
  // existing (1,2), while (1,2) and (0,2) land on the unjoined (2,3) and (1,3). That makes one
  // conserved pair, one induced and three in the union.
  perm_set(a.get(), {1, 2, 3, 0});
  EXPECT_EQ(score_with(ORL_MEASURE_EC), 1.0f / 3.0f);
  EXPECT_EQ(counts_of(a.get()), (counts{1, 1, 3}));
  // ICS divides by the induced edges, 1/1, where EC divides by Network 1's three edges and S3 by
  // the union of three.
  EXPECT_EQ(score_with(ORL_MEASURE_ICS), 1.0f);
  EXPECT_EQ(score_with(ORL_MEASURE_S3), 1.0f / 3.0f);
}

TEST_F(TriangleCompute, CompositeGraphRows) {
  perm_set(a.get(), {1, 2, 3, 0});
  alignment_composite_graph(a.get(), space.get());
  const compute_aux_space* s = space.get();
  // Listed: Network 2's (1,2) (0,3) (0,2) (0,1) as sorted, then images (2,3) (1,3) (1,2).
  EXPECT_EQ(std::vector<int>(s->row_start, s->row_start + 5), (std::vector<int>{0, 0, 1, 3, 6}));
  // A pair is stored once, in the row of its larger endpoint. Node 3 therefore owns slots 3 to 5,
  // with neighbours 0, 2 and 1 in the order they were listed, and node 0 owns none.
  EXPECT_EQ(std::vector<int>(s->row_count, s->row_count + 4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(std::vector<int>(s->column, s->column + 6), (std::vector<int>{0, 1, 0, 0, 2, 1}));
  // Pair (1,2) comes from both Network 2 and the image of edge (0,1), so its slot holds 2 and is
  // the one conserved pair.
  EXPECT_EQ(std::vector<int>(s->pair_weight, s->pair_weight + 6),
            (std::vector<int>{1, 2, 1, 1, 1, 1}));
  // The images 1, 2 and 3 are marked 2, and the unmatched node 0 is marked 1.
  EXPECT_EQ(std::vector<int>(s->node_cover, s->node_cover + 4), (std::vector<int>{1, 2, 2, 2}));
}

TEST_F(TriangleCompute, NodeScoreAndAlpha) {
  // Cells of the identity pairs 0.1, 0.2, 0.3; the rest 5.
  std::vector<float> matrix(12, 5.0f);
  // Cells are row-major, with a row per Network 1 node and a column per Network 2 node, hence the
  // stride of 4. A wrong index would pick up a 5 and push the mean far off.
  matrix[0 * 4 + 0] = 0.1f;
  matrix[1 * 4 + 1] = 0.2f;
  matrix[2 * 4 + 2] = 0.3f;
  // The result is compared exactly below, so the float type and the order of the additions can
  // matter.
  const float node = (0.1f + 0.2f + 0.3f) / 3.0f;
  struct row {
    float alpha;
    float score;
  };
  // Alpha weighs the edge score and 1 - alpha the node score. With edge score 1 and node score
  // near 0.2, alpha 0.25 gives about 0.4; the ends 1 and 0 leave one term alone.
  for (row r : {row{0.5f, 0.5f * 1.0f + 0.5f * node}, row{0.25f, 0.25f + 0.75f * node},
                row{1.0f, 1.0f}, row{0.0f, node}}) {
    carrier c{ORL_MEASURE_EC, 1, r.alpha, matrix.data()};
    alignment_compute(a.get(), &c, space.get());
    EXPECT_EQ(a->edge_score, 1.0f);
    EXPECT_EQ(a->node_score, node);
    EXPECT_EQ(a->score, r.score) << r.alpha;
  }
  // The worked figure: edge score 1, node score 0.2, alpha 0.5 -> 0.6.
  std::vector<float> fifth(12, 0.2f);
  carrier c{ORL_MEASURE_EC, 1, 0.5f, fifth.data()};
  alignment_compute(a.get(), &c, space.get());
  // Summing 0.2f three times and dividing by 3 may round, so this comparison allows a few units in
  // the last place.
  EXPECT_FLOAT_EQ(a->node_score, 0.2f);
  EXPECT_FLOAT_EQ(a->score, 0.6f);
}

TEST_F(TriangleCompute, AlphaIsInertWithoutMatrix) {
  // With has_node_matrix 0 the score stays 1/3. Blending in the zero node score would give 0 at
  // alpha 0 and 0.1 at alpha 0.3.
  for (float alpha : {0.0f, 0.3f, 1.0f}) {
    carrier c{ORL_MEASURE_S3, 0, alpha, nullptr};
    perm_set(a.get(), {1, 2, 3, 0});
    alignment_compute(a.get(), &c, space.get());
    EXPECT_EQ(a->score, 1.0f / 3.0f);
    EXPECT_EQ(a->node_score, 0.0f);
  }
}

TEST(AlignmentCompute, ZeroDenominatorsGiveIeeeResults) {
  // Network 1 without edges onto two unjoined nodes of Network 2.
  graph_guard g1(build_graph({"a", "b"}, {}));
  graph_guard g2(build_graph({"x", "y", "z"}, {{1, 2}}));
  alignment_guard a(alignment_calloc(g1.get(), g2.get()));
  space_guard space(compute_aux_space_malloc(g1.get(), g2.get()));
  for (int measure : {ORL_MEASURE_EC, ORL_MEASURE_ICS, ORL_MEASURE_S3}) {
    carrier c = edges_only(measure);
    alignment_compute(a.get(), &c, space.get());
    EXPECT_EQ(counts_of(a.get()), (counts{0, 0, 0}));
    // NaN compares unequal to itself, so an equality check could not express this result.
    EXPECT_TRUE(std::isnan(a->score)) << measure;
  }
  // Map onto the joined pair: S3 and ICS are 0, EC still 0/0.
  perm_set(a.get(), {1, 2, 0});
  carrier ec = edges_only(ORL_MEASURE_EC);
  alignment_compute(a.get(), &ec, space.get());
  EXPECT_EQ(counts_of(a.get()), (counts{0, 1, 1}));
  EXPECT_TRUE(std::isnan(a->score));
  carrier s3 = edges_only(ORL_MEASURE_S3);
  alignment_compute(a.get(), &s3, space.get());
  EXPECT_EQ(a->score, 0.0f);
  // An edge listed twice in Network 1 onto an unjoined pair: induced 1 + 1 - 2 = 0, so ICS
  // is 1/0.
  graph_guard twice(build_graph({"a", "b"}, {{0, 1}, {0, 1}}));
  alignment_guard b(alignment_calloc(twice.get(), g2.get()));
  space_guard space2(compute_aux_space_malloc(twice.get(), g2.get()));
  carrier ics = edges_only(ORL_MEASURE_ICS);
  alignment_compute(b.get(), &ics, space2.get());
  EXPECT_EQ(counts_of(b.get()), (counts{1, 0, 1}));
  EXPECT_EQ(b->score, INFINITY);
}

// In IEEE arithmetic 0 times NaN is NaN, so a finite score at alpha 0 requires the edge term to be
// left out, not merely weighted by zero.
TEST(AlignmentCompute, NodeOnlyRunWithoutEdgesIsFinite) {
  graph_guard g1(build_graph({"a", "b"}, {}));
  graph_guard g2(build_graph({"x", "y"}, {}));
  alignment_guard a(alignment_calloc(g1.get(), g2.get()));
  space_guard space(compute_aux_space_malloc(g1.get(), g2.get()));
  std::vector<float> matrix = {0.5f, 0.0f, 0.0f, 0.25f};
  carrier node_only{ORL_MEASURE_EC, 1, 0.0f, matrix.data()};
  alignment_compute(a.get(), &node_only, space.get());
  EXPECT_TRUE(std::isnan(a->edge_score));
  // The identity picks the diagonal cells: (0.5 + 0.25) / 2 = 0.375.
  EXPECT_EQ(a->node_score, 0.375f);
  EXPECT_EQ(a->score, 0.375f);
  carrier mixed{ORL_MEASURE_EC, 1, 0.5f, matrix.data()};
  alignment_compute(a.get(), &mixed, space.get());
  EXPECT_TRUE(std::isnan(a->score));
  carrier edge_only{ORL_MEASURE_EC, 1, 1.0f, matrix.data()};
  alignment_compute(a.get(), &edge_only, space.get());
  EXPECT_TRUE(std::isnan(a->score));
}

// Counting goes by how often a pair is listed over both networks together, so two copies in one
// network already make it conserved. Induced is conserved + joined - Network 1's listed edges,
// which for the first row gives 1 + 1 - 2 = 0.
TEST(AlignmentCompute, RepeatedEdgesAndSelfLoops) {
  struct row {
    edge_pairs e1;
    edge_pairs e2;
    counts expected;
  };
  // Network 1 on a, b, c mapped by identity into x, y, z, w.
  const std::vector<row> rows = {
      {{{0, 1}, {1, 0}}, {}, {1, 0, 1}},        // twice in Network 1, absent in 2
      {{}, {{0, 1}, {0, 1}}, {1, 2, 1}},        // twice in Network 2, no edge in 1
      {{}, {{0, 3}, {0, 3}}, {0, 0, 0}},        // twice in 2, w outside the image
      {{{2, 2}}, {{2, 2}}, {1, 1, 1}},          // self-loop in both
      {{{2, 2}}, {{1, 1}}, {0, 1, 2}},          // self-loops on different nodes
      {{{0, 1}, {0, 1}}, {{0, 1}}, {1, 0, 1}},  // three copies, one pair
      {{{0, 1}, {1, 2}}, {{0, 1}, {0, 2}, {3, 3}}, {1, 2, 3}},
  };
  // In the last row (0,1) is listed in both networks, (1,2) and (0,2) in one each, and (3,3) lies
  // outside the image. This gives 1 conserved, 3 joined and 1 + 3 - 2 = 2 induced.
  for (const row& r : rows) {
    graph_guard g1(build_graph({"a", "b", "c"}, r.e1));
    graph_guard g2(build_graph({"x", "y", "z", "w"}, r.e2));
    alignment_guard a(alignment_calloc(g1.get(), g2.get()));
    space_guard space(compute_aux_space_malloc(g1.get(), g2.get()));
    carrier c = edges_only(ORL_MEASURE_S3);
    alignment_compute(a.get(), &c, space.get());
    EXPECT_EQ(counts_of(a.get()), r.expected) << r.e1.size() << " " << r.e2.size();
  }
}

// Random graphs with repeated edges and self-loops, and the counts recounted from the
// adjacency multisets over pairs of Network 1 nodes: pair {i, j} has multiplicity
// m1(i, j) + m2(perm i, perm j); the union holds the pairs with multiplicity >= 1, the
// conserved ones those with >= 2.
const random_shape LOOPS_AND_REPEATS = {0.1, 0.2, false};

std::vector<std::vector<int>> adjacency_counts(int n, const edge_pairs& edges) {
  std::vector<std::vector<int>> m(n, std::vector<int>(n, 0));
  for (auto [x, y] : edges) {
    m[x][y] += 1;
    // A self-loop is entered once; adding it in both directions would give it multiplicity 2 and
    // make it look conserved by itself.
    if (x != y) m[y][x] += 1;
  }
  return m;
}

counts brute_force_counts(const std::vector<std::vector<int>>& m1,
                          const std::vector<std::vector<int>>& m2, const std::vector<int>& perm,
                          int e1) {
  int n1 = static_cast<int>(m1.size());
  counts c{0, 0, 0};
  for (int i = 0; i < n1; ++i) {
    // Starting at j = i visits each unordered pair once and includes self-loops.
    for (int j = i; j < n1; ++j) {
      int w = m1[i][j] + m2[perm[i]][perm[j]];
      if (w >= 1) c.joined += 1;
      if (w >= 2) c.conserved += 1;
    }
  }
  // Here e1 is the number of listed edges, repeats included, so this can differ from a plain count
  // of Network 2's edges among the images.
  c.induced = c.conserved + c.joined - e1;
  return c;
}

TEST(AlignmentCompute, CountsMatchABruteForceRecount) {
  std::mt19937 rng(20240611);
  for (int trial = 0; trial < 40; ++trial) {
    int n1 = 1 + static_cast<int>(rng() % 12);
    // Network 2 gets zero to five nodes more than Network 1, since alignment_calloc refuses a
    // domain larger than the range.
    int n2 = n1 + static_cast<int>(rng() % 6);
    edge_pairs e1 = random_edges(n1, static_cast<int>(rng() % 30), LOOPS_AND_REPEATS, &rng);
    edge_pairs e2 = random_edges(n2, static_cast<int>(rng() % 40), LOOPS_AND_REPEATS, &rng);
    graph_guard g1(build_graph(numbered_names("p", n1), e1));
    graph_guard g2(build_graph(numbered_names("q", n2), e2));
    auto m1 = adjacency_counts(n1, e1);
    auto m2 = adjacency_counts(n2, e2);
    alignment_guard a(alignment_calloc(g1.get(), g2.get()));
    space_guard space(compute_aux_space_malloc(g1.get(), g2.get()));
    carrier c = edges_only(ORL_MEASURE_S3);
    std::vector<int> perm(n2);
    for (int k = 0; k < n2; ++k) perm[k] = k;
    // The 25 permutations share one alignment and one scratch, so anything left over from an
    // earlier round would show up as a wrong count.
    for (int round = 0; round < 25; ++round) {
      std::shuffle(perm.begin(), perm.end(), rng);
      perm_set(a.get(), perm);
      alignment_compute(a.get(), &c, space.get());
      ASSERT_EQ(counts_of(a.get()), brute_force_counts(m1, m2, perm, static_cast<int>(e1.size())))
          << "trial " << trial << " round " << round;
    }
  }
}

TEST(AlignmentCompute, SameResultWithAnyScratchAndOnThreads) {
  std::mt19937 rng(7);
  const int n1 = 60, n2 = 80;
  graph_guard g1(random_graph(n1, 300, LOOPS_AND_REPEATS, &rng, "p"));
  graph_guard g2(random_graph(n2, 500, LOOPS_AND_REPEATS, &rng, "q"));
  const int members = 8;
  std::vector<alignment*> pool;
  ::rng stream = seeded_rng(1);
  for (int k = 0; k < members; ++k) {
    pool.push_back(alignment_calloc(g1.get(), g2.get()));
    alignment_randomize(pool.back(), &stream);
  }
  carrier c = edges_only(ORL_MEASURE_ICS);
  space_guard first(compute_aux_space_malloc(g1.get(), g2.get()));
  std::vector<counts> expected;
  std::vector<float> scores;
  for (alignment* a : pool) {
    alignment_compute(a, &c, first.get());
    expected.push_back(counts_of(a));
    scores.push_back(a->score);
  }
  // Again in reverse order on the same scratch, then on four threads with their own.
  for (int k = members - 1; k >= 0; --k) {
    // Going backwards, members 0 to 6 follow a different predecessor on the scratch than before,
    // which would expose results that depend on its old content.
    alignment_compute(pool[k], &c, first.get());
    EXPECT_EQ(counts_of(pool[k]), expected[k]);
    EXPECT_EQ(pool[k]->score, scores[k]);
    // Cleared so that the final check shows the threads themselves scored each member.
    pool[k]->scored = 0;
  }
  std::vector<std::thread> workers;
  std::vector<compute_aux_space*> spaces;
  // Scoring writes into the scratch, so each thread needs its own.
  for (int t = 0; t < 4; ++t) spaces.push_back(compute_aux_space_malloc(g1.get(), g2.get()));
  for (int t = 0; t < 4; ++t) {
    // The index t is copied because the loop changes it while threads run. The rest is captured by
    // reference and outlives the join.
    workers.emplace_back([&, t] {
      // Thread t takes members t and t + 4, so no alignment is written by two threads.
      for (int k = t; k < members; k += 4) alignment_compute(pool[k], &c, spaces[t]);
    });
  }
  for (std::thread& w : workers) w.join();
  for (int k = 0; k < members; ++k) {
    EXPECT_EQ(counts_of(pool[k]), expected[k]);
    EXPECT_EQ(pool[k]->score, scores[k]);
    EXPECT_EQ(pool[k]->scored, 1);
  }
  for (compute_aux_space* s : spaces) compute_aux_space_delete(s);
  for (alignment* a : pool) alignment_delete(a);
}

TEST(ComputeAuxSpace, EveryFailedAllocationIsReported) {
  graph_guard g1(build_graph({"a", "b"}, {{0, 1}}));
  graph_guard g2(build_graph({"x", "y", "z"}, {{0, 2}}));
  // Creation makes eleven allocations, and each is made to fail in turn. An added allocation needs
  // this bound and the 12 below raised together.
  for (int n = 1; n <= 11; ++n) {
    orl_alloc_fail_after(n);
    EXPECT_EQ(abandon_message([&] { compute_aux_space_malloc(g1.get(), g2.get()); }),
              "Error allocating auxiliary space. Not enough memory?")
        << n;
  }
  orl_alloc_fail_after(12);
  compute_aux_space_delete(compute_aux_space_malloc(g1.get(), g2.get()));
  orl_alloc_fail_after(0);
  compute_aux_space_delete(nullptr);
}

TEST(ComputeAuxSpace, SizesBeyondAnIntAreRefused) {
  // Only the counts are read, so bare records stand for networks of that size.
  graph one_edge{nullptr, nullptr, 2, nullptr, 1};
  // One edge plus INT_MAX edges exceeds an int, so the sum has to be checked before it is used as
  // a size.
  graph full_edges{nullptr, nullptr, 2, nullptr, INT_MAX};
  // The row starts need one entry more than Network 2 has nodes, five for four nodes in the
  // composite test, so INT_MAX nodes would need 2^31 entries.
  graph full_nodes{nullptr, nullptr, INT_MAX, nullptr, 0};
  const std::string message = "Error allocating auxiliary space. Not enough memory?";
  EXPECT_EQ(abandon_message([&] { compute_aux_space_malloc(&one_edge, &full_edges); }), message);
  EXPECT_EQ(abandon_message([&] { compute_aux_space_malloc(&one_edge, &full_nodes); }), message);
}

}  // namespace
