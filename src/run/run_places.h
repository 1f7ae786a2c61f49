// SPDX-License-Identifier: MIT
// Where a run writes, checked before it reads anything: so that an output folder that cannot
// take the files, or a checkpoint that would overwrite an input or an output, is refused at
// once instead of after the whole search.
#ifndef ORLAN_RUN_RUN_PLACES_H
#define ORLAN_RUN_RUN_PLACES_H

#include "run/run_settings.h"

/* run_checkpoint_name: the checkpoint file of s, a heap text (orl_free): its checkpoint_path,
 * or "%s_checkpoint.orl" of the output prefix when only checkpoint_every is set; null when
 * neither is. Abandons with "Error allocating file name. Not enough memory?". Cost: one
 * allocation. */
char* run_checkpoint_name(const run_settings* s);

/* run_places_check: refuses, before anything is read or written, a run whose files cannot be
 * written where they go: a temporary file is created and removed beside the final statistics
 * (unless writes_elsewhere) and beside the checkpoint file (orl_output_place_check). Then
 * the checkpoint file (run_checkpoint_name) may not be one of the run's input files (the
 * same file after links are followed, or the same name) nor one of its output files (the
 * final files, the statistics log and the periodic alignments, by name after the folders'
 * links are resolved, or the same file when both exist). Once the run is accepted, removes
 * the temporary files left by an earlier run of these names killed while writing
 * (orl_output_clear_leftovers). Abandons with "Output files cannot be created in %s: %s" (the
 * folder, the system's reason), "Checkpoints cannot be created in %s: %s", "Checkpoint %s is a
 * folder, not a file", "Checkpoint %s would replace the input file %s", "Checkpoint %s would
 * replace the output file %s", or "Error allocating file name. Not enough memory?". Cost: a few
 * stats, creates and realpath calls, and one read of the output folder (and of the checkpoint's).
 */
void run_places_check(const run_settings* s);

/* run_places_same: whether paths a and b name one file: the same file after links are followed
 * (when both exist), or the same name after the folders' links are resolved. Abandons with
 * "Error allocating file name. Not enough memory?". Cost: two stats and realpath calls. */
bool run_places_same(const char* a, const char* b);

#endif
