// SPDX-License-Identifier: MIT
// The read-only scoring context of a run.
#ifndef ORLAN_ALIGN_CARRIER_H
#define ORLAN_ALIGN_CARRIER_H

#include "align/edge_lookup.h"
#include "network/graph.h"

enum { ORL_MEASURE_EC = 0, ORL_MEASURE_ICS = 1, ORL_MEASURE_S3 = 2 };

/* carrier_measure_tag: the measure's name, "EC", "ICS" or "S3" (any other code is S3's), as
 * output file names and displays give it. Never fails. */
inline const char* carrier_measure_tag(int measure) {
  if (measure == ORL_MEASURE_EC) return "EC";
  if (measure == ORL_MEASURE_ICS) return "ICS";
  return "S3";
}

struct carrier {
  int edge_measure;     // ORL_MEASURE_EC, ORL_MEASURE_ICS or ORL_MEASURE_S3
  int has_node_matrix;  // 1 when a matrix file was named
  float alpha;          // weight of the edge score; the node score gets 1 - alpha
  float* node_matrix;   // N1 x N2 row-major (cell i * N2 + j), or null; owned
  // The edge lookups of the two networks, owned; null in a carrier not made by
  // carrier_create, which is then scored through the composite graph.
  edge_lookup* lookup = nullptr;
};

/* carrier_create: the scoring context; reads the matrix at matrix_path (null for none) with
 * matrix_read_csv when the path ends in ".csv", matrix_read otherwise, and builds the edge
 * lookups of the two networks (edge_lookup_create). Abandons with "Error allocating auxiliary
 * space. Not enough memory?" or a matrix reader's message, releasing what it had made.
 * Cost: the matrix read plus edge_lookup_create. */
carrier* carrier_create(const graph* network1, const graph* network2, int edge_measure, float alpha,
                        const char* matrix_path);

/* carrier_create_with_matrix: the scoring context around an N1 x N2 matrix already read (null
 * for none), which the carrier then owns; it is released here when the carrier cannot be
 * made. Abandons as carrier_create does. Cost: edge_lookup_create. */
carrier* carrier_create_with_matrix(const graph* network1, const graph* network2, int edge_measure,
                                    float alpha, float* matrix);

/* carrier_delete: releases the matrix, the lookups and the record; null does nothing. */
void carrier_delete(carrier* c);

#endif
