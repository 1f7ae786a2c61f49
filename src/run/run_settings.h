// SPDX-License-Identifier: MIT
// Everything one run is told: the parameters a checkpoint keeps, and how this process takes
// part in the run (what its outputs show, whether it writes them, networks already built).
// A record of borrowed texts and networks: the caller keeps them alive for the run.
#ifndef ORLAN_RUN_RUN_SETTINGS_H
#define ORLAN_RUN_RUN_SETTINGS_H

#include <cstdio>

#include "control/run_params.h"

struct alignment;
struct graph;
struct run_search;

/* run_shown_fn: the member that an output of run r (periodic or final) shows. Called at every
 * output of every run, also of one whose outputs another process writes (writes_elsewhere),
 * on the run's own thread before anything is written; may abandon the run. */
typedef const alignment* (*run_shown_fn)(const run_search* r, void* user);

// How the run reads its sparse similarity file, for a library caller: a stream in place of
// the file, and the name of what keeps values above 1. Not a parameter: no checkpoint keeps it.
struct run_pairs_reading {
  FILE* stream = nullptr;  // read instead of opening similarity_pairs_file (which then only
                           // names it in messages); seekable; the caller closes it
  const char* raw_name = "--similarity-raw";  // as similarity_pairs_source's
};

// The parameters, then how this process takes part; filled field by field by name.
struct run_settings : run_params {
  run_shown_fn shown = nullptr;  // null: every output shows member 0 of the run's own population
  void* shown_user = nullptr;    // handed to shown
  int writes_elsewhere = 0;      // 1: another process writes this run's files and log (one of
                                 // several runs that share one output), or a library caller takes
                                 // the result from the run's record: this one writes none and
                                 // leaves the statistics log alone, also when it resumes; it still
                                 // writes its own checkpoints
  // Networks already built (a library caller's, held in memory), used instead of reading
  // source_graph_file and target_graph_file; borrowed: they must outlive the run.
  graph* network1 = nullptr;
  graph* network2 = nullptr;
  // 1: also the tables "%s_summary.tsv" (a row per output generation and one for the final
  // alignment) and "%s_nodes.tsv" (a row per node of the final alignment). Not kept by
  // checkpoints: a run with tables takes none.
  int tables = 0;
  run_pairs_reading pairs_reading;
  // The rank of the island job this run is part of, and the job's ranks (0: no island job),
  // kept in its checkpoints so that a resume by another number of ranks is refused.
  int job_rank = 0;
  int job_ranks = 0;
};

#endif
