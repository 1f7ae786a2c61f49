// SPDX-License-Identifier: MIT
// One worker's scoring scratch, sized once for a pair of networks (E = E1 + E2).
#ifndef ORLAN_ALIGN_COMPUTE_AUX_SPACE_H
#define ORLAN_ALIGN_COMPUTE_AUX_SPACE_H

#include <cstdint>

#include "network/graph.h"

struct compute_aux_space {
  int* pair_weight;    // E: multiplicity of each composite-graph entry
  int* row_start;      // N2 + 1: start of each row; row_start[N2] = number of distinct entries
  int* column;         // E: lower endpoint of each entry
  int* pair_low;       // E: lower endpoint of each listed edge (Network 2 numbering)
  int* pair_high;      // E: higher endpoint of each listed edge
  int* row_count;      // N2: distinct entries of each row
  int* seen_at;        // N2: merge marks
  int* node_cover;     // N2: 1 + number of Network 1 nodes mapped onto each node
  int* preimage;       // N2: the Network 1 node mapped onto each image (edge_lookup_count)
  uint64_t* in_image;  // (N2 + 63) / 64 words: bit v set when v is an image (edge_lookup_count)
};

/* compute_aux_space_malloc: scratch for the pair. Abandons with "Error allocating auxiliary
 * space. Not enough memory?", releasing what it had made; also when E1 + E2 or N2 + 1 does
 * not fit an int. Cost: O(N2 + E1 + E2) memory. */
compute_aux_space* compute_aux_space_malloc(const graph* domain, const graph* range);

/* compute_aux_space_delete: releases the ten arrays and the record; null does nothing. */
void compute_aux_space_delete(compute_aux_space* space);

#endif
