// SPDX-License-Identifier: MIT
#include "align/carrier.h"

#include <cstring>

#include "align/matrix_read.h"
#include "base/aux_space.h"
#include "base/orl_alloc.h"
#include "base/orl_guard.h"

namespace {

// Byte-exact test of the last four characters, so ".CSV" and "x.csv.txt" do not match.
bool names_csv_file(const char* path) {
  // The length test comes first: for a path such as "ab", path + length - 4 would point before the
  // string.
  size_t length = strlen(path);
  return length >= 4 && strcmp(path + length - 4, ".csv") == 0;
}

}  // namespace

carrier* carrier_create(const graph* network1, const graph* network2, int edge_measure, float alpha,
                        const char* matrix_path) {
  float* matrix = nullptr;
  if (matrix_path) {
    // The CSV reader is handed the networks themselves, the other reader only their sizes.
    matrix = names_csv_file(matrix_path)
                 ? matrix_read_csv(matrix_path, network1, network2)
                 : matrix_read(matrix_path, network1->n_vertices, network2->n_vertices);
  }
  return carrier_create_with_matrix(network1, network2, edge_measure, alpha, matrix);
}

carrier* carrier_create_with_matrix(const graph* network1, const graph* network2, int edge_measure,
                                    float alpha, float* matrix) {
  // Takes the matrix before anything can fail, so that it is released if the carrier cannot be
  // allocated.
  orl_block_guard owned(matrix);
  // Zeroed, so that carrier_delete finds null pointers in a carrier that is only partly filled.
  orl_guard<carrier, carrier_delete> c(static_cast<carrier*>(orl_calloc(1, sizeof(carrier))));
  if (!c.get()) aux_space_no_memory();
  c->edge_measure = edge_measure;
  c->alpha = alpha;
  c->has_node_matrix = matrix ? 1 : 0;
  // Ownership moves from the guard to the carrier, leaving exactly one of them to free the matrix.
  c->node_matrix = static_cast<float*>(owned.release());
  // The lookup keeps both graph pointers, which edge_lookup_fits later compares.
  c->lookup = edge_lookup_create(network1, network2);
  return c.release();
}

void carrier_delete(carrier* c) {
  if (!c) return;
  orl_free(c->node_matrix);
  edge_lookup_delete(c->lookup);
  orl_free(c);
}
