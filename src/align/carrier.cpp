#include "align/carrier.h"

#include <cstring>

#include "align/compute_aux_space.h"
#include "align/matrix_read.h"
#include "run/orl_alloc.h"
#include "run/orl_guard.h"

namespace {

// Byte-exact test of the last four characters, so ".CSV" and "x.csv.txt" do not match.
bool names_csv_file(const char* path) {
  size_t length = strlen(path);
  return length >= 4 && strcmp(path + length - 4, ".csv") == 0;
}

}  // namespace

carrier* carrier_create(const graph* network1, const graph* network2, int edge_measure,
                        float alpha, const char* matrix_path) {
  orl_guard<carrier, carrier_delete> c(static_cast<carrier*>(orl_calloc(1, sizeof(carrier))));
  if (!c.get()) aux_space_no_memory();
  c->edge_measure = edge_measure;
  c->alpha = alpha;
  c->has_node_matrix = matrix_path ? 1 : 0;
  if (matrix_path) {
    c->node_matrix = names_csv_file(matrix_path)
                         ? matrix_read_csv(matrix_path, network1, network2)
                         : matrix_read(matrix_path, network1->n_vertices, network2->n_vertices);
  }
  c->lookup = edge_lookup_create(network1, network2);
  return c.release();
}

void carrier_delete(carrier* c) {
  if (!c) return;
  orl_free(c->node_matrix);
  edge_lookup_delete(c->lookup);
  orl_free(c);
}
