// SPDX-License-Identifier: MIT
// Scoring an alignment that already exists (made by this tool or by another aligner) with
// the scoring of a run, without a search.
// Failures abandon the run (orl_error, then orl_quit), as inside a run.
#ifndef ORLAN_EVALUATE_EVALUATE_H
#define ORLAN_EVALUATE_EVALUATE_H

#include <cstdio>

#include "align/alignment.h"
#include "align/alignment_compute.h"
#include "network/graph.h"
#include "similarity/similarity_pairs.h"

// What to score and how: the networks, measure, weight and node similarity of a run.
struct evaluate_request {
  const char* alignment_path = nullptr;
  const char* network1_path = nullptr;
  const char* network2_path = nullptr;
  int edge_measure = 0;  // ORL_MEASURE_*
  float alpha = 0.0f;
  const char* matrix_path = nullptr;               // dense or named-triple matrix, or null
  const similarity_pairs_source* pairs = nullptr;  // sparse similarity instead, or null
  const char* output_prefix = nullptr;  // "%s_final_stats.txt" and "%s_final_visualize.sif",
                                        // or null for standard output only
  FILE* alignment_stream = nullptr;     // read instead of alignment_path (which then only
                                        // names it); seekable, closed by the caller
  double min_weight1 = 0.0;  // the least weight of an edge kept (graph_read_weighted); 0: all
  double min_weight2 = 0.0;
};

/* evaluate_alignment: reads both networks (graph_read_weighted), builds the run's scoring context
 * (similarity_carrier_create), reads the alignment (alignment_listing_read), scores it with
 * alignment_compute and prints on standard output the run's statistics record labelled
 * "final" (alignment_stats_print) followed by "conserved_edges %d\ninduced_edges
 * %d\nunion_edges %d\n", the same text also left in orl_finalstr. With an output prefix the same
 * text goes to "%s_final_stats.txt", the conserved subgraph to "%s_final_visualize.sif"
 * (alignment_common_subgraph_write), and "Statistics saved to %s\n" and "Common conserved subgraph
 * saved to %s\n" are printed. Abandons with "The number of nodes in Network 1 need to be less or
 * equal to to the nodes in Network 2", "Error allocating file name. Not enough memory?" or the
 * message of the reader or writer that failed, releasing everything. Cost: the two network reads,
 * the similarity read, O(alignment lines * log N) and one scoring, O(N1 + N2 + E1 + E2). */
void evaluate_alignment(const evaluate_request* request);

/* evaluate_score: the alignment of the request's listing (alignment_stream when set, else the
 * file at alignment_path) between network1 and network2, already read, scored by
 * alignment_compute in the run's scoring context (the request's measure, weight and node
 * similarity); with decimals, its scores in double precision there too
 * (alignment_decimal_scores). The caller releases it. Abandons as evaluate_alignment does, its
 * reads of the networks aside. Cost: the similarity read, O(alignment lines * log N) and one
 * scoring. */
alignment* evaluate_score(const evaluate_request* request, const graph* network1,
                          const graph* network2, alignment_decimals* decimals);

#endif
