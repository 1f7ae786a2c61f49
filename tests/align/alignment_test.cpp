// SPDX-License-Identifier: MIT
#include "align/alignment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "align/align_fixture.h"
#include "base/orl_alloc.h"
#include "network/graph_read.h"
#include "perm/tensor_aux_space.h"
#include "support/test_support.h"

namespace {

// The permutation covers all of Network 2, so it has three entries for two Network 1 nodes; the
// last one is unmatched. The -1 values and scored 0 mark results not computed yet.
TEST(Alignment, CallocGivesAnUnscoredIdentity) {
  graph_guard g1(build_graph({"a", "b"}, {}));
  graph_guard g2(build_graph({"x", "y", "z"}, {}));
  alignment_guard a(alignment_calloc(g1.get(), g2.get()));
  EXPECT_EQ(a->domain, g1.get());
  EXPECT_EQ(a->range, g2.get());
  EXPECT_EQ(perm_values(a->perm), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(a->conserved_edges, -1);
  EXPECT_EQ(a->induced_edges, -1);
  EXPECT_EQ(a->score, -1.0f);
  EXPECT_EQ(a->scored, 0);
  alignment_delete(nullptr);
}

TEST(Alignment, CallocRefusesALargerDomain) {
  graph_guard g1(build_graph({"a", "b"}, {}));
  graph_guard g2(build_graph({"x"}, {}));
  stdout_capture out;
  // The refusal goes to standard error, descriptor 2, and the call returns null instead of
  // abandoning the run.
  stdout_capture err(2);
  EXPECT_EQ(alignment_calloc(g1.get(), g2.get()), nullptr);
  EXPECT_EQ(err.stop(), "alignment_malloc: Size of domain is larger than size of range\n");
  EXPECT_EQ(out.stop(), "");
}

TEST(Alignment, CallocFailuresAreReported) {
  graph_guard g1(build_graph({"a"}, {}));
  graph_guard g2(build_graph({"x", "y"}, {}));
  // Creation makes two allocations, and the same message is expected whichever fails.
  for (int n = 1; n <= 2; ++n) {
    orl_alloc_fail_after(n);
    EXPECT_EQ(abandon_message([&] { alignment_calloc(g1.get(), g2.get()); }),
              "Error allocating alignment. Not enough memory?")
        << n;
  }
  orl_alloc_fail_after(0);
}

TEST(Alignment, RandomizeAndTensorKeepPermutationsAndScores) {
  graph_guard g1(build_graph(numbered_names("p", 20), {}));
  graph_guard g2(build_graph(numbered_names("q", 30), {}));
  alignment_guard p1(alignment_calloc(g1.get(), g2.get()));
  alignment_guard p2(alignment_calloc(g1.get(), g2.get()));
  alignment_guard child(alignment_calloc(g1.get(), g2.get()));
  rng stream = seeded_rng(3);
  alignment_randomize(p1.get(), &stream);
  alignment_randomize(p2.get(), &stream);
  // Both parents draw from one stream in turn, so the second shuffle continues where the first
  // stopped and gives another order.
  EXPECT_NE(perm_values(p1->perm), perm_values(p2->perm));
  EXPECT_TRUE(is_permutation(p1->perm, 30));
  EXPECT_EQ(p1->score, -1.0f);
  EXPECT_EQ(p1->scored, 0);
  // Sized by Network 2's 30 nodes, the length of the permutations, not by Network 1's 20.
  orl_guard<tensor_aux_space, tensor_aux_space_delete> space(tensor_aux_space_malloc(30));
  EXPECT_EQ(alignment_tensor(child.get(), p1.get(), p2.get(), space.get(), &stream), 0);
  EXPECT_TRUE(is_permutation(child->perm, 30));
  EXPECT_EQ(child->score, -1.0f);
  // Crossing a parent with itself gives that parent.
  EXPECT_EQ(alignment_tensor(child.get(), p1.get(), p1.get(), space.get(), &stream), 0);
  EXPECT_EQ(perm_values(child->perm), perm_values(p1->perm));
}

TEST(Alignment, CompareRanksTheHigherScoreFirst) {
  graph_guard g(build_graph({"a"}, {}));
  alignment_guard a(alignment_calloc(g.get(), g.get()));
  alignment_guard b(alignment_calloc(g.get(), g.get()));
  struct row {
    float a, b;
    int expected;
  };
  // The result is 1 when the first score is lower, so an ascending sort puts the best alignment in
  // front. NaN is neither above nor below a number and yields 0, and the unscored -1 ranks behind
  // any higher score.
  for (row r : {row{0.5f, 0.75f, 1}, row{0.75f, 0.5f, -1}, row{0.5f, 0.5f, 0}, row{NAN, 0.5f, 0},
                row{0.5f, NAN, 0}, row{INFINITY, INFINITY, 0}, row{-1.0f, INFINITY, 1}}) {
    a->score = r.a;
    b->score = r.b;
    EXPECT_EQ(alignment_compare(a.get(), b.get(), nullptr), r.expected) << r.a << " " << r.b;
  }
}

TEST(Alignment, NodeCorrectnessCountsEqualNames) {
  scratch_dir dir;
  std::string path = dir.write("net.txt", "p q\nq r\nr s\n");
  stdout_capture quiet;
  // Reading the same file twice gives equal names at equal indices, so the identity matches all
  // four nodes.
  graph_guard g1(graph_read(path.c_str()));
  graph_guard g2(graph_read(path.c_str()));
  quiet.stop();
  alignment_guard a(alignment_calloc(g1.get(), g2.get()));
  EXPECT_EQ(alignment_node_correctness(a.get()), 1.0f);
  // Swapping the first two images leaves r and s on their own names: 2 / 4 = 0.5.
  perm_set(a.get(), {1, 0, 2, 3});
  EXPECT_EQ(alignment_node_correctness(a.get()), 0.5f);
  perm_set(a.get(), {1, 2, 3, 0});
  EXPECT_EQ(alignment_node_correctness(a.get()), 0.0f);
  graph_guard other(build_graph({"x", "y", "z", "w"}, {}));
  alignment_guard b(alignment_calloc(g1.get(), other.get()));
  EXPECT_EQ(alignment_node_correctness(b.get()), 0.0f);
  // Measuring by names must not alter the map.
  EXPECT_EQ(perm_values(b->perm), (std::vector<int>{0, 1, 2, 3}));
}

}  // namespace
