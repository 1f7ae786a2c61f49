// SPDX-License-Identifier: MIT
// The counts through the carrier's edge lookups against the composite graph, on random
// networks with repeated edges and self-loops, N1 < N2 and N1 = N2, empty networks: every
// count and every score must agree bit for bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "align/align_fixture.h"
#include "align/alignment_compute.h"
#include "align/carrier.h"
#include "align/edge_lookup.h"
#include "base/orl_alloc.h"
#include "support/composite_scoring.h"
#include "support/random_graphs.h"
#include "support/test_support.h"

namespace {

using space_guard = orl_guard<compute_aux_space, compute_aux_space_delete>;
using carrier_guard = orl_guard<carrier, carrier_delete>;
using lookup_guard = orl_guard<edge_lookup, edge_lookup_delete>;

struct random_case {
  int n1, e1, n2, e2;
  double loops;    // share of edges that are self-loops
  double repeats;  // share of edges that repeat an earlier edge (either orientation)
};

void shuffle_perm(alignment* a, std::mt19937* rng) {
  std::shuffle(a->perm->elements, a->perm->elements + a->perm->degree, *rng);
}

// Bit patterns, so that two NaN scores compare equal and -0 differs from 0.
uint32_t bits_of(float x) {
  uint32_t b;
  memcpy(&b, &x, sizeof b);
  return b;
}

struct outcome {
  int conserved, induced, joined;
  uint32_t score, edge_score, node_score;
  bool operator==(const outcome& o) const {
    return conserved == o.conserved && induced == o.induced && joined == o.joined &&
           score == o.score && edge_score == o.edge_score && node_score == o.node_score;
  }
};

std::ostream& operator<<(std::ostream& out, const outcome& o) {
  return out << o.conserved << "/" << o.induced << "/" << o.joined << " score " << o.score;
}

outcome outcome_of(const alignment* a) {
  return {a->conserved_edges, a->induced_edges,       a->union_edges,
          bits_of(a->score),  bits_of(a->edge_score), bits_of(a->node_score)};
}

outcome by_composite(alignment* a, const carrier* c, compute_aux_space* s) {
  composite_compute(a, c, s);
  return outcome_of(a);
}

outcome by_lookup(alignment* a, const carrier* c, compute_aux_space* s) {
  alignment_compute(a, c, s);
  return outcome_of(a);
}

const random_case CASES[] = {
    {0, 0, 0, 0, 0.0, 0.0},         {0, 0, 1, 0, 0.0, 0.0},    // empty networks
    {5, 8, 7, 10, 0.2, 0.3},        {6, 20, 6, 25, 0.2, 0.4},  // dense, N1 = N2
    {30, 60, 40, 90, 0.05, 0.1},    {30, 80, 30, 70, 0.1, 0.2},
    {50, 100, 200, 300, 0.05, 0.1}, {200, 300, 210, 500, 0.02, 0.05},  // tail short and long
    {1, 3, 1, 2, 1.0, 0.5},         {1, 0, 4, 3, 0.0, 0.0},            // one node, self-loops only
    {8, 0, 10, 12, 0.1, 0.1},       {8, 12, 10, 0, 0.1, 0.1},          // an empty edge list
    {0, 0, 5, 6, 0.1, 0.1},         {12, 0, 12, 0, 0.0, 0.0},  // no Network 1 nodes; no edges
    {40, 400, 45, 500, 0.0, 0.6},   {60, 120, 120, 240, 0.0, 0.0},
    {64, 200, 64, 230, 0.05, 0.1},  {100, 300, 128, 420, 0.05, 0.1},  // whole words of nodes
};

struct pair_under_test {
  graph_guard g1;
  graph_guard g2;
  carrier_guard with_lookup;
  carrier without_lookup;
  space_guard space;
  alignment_guard a;

