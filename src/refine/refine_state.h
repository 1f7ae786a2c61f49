// SPDX-License-Identifier: MIT
// One alignment under local search: its map and inverse map with the integer counts that
// scoring derives from them (conserved and union pairs), kept up to date move by move. A move
// exchanges entries p and q of the permutation, p < N1: with q < N1 two Network 1 nodes swap
// their partners, with q >= N1 Network 1 node p takes the unused Network 2 node image[q].
// Its effect on the counts is found from the rows of the four nodes involved, never by a
// full scoring. When neither network has repeated pairs or self-loops and the run's edge
// lookups hold Network 2's bit matrix, a move reads only the Network 1 rows of p and q and
// tests their images' bits in the rows of image[p] and image[q]; otherwise it walks the
// Network 2 rows of both images as well, with multiplicities.
#ifndef ORLAN_REFINE_REFINE_STATE_H
#define ORLAN_REFINE_REFINE_STATE_H

#include <cstdint>

#include "align/alignment.h"
#include "align/carrier.h"
#include "align/edge_lookup.h"
#include "align/edge_rows.h"
#include "network/graph.h"

// What every chain of a refinement reads and nobody writes: the two networks' rows and the
// run's scoring context.
struct refine_graphs {
  const graph* network1;
  const graph* network2;
  const carrier* scoring;
  // The rows of the scoring context's lookups, borrowed (copies of their records; the arrays
  // stay the lookups'), or of own_lookup when the context has none of these networks.
  edge_rows rows1;
  edge_rows rows2;
  edge_lookup* own_lookup;  // owned; null when the context's lookups serve
  // Network 2's bit matrix of the scoring context's lookups (a copy of their record, the
  // words staying theirs), used when both networks are simple (no repeated pairs, no
  // self-loops); its words are null otherwise.
  edge_bits bits2;
  // With bits2: mirror1[e] is the index in rows1 of edge end e's other end (the pair {a, b}
  // stored in a's row at e and in b's row at mirror1[e]).
  int* mirror1;
};

struct refine_state {
  const refine_graphs* graphs;
  alignment* view;  // owns the permutation; image = view->perm->elements
  int* image;       // N2: image[i] is Network 1 node i's partner for i < N1, then the unused
  int* position;    // N2: position[image[k]] = k, so Network 2 node v is used when < N1
  int* mark;        // N2 scratch, all zero between calls
  int* inner;       // N2, with bits2 only: inner[v], Network 2 neighbours of v in the image
  int* kept;        // N1, with bits2 only: kept[a], conserved pairs at Network 1 node a
  // With bits2 only, one per edge end of rows1: whether the pair's images are joined, so that
  // a move learns what its neighbours had without probing the bit matrix again.
  unsigned char* kept_end;
  int conserved;    // image pairs of multiplicity 2 or more (both networks together)
  int joined;       // image pairs of multiplicity 1 or more: the union count
  double node_sum;  // sum of the similarity cells of Network 1 nodes and their partners
};

// A move's change of the counts and of the similarity sum; with the bit matrix also the
// conserved pairs at p and q after it (kept), found while weighing the move.
struct refine_delta {
  int conserved;
  int joined;
  double node_sum;
  int kept_p;
  int kept_q;
};

/* refine_graphs_create: the rows of both networks for the scoring context (borrowed, like
 * the networks): those of the context's edge lookups when they were built from these two
 * networks (edge_lookup_fits), else those of lookups made here without a bit matrix.
 * Abandons with "Error allocating auxiliary space. Not enough memory?", releasing what it had
 * made. Cost: O(N1 + N2 + E1 + E2) with the context's lookups (a look for self-loops), else
 * edge_lookup_create's without the bit matrix. */
refine_graphs* refine_graphs_create(const graph* network1, const graph* network2,
                                    const carrier* scoring);

/* refine_graphs_delete: releases the lookups made by refine_graphs_create (never the
 * context's) and the record; null does nothing. */
void refine_graphs_delete(refine_graphs* graphs);

/* refine_state_create: a state holding the map image (N2 entries, a permutation of Network
 * 2's nodes) with its counts. Abandons with "Error allocating auxiliary space. Not enough
 * memory?" or "Error allocating alignment. Not enough memory?", releasing what it had made.
 * Cost: O(N2 + E1 + E2) time and memory. */
refine_state* refine_state_create(const refine_graphs* graphs, const int* image);

/* refine_state_delete: releases the arrays and the record; null does nothing. */
void refine_state_delete(refine_state* s);

/* refine_state_set: replaces the map by image and counts again. Never fails. Cost:
 * O(N2 + E1 + E2). */
void refine_state_set(refine_state* s, const int* image);

/* refine_state_move_delta: the change that exchanging entries p and q would make (0 <= p < N1,
 * 0 <= q < N2, q != p); the state is left as it was. With the bit matrix it only reads the
 * state, so that several threads may weigh moves of one state at once; without, it uses the
 * state's scratch (one thread at a time). Never fails. Cost: O(the degrees of p and q
 * in Network 1) with the bit matrix, else also O(the degrees of image[p] and image[q] in
 * Network 2). */
refine_delta refine_state_move_delta(refine_state* s, int p, int q);

/* refine_state_move_apply: exchanges entries p and q and adds d, which must be their
 * refine_state_move_delta. Never fails. Cost: O(1); with the bit matrix O(the Network 1 degrees
 * of p and q), and O(the Network 2 degrees of the two images) too when q >= N1. */
void refine_state_move_apply(refine_state* s, int p, int q, const refine_delta& d);

/* refine_graphs_objective: the fitness in double precision from counts and a similarity sum, as the
 * search compares moves: the carrier's measure (edge_measure_ratio), mixed with the mean
 * similarity by alpha when there is a matrix (measure_fitness), the formulas of scoring; a
 * value that is not a number is taken as -1, below every score.
 * Never fails. Cost: O(1). */
double refine_graphs_objective(const refine_graphs* graphs, int conserved, int joined,
                               double node_sum);

/* refine_state_objective: refine_graphs_objective of the state's own counts. Cost: O(1). */
double refine_state_objective(const refine_state* s);

#endif
