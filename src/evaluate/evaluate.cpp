// SPDX-License-Identifier: MIT
#include "evaluate/evaluate.h"

#include <cstdio>

#include "align/alignment.h"
#include "align/alignment_compute.h"
#include "align/alignment_file.h"
#include "align/alignment_stats.h"
#include "align/compute_aux_space.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_log.h"
#include "base/orl_output.h"
#include "evaluate/alignment_listing.h"
#include "network/graph_read.h"
#include "similarity/similarity_carrier.h"

namespace {

// The three counts behind the measures, which follow the statistics record.
#define EVALUATE_COUNTS "conserved_edges %d\ninduced_edges %d\nunion_edges %d\n"

// The statistics record and the three counts.
void evaluate_print(FILE* stream, const alignment* a) {
  // Node correctness is computed here and passed in, while the counts below are read from the
  // alignment and so need it to be scored already.
  alignment_stats_print(stream, "final", a, alignment_node_correctness(a));
  fprintf(stream, EVALUATE_COUNTS, a->conserved_edges, a->induced_edges, a->union_edges);
}

// The same text as the summary of the scoring, for the window to show (cut at its size).
void evaluate_summary(const alignment* a) {
  const int length = alignment_stats_format(orl_finalstr, sizeof orl_finalstr, "final", a,
                                            alignment_node_correctness(a));
  // The length is that of the whole record, as with snprintf. A failure, or a record that fills
  // the buffer, leaves no room for the counts, and they are left out.
  if (length < 0 || static_cast<size_t>(length) >= sizeof orl_finalstr) return;
  // Starts on the record's closing NUL, so the two pieces join into one text.
  snprintf(orl_finalstr + length, sizeof orl_finalstr - length, EVALUATE_COUNTS, a->conserved_edges,
           a->induced_edges, a->union_edges);
}

// Both files all or nothing: renamed only once both are whole.
void evaluate_write(const alignment* a, const char* prefix, compute_aux_space* space) {
  orl_block_guard stats(orl_output_name("%s_final_stats.txt", prefix));
  orl_block_guard subgraph(orl_output_name("%s_final_visualize.sif", prefix));
  const char* stats_name = static_cast<const char*>(stats.get());
  const char* subgraph_name = static_cast<const char*>(subgraph.get());
  // Each output stays under its guard while the other is opened and written, so a failure in
  // between discards what was begun.
  orl_guard<orl_output, orl_output_discard> stats_file(
      orl_output_open(stats_name, "evaluate_alignment", ORL_OUTPUT_PLAIN));
  evaluate_print(stats_file->stream, a);
  orl_guard<orl_output, orl_output_discard> subgraph_file(
      orl_output_open(subgraph_name, "alignment_graph_write", ORL_OUTPUT_PLAIN));
  // Needs the space that scored this same alignment, not a fresh one.
  alignment_common_subgraph_print(a, subgraph_file->stream, space);
  // Both are released together, just before the joint commit takes them over. The log lines follow
  // it, so they name files only after they are in place.
  orl_output* const files[] = {stats_file.release(), subgraph_file.release()};
  orl_output_commit_all(files, 2);
  orl_log("Statistics saved to %s\n", stats_name);
  orl_log("Common conserved subgraph saved to %s\n", subgraph_name);
}

using space_guard = orl_guard<compute_aux_space, compute_aux_space_delete>;

// evaluate_score, leaving the scratch of the scoring in *space for the conserved subgraph.
alignment* evaluate_score_in(const evaluate_request* r, const graph* network1,
                             const graph* network2, space_guard* space,
                             alignment_decimals* decimals) {
  // Checked first, so that networks that do not fit are refused before the similarity and the
  // alignment are read.
  alignment_networks_check(network1, network2, r->network1_path);
  orl_guard<carrier, carrier_delete> scoring(similarity_carrier_create(
      network1, network2, r->edge_measure, r->alpha, r->matrix_path, r->pairs));
  orl_guard<alignment, alignment_delete> a(alignment_calloc(network1, network2));
  // A stream wins over the path, which then serves only to name it in messages.
  if (r->alignment_stream)
    alignment_listing_read_stream(a.get(), r->alignment_stream, r->alignment_path);
  else
    alignment_listing_read(a.get(), r->alignment_path);
  // Made after the listing is read, so a bad listing costs no scratch. The caller owns the guard,
  // and the space therefore outlives this function.
  space->reset(compute_aux_space_malloc(network1, network2));
  alignment_compute(a.get(), scoring.get(), space->get());
  // Must happen here, while the scoring context still exists: its guard releases it on return.
  if (decimals) *decimals = alignment_decimal_scores(a.get(), scoring.get());
  return a.release();
}

}  // namespace

alignment* evaluate_score(const evaluate_request* r, const graph* network1, const graph* network2,
                          alignment_decimals* decimals) {
  // The scratch is of no use to this caller and goes when the function returns.
  space_guard space;
  return evaluate_score_in(r, network1, network2, &space, decimals);
}

void evaluate_alignment(const evaluate_request* r) {
  // The networks are declared before the scratch and the alignment, and C++ destroys locals in
  // reverse order, so both graphs outlive what was built on them.
  orl_guard<graph, graph_delete> network1(graph_read_weighted(r->network1_path, r->min_weight1));
  orl_guard<graph, graph_delete> network2(graph_read_weighted(r->network2_path, r->min_weight2));
  space_guard space;
  orl_guard<alignment, alignment_delete> a(
      evaluate_score_in(r, network1.get(), network2.get(), &space, nullptr));
  // Printed before any file is opened, so the scores are already on standard output if writing the
  // files fails.
  evaluate_print(stdout, a.get());
  evaluate_summary(a.get());
  if (r->output_prefix) evaluate_write(a.get(), r->output_prefix, space.get());
}
