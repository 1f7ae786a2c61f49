// SPDX-License-Identifier: MIT
#include "similarity/similarity_carrier.h"

// Picks the source of the node similarity: null pairs leaves it to carrier_create, otherwise the
// matrix just read, never null, goes straight into carrier_create_with_matrix and is not kept
// here.
carrier* similarity_carrier_create(const graph* network1, const graph* network2, int edge_measure,
                                   float alpha, const char* matrix_path,
                                   const similarity_pairs_source* pairs) {
  if (!pairs) return carrier_create(network1, network2, edge_measure, alpha, matrix_path);
  return carrier_create_with_matrix(network1, network2, edge_measure, alpha,
                                    similarity_pairs_read(pairs, network1, network2));
}
