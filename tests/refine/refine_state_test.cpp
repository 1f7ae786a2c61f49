// SPDX-License-Identifier: MIT
// The tracked counts of a local search against full scoring: long random move sequences on
// random networks with repeated edges and self-loops, and on simple networks through Network
// 2's bit matrix (square and triangle), N1 < N2 and N1 = N2, every measure, node similarity
// on and off; after every move the counts and the score must be those of the composite
// graph, bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "align/alignment_compute.h"
#include "align/carrier.h"
#include "base/orl_guard.h"
#include "refine/refine_state.h"
#include "support/composite_scoring.h"
#include "support/random_graphs.h"

namespace {

using space_guard = orl_guard<compute_aux_space, compute_aux_space_delete>;
using alignment_guard = orl_guard<alignment, alignment_delete>;
using graphs_guard = orl_guard<refine_graphs, refine_graphs_delete>;
using state_guard = orl_guard<refine_state, refine_state_delete>;

uint32_t bits_of(float x) {
  uint32_t b;
  memcpy(&b, &x, sizeof b);
  return b;
}

// The three counts as alignment_compute gives them for the state's map, from those it tracks
// (induced = conserved + union - E1).
edge_counts tracked_counts(const refine_state* s) {
  const int e1 = s->graphs->network1->n_edges;
  return edge_counts{s->conserved, s->conserved + s->joined - e1, s->joined};
}

// The score alignment_compute would give the state's map, from the counts it tracks.
float state_score(refine_state* s) {
  alignment_score_counts(s->view, s->graphs->scoring, tracked_counts(s));
  return s->view->score;
}

// How Network 2 is looked up: its rows only (no lookups), or the bit matrix as a square or
// a triangle; the bit matrix serves simple networks only.
enum lookup_kind { ROWS_ONLY, SQUARE, TRIANGLE };

struct move_case {
  int n1, e1, n2, e2;
  double loops, repeats;  // negative: a simple network
  lookup_kind lookup;
};

const move_case move_cases[] = {
    {12, 30, 12, 30, 0.1, 0.2, ROWS_ONLY},  // N1 = N2, loops and repeats
    {10, 25, 16, 40, 0.1, 0.2, ROWS_ONLY},  // N1 < N2
    {30, 60, 45, 90, 0.0, 0.0, ROWS_ONLY},  // plain networks
    {8, 40, 9, 45, 0.2, 0.4, ROWS_ONLY},    // dense, many repeats
    {2, 1, 5, 3, 0.5, 0.0, ROWS_ONLY},      // tiny
    {6, 0, 8, 10, 0.0, 0.0, ROWS_ONLY},     // Network 1 without edges (NaN scores)
    {10, 25, 16, 40, 0.1, 0.2, SQUARE},     // not simple: the rows are walked anyway
    {30, 60, 45, 90, -1, -1, SQUARE},       // simple, N1 < N2
    {40, 150, 40, 200, -1, -1, SQUARE},     // simple, N1 = N2
    {70, 120, 130, 300, -1, -1, SQUARE},    // rows of three words
    {9, 30, 10, 40, -1, -1, SQUARE},        // dense
    {30, 60, 45, 90, -1, -1, TRIANGLE},     // the triangle
    {6, 0, 8, 10, -1, -1, TRIANGLE},        // Network 1 without edges
};

graph* case_graph(int n, int m, const move_case& c, std::mt19937* rng) {
  if (c.loops < 0) return random_graph(n, m, SIMPLE_NETWORK, rng);
  return random_graph(n, m, {c.loops, c.repeats, false}, rng);
}

edge_lookup* case_lookup(const graph* g1, const graph* g2, lookup_kind kind) {
  if (kind == ROWS_ONLY) return nullptr;
  if (kind == SQUARE) return edge_lookup_create(g1, g2);
  return edge_lookup_create_limited(g1, g2, -1, EDGE_LOOKUP_MAX_BITS);
}

struct scoring_case {
  int measure;
  int matrix;
  float alpha;
};

const scoring_case scoring_cases[] = {
    {ORL_MEASURE_EC, 0, 0.5f}, {ORL_MEASURE_ICS, 0, 0.5f}, {ORL_MEASURE_S3, 0, 0.5f},
    {ORL_MEASURE_EC, 1, 0.3f}, {ORL_MEASURE_ICS, 1, 0.7f}, {ORL_MEASURE_S3, 1, 0.5f},
    {ORL_MEASURE_S3, 1, 0.0f}, {ORL_MEASURE_S3, 1, 1.0f},
};

void expect_matches(refine_state* s, alignment* a, const carrier* c, compute_aux_space* space,
                    int move) {
  memcpy(a->perm->elements, s->image, sizeof(int) * a->perm->degree);
  composite_compute(a, c, space);
  edge_counts counts = tracked_counts(s);
  ASSERT_EQ(counts.conserved, a->conserved_edges) << "after move " << move;
  ASSERT_EQ(counts.induced, a->induced_edges) << "after move " << move;
  ASSERT_EQ(counts.joined, a->union_edges) << "after move " << move;
  float expected = a->score;
  ASSERT_EQ(bits_of(state_score(s)), bits_of(expected)) << "after move " << move;
  for (int k = 0; k < a->perm->degree; ++k) ASSERT_EQ(s->position[s->image[k]], k);
}

TEST(RefineState, TrackedCountsAgreeWithFullScoringAfterEveryMove) {
  std::mt19937 rng(20240611);
  for (const move_case& m : move_cases) {
    graph_guard g1(case_graph(m.n1, m.e1, m, &rng));
    graph_guard g2(case_graph(m.n2, m.e2, m, &rng));
    orl_guard<edge_lookup, edge_lookup_delete> lookup(case_lookup(g1.get(), g2.get(), m.lookup));
    std::vector<float> matrix(static_cast<size_t>(m.n1) * m.n2);
    for (float& cell : matrix) cell = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
    for (const scoring_case& sc : scoring_cases) {
      SCOPED_TRACE(testing::Message()
                   << "n1 " << m.n1 << " n2 " << m.n2 << " measure " << sc.measure << " matrix "
                   << sc.matrix << " alpha " << sc.alpha);
      carrier c{sc.measure, sc.matrix, sc.alpha, sc.matrix ? matrix.data() : nullptr, lookup.get()};
      space_guard space(compute_aux_space_malloc(g1.get(), g2.get()));
      alignment_guard a(alignment_calloc(g1.get(), g2.get()));
      std::vector<int> start(m.n2);
      for (int k = 0; k < m.n2; ++k) start[k] = k;
      std::shuffle(start.begin(), start.end(), rng);
      graphs_guard graphs(refine_graphs_create(g1.get(), g2.get(), &c));
      ASSERT_EQ(graphs->bits2.words != nullptr, m.lookup != ROWS_ONLY && m.loops < 0);
      state_guard s(refine_state_create(graphs.get(), start.data()));
      expect_matches(s.get(), a.get(), &c, space.get(), 0);
      std::uniform_int_distribution<int> head(0, m.n1 - 1);
      std::uniform_int_distribution<int> any(0, m.n2 - 1);
      for (int move = 1; move <= 1500; ++move) {
        int p = head(rng);
        int q = any(rng);
        if (q == p) continue;
        edge_counts before = tracked_counts(s.get());
        refine_delta d = refine_state_move_delta(s.get(), p, q);
        edge_counts unchanged = tracked_counts(s.get());
        ASSERT_EQ(before.conserved, unchanged.conserved);
        ASSERT_EQ(before.joined, unchanged.joined);
        refine_state_move_apply(s.get(), p, q, d);
        expect_matches(s.get(), a.get(), &c, space.get(), move);
        if (::testing::Test::HasFatalFailure()) return;
      }
    }
  }
}

// A delta found without applying predicts the objective after the move.
TEST(RefineState, DeltaPredictsTheObjectiveOfTheMovedState) {
  std::mt19937 rng(7);
  graph_guard g1(random_graph(20, 50, {0.05, 0.1, false}, &rng));
  graph_guard g2(random_graph(25, 60, {0.05, 0.1, false}, &rng));
  carrier c{ORL_MEASURE_S3, 0, 1.0f, nullptr};
  std::vector<int> start(25);
  for (int k = 0; k < 25; ++k) start[k] = k;
  graphs_guard graphs(refine_graphs_create(g1.get(), g2.get(), &c));
  state_guard s(refine_state_create(graphs.get(), start.data()));
  state_guard fresh(refine_state_create(graphs.get(), start.data()));
  for (int move = 0; move < 500; ++move) {
    int p = move % 20;
    int q = (move * 7 + 3) % 25;
    if (q == p) continue;
    refine_delta d = refine_state_move_delta(s.get(), p, q);
    double predicted = refine_graphs_objective(graphs.get(), s->conserved + d.conserved,
                                               s->joined + d.joined, s->node_sum + d.node_sum);
    refine_state_move_apply(s.get(), p, q, d);
    refine_state_set(fresh.get(), s->image);
    EXPECT_EQ(predicted, refine_state_objective(fresh.get()));
  }
}

}  // namespace
