// SPDX-License-Identifier: MIT
// Scoring: the composite graph of an alignment and its conserved, induced and union counts.
#ifndef ORLAN_ALIGN_ALIGNMENT_COMPUTE_H
#define ORLAN_ALIGN_ALIGNMENT_COMPUTE_H

#include "align/alignment.h"
#include "align/carrier.h"
#include "align/compute_aux_space.h"

/* alignment_composite_graph: builds the composite graph of a in space: Network 2's edges and
 * the images of Network 1's edges, merged per higher endpoint with their multiplicities.
 * Allocates nothing. Cost: O(N1 + N2 + E1 + E2). */
void alignment_composite_graph(const alignment* a, compute_aux_space* space);

/* alignment_composite_each_image_pair: calls f(u, v, weight) for every pair of the composite graph
 * built in space whose two endpoints are both images of Network 1 nodes, row by row (v
 * ascending), in row order; weight is the pair's multiplicity in both networks together.
 * Cost: O(N2 + pairs listed). */
template <class F>
void alignment_composite_each_image_pair(const alignment* a, const compute_aux_space* space,
                                         const F& f) {
  const int* cover = space->node_cover;
  for (int v = 0; v < a->range->n_vertices; ++v) {
    if (cover[v] <= 1) continue;  // every pair of this row has an endpoint outside the image
    int end = space->row_start[v] + space->row_count[v];
    for (int e = space->row_start[v]; e < end; ++e) {
      if (cover[space->column[e]] > 1) f(space->column[e], v, space->pair_weight[e]);
    }
  }
}

/* edge_measure_ratio: the edge measure of the counts in precision R, the one place of its
 * formula (float for scoring, double for the refinement's moves): ORL_MEASURE_ICS: conserved /
 * induced, ORL_MEASURE_S3: conserved / joined (the union), any other code: EC, conserved / e1
 * (Network 1's edges); each count is converted to R before the one division, so a zero
 * denominator gives the IEEE result. Cost: O(1). */
template <typename R>
R edge_measure_ratio(int measure, int conserved, int induced, int joined, int e1) {
  const R numerator = static_cast<R>(conserved);
  if (measure == ORL_MEASURE_ICS) return numerator / static_cast<R>(induced);
  if (measure == ORL_MEASURE_S3) return numerator / static_cast<R>(joined);
  return numerator / static_cast<R>(e1);
}

/* measure_fitness: the score of an edge measure and a node similarity mixed by alpha in
 * precision R, the one place of its formula: edge * alpha + (1 - alpha) * node, except that
 * alpha 0 gives node and alpha 1 edge, so that a part that is not finite (NaN when a network
 * has no edges) cannot spoil a score that gives it no weight. Cost: O(1). */
template <typename R>
R measure_fitness(R edge, R node, R alpha) {
  if (alpha == static_cast<R>(0)) return node;
  if (alpha == static_cast<R>(1)) return edge;
  const R edge_part = edge * alpha;
  const R node_part = (static_cast<R>(1) - alpha) * node;
  return edge_part + node_part;
}

/* edge_measure_score: the edge measure of a's counts (ORL_MEASURE_ICS: conserved / induced,
 * ORL_MEASURE_S3: conserved / union, any other code: EC, conserved / E1), in single
 * precision; a zero denominator gives the IEEE result. Cost: O(1). */
float edge_measure_score(const alignment* a, int measure);

/* alignment_compute: fills the three counts, edge_score, node_score, score and scored = 1.
 * The counts are the composite graph's; they are found through the carrier's edge lookups
 * (edge_lookup_count) when it has lookups built from a's two networks, through the composite
 * graph in space otherwise, with the same results. With a matrix, score = edge_score * alpha
 * + (1 - alpha) * node_score in single precision, except that alpha 0 gives node_score and
 * alpha 1 edge_score even when the other part is not finite. A zero denominator gives the
 * IEEE result (NaN or infinity). Allocates nothing and touches only a and space, so several
 * threads may score at once. Cost: as edge_lookup_count with lookups (O(N2 + D1) and the
 * shorter of the head's and the tail's Network 2 rows, D1 = Network 1's distinct pairs),
 * O(N1 + N2 + E1 + E2) without. */
void alignment_compute(alignment* a, const carrier* scoring, compute_aux_space* space);

// A scored alignment's scores in double precision, for the reports that give them as decimals.
struct alignment_decimals {
  double edge_score;  // the edge measure of the counts
  double node_score;  // 0 without a matrix
  double score;       // the two mixed by alpha, or edge_score without a matrix
};

/* alignment_decimal_scores: the scores of alignment_compute for a's counts and perm, in double
 * precision: each matrix cell and alpha taken as the shortest decimal that reads back as the
 * single-precision value held (orl_number_float_decimal: the value its file or caller gave,
 * to 9 digits), summed and mixed by the same formulas (edge_measure_ratio, measure_fitness).
 * Needs a scored. Allocates nothing. Cost: O(N1) snprintf with a matrix, O(1) without. */
alignment_decimals alignment_decimal_scores(const alignment* a, const carrier* scoring);

/* alignment_score_counts: stores counts as a's three counts and fills edge_score, node_score,
 * score and scored = 1 from them and a's perm exactly as alignment_compute does (the same
 * single-precision operations in the same order), for counts found another way (the local
 * search's tracked counts). Allocates nothing. Cost: O(1), plus O(N1) with a matrix. */
void alignment_score_counts(alignment* a, const carrier* scoring, edge_counts counts);

#endif
