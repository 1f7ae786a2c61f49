#include "evaluate/evaluate.h"

#include <cstdio>

#include "align/alignment.h"
#include "align/alignment_compute.h"
#include "align/alignment_file.h"
#include "align/alignment_stats.h"
#include "align/compute_aux_space.h"
#include "evaluate/alignment_listing.h"
#include "network/graph_read.h"
#include "run/orl_error.h"
#include "run/orl_guard.h"
#include "run/orl_output.h"
#include "similarity/similarity_carrier.h"

namespace {

// The statistics record and the three counts behind its measures.
void evaluate_print(FILE* stream, const alignment* a) {
  alignment_stats_print(stream, "final", a, alignment_node_correctness(a));
  fprintf(stream, "conserved_edges %d\ninduced_edges %d\nunion_edges %d\n", a->conserved_edges,
          a->induced_edges, a->union_edges);
}

void evaluate_write(const alignment* a, const char* prefix, compute_aux_space* space) {
  orl_block_guard stats(orl_output_name("%s_final_stats.txt", prefix));
  const char* stats_name = static_cast<const char*>(stats.get());
  orl_guard<orl_output, orl_output_discard> file(
      orl_output_open(stats_name, "evaluate_alignment", ORL_OUTPUT_PLAIN));
  evaluate_print(file->stream, a);
  orl_output_commit(file.release());
  printf("Statistics saved to %s\n", stats_name);

  orl_block_guard subgraph(orl_output_name("%s_final_visualize.sif", prefix));
  const char* subgraph_name = static_cast<const char*>(subgraph.get());
  alignment_common_subgraph_write(a, subgraph_name, space);
  printf("Common conserved subgraph saved to %s\n", subgraph_name);
}

}  // namespace

void evaluate_alignment(const evaluate_request* r) {
  orl_guard<graph, graph_delete> network1(graph_read(r->network1_path));
  orl_guard<graph, graph_delete> network2(graph_read(r->network2_path));
  alignment_networks_check(network1.get(), network2.get(), r->network1_path);
  orl_guard<carrier, carrier_delete> scoring(similarity_carrier_create(
      network1.get(), network2.get(), r->edge_measure, r->alpha, r->matrix_path, r->pairs));
  orl_guard<alignment, alignment_delete> a(alignment_calloc(network1.get(), network2.get()));
  alignment_listing_read(a.get(), r->alignment_path, r->warn, r->user);
  orl_guard<compute_aux_space, compute_aux_space_delete> space(
      compute_aux_space_malloc(network1.get(), network2.get()));
  alignment_compute(a.get(), scoring.get(), space.get());
  evaluate_print(stdout, a.get());
  if (r->output_prefix) evaluate_write(a.get(), r->output_prefix, space.get());
}
