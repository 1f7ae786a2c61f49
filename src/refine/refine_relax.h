// SPDX-License-Identifier: MIT
// A start for the refinement from the doubly stochastic relaxation of edge conservation:
// maximise <P, A1 P A2> (twice the conserved pairs of a map P), mixed with the mean node
// similarity when the context has a matrix and alpha < 1, over the N1 x N2 matrices whose
// rows sum to 1 and whose columns sum to at most 1 (a padding row takes the N2 - N1 columns
// left over). A few Frank-Wolfe steps, each towards the entropic optimal transport plan of the
// gradient (Sinkhorn iterations, at a temperature that falls step by step) with an exact line
// search, since the objective is quadratic; then P is rounded to a map greedily, its largest
// cells first.
//
// Products with the adjacency matrices go through the networks' rows, never a dense matrix.
// P itself is dense when N1 x N2 is at most 2^24 cells (a 4 096-node pair: four doubles and an
// int a cell, 604 MB at most); on larger pairs each row keeps only 64 cells: the given map's
// partner and the Network 2 nodes that would conserve most pairs with the given map's images
// of the row's neighbours.
#ifndef ORLAN_REFINE_REFINE_RELAX_H
#define ORLAN_REFINE_REFINE_RELAX_H

#include "align/carrier.h"
#include "network/graph.h"

/* refine_relax_map: the rounded relaxation as a map into image (N2 entries, a permutation of
 * Network 2's nodes: image[i] is Network 1 node i's partner for i < N1, then the unused nodes
 * in increasing order), or from (N2 entries, a permutation) when from scores higher under the
 * context's objective or when there is nothing to relax (no pairs and no similarity). On pairs
 * too large for a dense P the cells come from from, then from each pass's rounded map (six
 * passes). Deterministic. Abandons with "Error allocating auxiliary space. Not enough
 * memory?" or "Error allocating alignment. Not enough memory?", releasing what it had made. Cost:
 * with C cells of P (N1 N2, or at most 64 N1), 20 steps of O(C (d1 + d2 + 30)) time where d1 and d2
 * are the mean degrees (a product with each adjacency matrix and 30 Sinkhorn rounds); 36 C bytes.
 */
void refine_relax_map(const graph* network1, const graph* network2, const carrier* scoring,
                      const int* from, int* image);

#endif
