// SPDX-License-Identifier: MIT
// The scoring context of a run or of the scoring of an alignment, with its node similarity
// from a matrix file (dense or named triples) or from a sparse file of similarity pairs.
#ifndef ORLAN_SIMILARITY_SIMILARITY_CARRIER_H
#define ORLAN_SIMILARITY_SIMILARITY_CARRIER_H

#include "align/carrier.h"
#include "network/graph.h"
#include "similarity/similarity_pairs.h"

/* similarity_carrier_create: carrier_create with matrix_path when pairs is null; otherwise
 * the carrier around similarity_pairs_read(pairs) (matrix_path is then ignored). Abandons
 * as those do. Cost: theirs. */
carrier* similarity_carrier_create(const graph* network1, const graph* network2, int edge_measure,
                                   float alpha, const char* matrix_path,
                                   const similarity_pairs_source* pairs);

#endif
