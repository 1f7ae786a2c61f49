// SPDX-License-Identifier: MIT
// Where a run writes, checked before it reads anything: so that an output folder that cannot
// take the files, or a checkpoint that would overwrite an input or an output, is refused at
// once instead of after the whole search.
#ifndef ORLAN_RUN_RUN_PLACES_H
#define ORLAN_RUN_RUN_PLACES_H

#include "base/orl_lock.h"
#include "run/run_settings.h"

// The lock files a run holds while it writes (orl_lock): "<prefix>.lock" for its outputs
// (unless they are written elsewhere) and "<checkpoint>.lock" for its checkpoint file.
struct run_locks {
  orl_lock* outputs;
  orl_lock* checkpoint;
};

/* run_locks_delete: releases both locks (their files removed) and the record; null does
 * nothing. Never fails. */
void run_locks_delete(run_locks* locks);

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
 * links are resolved, or the same file when both exist, the outputs' lock file included), nor
 * a file that is not a checkpoint (checkpoint_replaceable). Once
 * the run is accepted, takes the lock of the output name and of the checkpoint file, so that
 * no other run writes them meanwhile, and then removes the temporary files left by an earlier
 * run of these names killed while writing (orl_output_clear_leftovers). Returns the locks (the
 * caller holds them until the run's files are written). Abandons with "Output name %s is in
 * use by another run (process %ld)" (the prefix; without the parenthesis when the other
 * process's id cannot be read), "Checkpoint %s is in use by another run (process %ld)", "Lock
 * file %s is not one of this program's: remove it or choose another output name", "Output
 * files cannot be created in %s: %s" (the
 * folder, the system's reason), "Checkpoints cannot be created in %s: %s", "Checkpoint %s is a
 * folder, not a file", "Checkpoint %s would replace the input file %s", "Checkpoint %s would
 * replace the output file %s", "Checkpoint %s would replace a file that is not a checkpoint",
 * or "Error allocating file name. Not enough memory?". Cost: a few
 * stats, creates and realpath calls, a lock file or two, and one read of the output folder (and
 * of the checkpoint's). */
run_locks* run_places_check(const run_settings* s);

/* run_places_lock_output: the lock of output prefix alone ("<prefix>.lock"), for a job that
 * writes a run's final files without being a run (scoring an alignment), so that it never
 * replaces the files of a run that is writing them; null for a null prefix. The caller releases
 * it with orl_lock_delete. Abandons with the lock's messages of run_places_check ("Output name
 * %s is in use by another run (process %ld)", ...). Cost: a lock file. */
orl_lock* run_places_lock_output(const char* prefix);

/* run_places_same: whether paths a and b name one file: the same file after links are followed
 * (when both exist), or the same name after the folders' links are resolved. Abandons with
 * "Error allocating file name. Not enough memory?". Cost: two stats and realpath calls. */
bool run_places_same(const char* a, const char* b);

#endif
