// SPDX-License-Identifier: MIT
#include "run/orlanparams.h"

#include <cstring>

#include "base/orl_alloc.h"
#include "base/trimwhitespace.h"
#include "control/param_table.h"
#include "parallel/processors.h"

int orlanparams_default_threads(void) {
  long n = numprocs();
  return n < 1 ? 1 : static_cast<int>(n);
}

namespace {
// The four path texts start empty and are never null.
int orlanparams_empty_texts(orlanparams* p) {
  char** texts[] = {&p->source_graph_file, &p->target_graph_file, &p->output_dir, &p->output_name};
  for (char** t : texts) {
    *t = orl_strdup("");
    // The texts stored so far stay in the record and the others are still null, so
    // orlanparams_delete can release a half-filled record.
    if (!*t) return -1;
  }
  return 0;
}
}  // namespace

orlanparams* orlanparams_create(void) {
  // The code relies on the record being zeroed: the failure path below frees fields that were not
  // yet set, and naming gets no value of its own here.
  orlanparams* p = static_cast<orlanparams*>(orl_calloc(1, sizeof(orlanparams)));
  if (!p) return nullptr;
  if (orlanparams_empty_texts(p) != 0) {
    orlanparams_delete(p);
    return nullptr;
  }
  p->output_file_prefix = nullptr;
  p->population_size = static_cast<int>(param_default("population_size"));
  p->number_of_generations = static_cast<int>(param_default("generations"));
  p->number_of_threads = orlanparams_default_threads();
  p->initial_population_file = nullptr;
  p->fraction_elite = static_cast<float>(param_default("elite_fraction"));
  p->output_frequency = static_cast<int>(param_default("output_frequency"));
  p->edge_node_weight = static_cast<float>(param_default("alpha"));
  p->node_optimizing_measure = 0;
  p->node_matrix_comparison_file = nullptr;
  p->edge_optimizing_measure = static_cast<int>(param_default("measure"));
  p->similarity_pairs_file = nullptr;
  p->similarity_raw = 0;
  p->elite_count = 0;
  return p;
}

void orlanparams_delete(orlanparams* p) {
  if (!p) return;
  orl_free(p->source_graph_file);
  orl_free(p->target_graph_file);
  orl_free(p->output_dir);
  orl_free(p->output_name);
  orl_free(p->output_file_prefix);
  orl_free(p->initial_population_file);
  orl_free(p->node_matrix_comparison_file);
  orl_free(p->similarity_pairs_file);
  orl_free(p);
}

int orlanparams_store_text(char** field, const char* text) {
  // The copy is made before the old text is released, so a failed allocation leaves the field as
  // it was, and text may even be the field's own present text.
  char* copy = orl_strdup(text);
  if (!copy) return 1;
  // The result points into copy, so the two ranges overlap and memmove is needed. For "  a.txt" it
  // moves 6 bytes, the terminator included, to the front.
  char* start = trimwhitespace(copy);
  // Move the trimmed text to the front so the block itself is what the record keeps.
  memmove(copy, start, strlen(start) + 1);
  orl_free(*field);
  *field = copy;
  return 0;
}

// Only for fields that may be null. The four path texts are never null, so they are emptied by
// storing "" instead.
void orlanparams_clear_text(char** field) {
  orl_free(*field);
  *field = nullptr;
}
