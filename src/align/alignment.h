// SPDX-License-Identifier: MIT
// A candidate alignment: Network 1 mapped one-to-one into Network 2 through the first N1
// entries of a permutation of Network 2's node numbers, with its counts and scores.
// Failures of the scoring layer abandon the run (orl_error, then orl_quit); alignment_calloc,
// alignment_tensor and the file writers depart from that, and their doc blocks say why.
#ifndef ORLAN_ALIGN_ALIGNMENT_H
#define ORLAN_ALIGN_ALIGNMENT_H

#include "network/graph.h"
#include "perm/permutation.h"
#include "perm/tensor_aux_space.h"

struct carrier;

struct alignment {
  const graph* domain;  // Network 1, borrowed
  const graph* range;   // Network 2, borrowed
  permutation* perm;    // owned, degree N2
  int conserved_edges;  // -1 before the first scoring
  int induced_edges;    // -1 before the first scoring
  int union_edges;
  float score;  // fitness; -1 before the first scoring
  float edge_score;
  float node_score;
  int scored;  // 1 when counts and scores belong to the current perm
};

/* alignment_networks_check: the check of both networks once read, for every run and every
 * scoring: abandons with "Network 1 (%s) has no nodes." (path1, an empty file or one of
 * comments only: every score would be 0 / 0; "Network 1 has no nodes." when path1 is null or
 * empty, for a network held in memory) or "The number of nodes in Network 1 need to be
 * less or equal to to the nodes in Network 2" when network1 has more nodes than network2: no
 * alignment of the two exists. Equal counts pass. Cost: O(1). */
void alignment_networks_check(const graph* network1, const graph* network2, const char* path1);

/* alignment_calloc: identity map, unscored; null (after printing "alignment_malloc: Size of
 * domain is larger than size of range" on standard error) when N1 > N2, which is no
 * allocation failure: the caller reports it with its own message. Abandons with "Error
 * allocating alignment. Not enough memory?". */
alignment* alignment_calloc(const graph* domain, const graph* range);

/* alignment_delete: releases perm and the record (not the networks); null does nothing. */
void alignment_delete(alignment* a);

/* alignment_randomize: shuffles perm with permutation_randomize; scores untouched. */
void alignment_randomize(alignment* a, rng* stream);

/* alignment_tensor: child's perm = tensor(child, parent1, parent2, space, stream); scores
 * untouched.
 * Returns tensor's result (0, or ORL_NO_CYCLE_MAP); never abandons, so it may run on a
 * worker thread. */
int alignment_tensor(alignment* child, const alignment* parent1, const alignment* parent2,
                     tensor_aux_space* space, rng* stream);

/* score_compare: +1 when score b is greater than score a, -1 when smaller, 0 when equal or
 * either is NaN: the order of alignment_compare on the scores themselves. Inline: the ranking
 * sort compares scores kept beside the members with it. */
inline int score_compare(float a, float b) {
  float d = b - a;  // NaN when either is NaN: neither branch holds
  if (d > 0.0f) return 1;
  if (d < 0.0f) return -1;
  return 0;
}

/* alignment_compare: score_compare of the two alignments' scores. */
inline int alignment_compare(const alignment* a, const alignment* b, const carrier*) {
  return score_compare(a->score, b->score);
}

/* alignment_correct_nodes: the Network 1 nodes whose image has the same name. Cost: O(N1)
 * name comparisons. */
int alignment_correct_nodes(const alignment* a);

/* alignment_node_correctness: share of Network 1 nodes whose image has the same name, in
 * single precision. Cost: as alignment_correct_nodes. */
float alignment_node_correctness(const alignment* a);

#endif
