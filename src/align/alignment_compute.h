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

/* alignment_compute: fills the three counts, edge_score, node_score, score and scored = 1.
 * With a matrix, score = edge_score * alpha + (1 - alpha) * node_score in single precision,
 * except that alpha 0 gives node_score and alpha 1 edge_score even when the other part is
 * not finite. A zero denominator gives the IEEE result (NaN or infinity). Allocates nothing and touches only a and space, so several threads may score at once.
 * Cost: O(N1 + N2 + E1 + E2). */
void alignment_compute(alignment* a, const carrier* scoring, compute_aux_space* space);

#endif