  pair_under_test(const random_case& c, std::mt19937* rng, int measure)
      : g1(random_graph(c.n1, c.e1, {c.loops, c.repeats, false}, rng)),
        g2(random_graph(c.n2, c.e2, {c.loops, c.repeats, false}, rng)),
        with_lookup(carrier_create(g1.get(), g2.get(), measure, 0.5f, nullptr)),
        without_lookup{measure, 0, 0.5f, nullptr},
        space(compute_aux_space_malloc(g1.get(), g2.get())),
        a(alignment_calloc(g1.get(), g2.get())) {}
};

std::string case_name(const random_case& c, int trial) {
  return std::to_string(c.n1) + "/" + std::to_string(c.e1) + " on " + std::to_string(c.n2) + "/" +
         std::to_string(c.e2) + " trial " + std::to_string(trial);
}

TEST(AlignmentComputeFast, AgreesWithTheCompositeGraph) {
  std::mt19937 rng(20240);
  for (const random_case& c : CASES) {
    for (int measure : {ORL_MEASURE_EC, ORL_MEASURE_ICS, ORL_MEASURE_S3}) {
      pair_under_test t(c, &rng, measure);
      ASSERT_NE(t.with_lookup->lookup, nullptr);
      for (int trial = 0; trial < 40; ++trial) {
        if (trial > 0) shuffle_perm(t.a.get(), &rng);  // trial 0: the identity
        outcome reference = by_composite(t.a.get(), &t.without_lookup, t.space.get());
        EXPECT_EQ(by_lookup(t.a.get(), t.with_lookup.get(), t.space.get()), reference)
            << case_name(c, trial) << " measure " << measure;
      }
    }
  }
}

TEST(AlignmentComputeFast, EveryLookupFormAgrees) {
  // Larger networks get a triangular matrix or none (their rows are searched); lower bounds
  // give small networks those forms.
  struct form {
    int64_t square_bits, max_bits;
    int square;
    bool has_bits;
  };
  std::mt19937 rng(7);
  for (form f : {form{-1, INT64_MAX, 0, true}, form{-1, -1, 0, false},
                 form{INT64_MAX, INT64_MAX, 1, true}}) {
    for (const random_case& c : CASES) {
      pair_under_test t(c, &rng, ORL_MEASURE_S3);
      edge_lookup_delete(t.with_lookup->lookup);
      t.with_lookup->lookup =
          edge_lookup_create_limited(t.g1.get(), t.g2.get(), f.square_bits, f.max_bits);
      ASSERT_EQ(t.with_lookup->lookup->bits2.square, f.square);
      ASSERT_EQ(t.with_lookup->lookup->bits2.words != nullptr, f.has_bits);
      for (int trial = 0; trial < 20; ++trial) {
        shuffle_perm(t.a.get(), &rng);
        outcome reference = by_composite(t.a.get(), &t.without_lookup, t.space.get());
        EXPECT_EQ(by_lookup(t.a.get(), t.with_lookup.get(), t.space.get()), reference)
            << case_name(c, trial) << " square " << f.square << " bits " << f.has_bits;
      }
    }
  }
}

TEST(AlignmentComputeFast, TailAndLowEndsGiveTheImagePairs) {
  std::mt19937 rng(99);
  for (const random_case& c : CASES) {
    pair_under_test t(c, &rng, ORL_MEASURE_S3);
    const edge_lookup* l = t.with_lookup->lookup;
    for (int trial = 0; trial < 20; ++trial) {
      shuffle_perm(t.a.get(), &rng);
      const int* image = t.a->perm->elements;
      edge_lookup_count(l, image, t.space->preimage, t.space->in_image);
      std::vector<bool> in_head(c.n2, false);
      for (int i = 0; i < c.n1; ++i) in_head[image[i]] = true;
      int within = 0;
      for (int u = 0; u < c.n2; ++u) {
        for (int e = l->rows2.start[u]; e < l->rows2.start[u + 1]; ++e) {
          const int v = l->rows2.column[e];
          within += v >= u && in_head[u] && in_head[v] ? 1 : 0;
        }
      }
      EXPECT_EQ(edge_lookup_image_pairs_by_tail(l, image, t.space->in_image), within)
          << case_name(c, trial);
      EXPECT_EQ(edge_lookup_image_pairs_by_low(l, t.space->in_image), within)
          << case_name(c, trial);
      for (int i = 0; i < c.n2; ++i) {
        if (l->repeated_count2 > 0 && i < c.n1) {
          ASSERT_EQ(t.space->preimage[image[i]], i);
        }
        ASSERT_EQ((t.space->in_image[image[i] / 64] >> (image[i] % 64)) & 1, i < c.n1 ? 1u : 0u);
      }
    }
  }
}

TEST(AlignmentComputeFast, LookupListsDistinctPairs) {
  // Network 1: 0-1 twice (once reversed), 1-1 twice, 1-2; Network 2: 2-0 three times, 3-3.
  graph_guard g1(build_graph({"a", "b", "c"}, {{0, 1}, {1, 0}, {1, 1}, {1, 1}, {1, 2}}));
  graph_guard g2(build_graph({"w", "x", "y", "z"}, {{2, 0}, {0, 2}, {2, 0}, {3, 3}}));
  lookup_guard l(edge_lookup_create(g1.get(), g2.get()));
  EXPECT_EQ(l->pair_count1, 3);
  EXPECT_EQ(l->repeated1, 2);
  EXPECT_EQ(std::vector<int>(l->pairs1, l->pairs1 + 6), (std::vector<int>{0, 1, 1, 1, 1, 2}));
  EXPECT_EQ(l->pair_count2, 2);
  EXPECT_EQ(l->repeated_count2, 1);
  EXPECT_EQ(std::vector<int>(l->repeated2, l->repeated2 + 2), (std::vector<int>{0, 2}));
  EXPECT_EQ(std::vector<int>(l->rows2.start, l->rows2.start + 5),
            (std::vector<int>{0, 1, 1, 2, 3}));
  EXPECT_EQ(std::vector<int>(l->rows2.column, l->rows2.column + 3), (std::vector<int>{2, 0, 3}));
  // The rows keep their multiplicities, which the refinement reads.
  EXPECT_EQ(std::vector<int>(l->rows2.weight, l->rows2.weight + 3), (std::vector<int>{3, 3, 1}));
  EXPECT_EQ(std::vector<int>(l->rows1.weight, l->rows1.weight + 5),
            (std::vector<int>{2, 2, 2, 1, 1}));
  EXPECT_EQ(std::vector<int>(l->low_start2, l->low_start2 + 5), (std::vector<int>{0, 1, 1, 1, 2}));
  EXPECT_EQ(std::vector<int>(l->high2, l->high2 + 2), (std::vector<int>{2, 3}));
  // Identity map: pairs inside {0, 1, 2} are 0-1 (twice in Network 1), 1-1 (twice), 1-2 and
  // 0-2 (three times in Network 2): all four in the union, all but 1-2 conserved.
  alignment_guard a(alignment_calloc(g1.get(), g2.get()));
  space_guard space(compute_aux_space_malloc(g1.get(), g2.get()));
  edge_counts c = edge_lookup_count(l.get(), a->perm->elements, space->preimage, space->in_image);
  EXPECT_EQ(c.joined, 4);
  EXPECT_EQ(c.conserved, 3);
  EXPECT_EQ(c.induced, 3 + 4 - 5);
  // Map 0, 1, 2 onto 0, 3, 2: images 0-3, 3-3 (twice), 3-2; Network 2's 3-3 and 0-2 inside.
  perm_set(a.get(), {0, 3, 2, 1});
  c = edge_lookup_count(l.get(), a->perm->elements, space->preimage, space->in_image);
  EXPECT_EQ(c.joined, 4);
  EXPECT_EQ(c.conserved, 3);  // 0-3 twice, 3-3 twice + once, 0-2 three times
}

TEST(AlignmentComputeFast, FullScoresAgreeWithAMatrix) {
  scratch_dir dir;
  std::mt19937 rng(5);
  random_case c{20, 50, 25, 70, 0.1, 0.2};
  graph_guard g1(random_graph(c.n1, c.e1, {c.loops, c.repeats, false}, &rng));
  graph_guard g2(random_graph(c.n2, c.e2, {c.loops, c.repeats, false}, &rng));
  std::string text = "20 25\n";
  for (int k = 0; k < 20 * 25; ++k) text += std::to_string((k * 37) % 101 / 100.0) + " ";
  std::string path = dir.write("similarity.txt", text);
  for (float alpha : {0.0f, 0.3f, 1.0f}) {
    carrier_guard fast(carrier_create(g1.get(), g2.get(), ORL_MEASURE_ICS, alpha, path.c_str()));
    carrier slow{ORL_MEASURE_ICS, 1, alpha, fast->node_matrix};
    space_guard space(compute_aux_space_malloc(g1.get(), g2.get()));
    alignment_guard a(alignment_calloc(g1.get(), g2.get()));
    for (int trial = 0; trial < 30; ++trial) {
      shuffle_perm(a.get(), &rng);
      outcome reference = by_composite(a.get(), &slow, space.get());
      EXPECT_EQ(by_lookup(a.get(), fast.get(), space.get()), reference) << alpha << " " << trial;
    }
  }
}

TEST(AlignmentComputeFast, LookupsOfOtherNetworksAreNotUsed) {
  // A carrier made for one pair scores an alignment of another pair through its composite
  // graph, so its counts are still that pair's.
  std::mt19937 rng(3);
  graph_guard g1(random_graph(10, 20, {0.1, 0.1, false}, &rng));
  graph_guard g2(random_graph(12, 30, {0.1, 0.1, false}, &rng));
  graph_guard other(random_graph(12, 30, {0.1, 0.1, false}, &rng));
  carrier_guard made(carrier_create(g1.get(), g2.get(), ORL_MEASURE_S3, 1.0f, nullptr));
  EXPECT_TRUE(edge_lookup_fits(made->lookup, g1.get(), g2.get()));
  EXPECT_FALSE(edge_lookup_fits(made->lookup, g1.get(), other.get()));
  carrier plain{ORL_MEASURE_S3, 0, 1.0f, nullptr};
  space_guard space(compute_aux_space_malloc(g1.get(), other.get()));
  alignment_guard a(alignment_calloc(g1.get(), other.get()));
  for (int trial = 0; trial < 10; ++trial) {
    shuffle_perm(a.get(), &rng);
    outcome reference = by_composite(a.get(), &plain, space.get());
    EXPECT_EQ(by_lookup(a.get(), made.get(), space.get()), reference);
  }
}

TEST(AlignmentComputeFast, EveryFailedLookupAllocationIsReported) {
  std::mt19937 rng(1);
  graph_guard g1(random_graph(6, 10, {0.1, 0.3, false}, &rng));
  graph_guard g2(random_graph(8, 14, {0.1, 0.3, false}, &rng));
  int reported = 0;
  for (int n = 1;; ++n) {
    orl_alloc_fail_after(n);
    carrier* made = nullptr;
    std::string message = abandon_message(
        [&] { made = carrier_create(g1.get(), g2.get(), ORL_MEASURE_S3, 0.5f, nullptr); });
    orl_alloc_fail_after(0);
    if (message == "<not abandoned>") {
      carrier_delete(made);
      break;
    }
    EXPECT_EQ(message, "Error allocating auxiliary space. Not enough memory?") << n;
    ++reported;
  }
  // The carrier, the lookup record, for each network its row starts, rows, fill marks and
  // multiplicities, Network 1's pair list and its groups' low ends and ends, Network 2's
  // pairs by low end (their starts and high ends), repeated pairs and bit matrix.
  EXPECT_EQ(reported, 1 + 1 + 4 + 1 + 2 + 4 + 4);
  edge_lookup_delete(nullptr);
}

}  // namespace
