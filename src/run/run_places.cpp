// SPDX-License-Identifier: MIT
#include "run/run_places.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "align/carrier.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_output.h"
#include "control/checkpoint.h"
#include "control/run_signals.h"
#include "run/path_test.h"

namespace {

// The folder a path names a file in, as the user wrote it: "." without a "/".
char* places_folder(const char* path) {
  // "out/run1" gives "out" and "run1" gives ".". "/run1" needs its own case, because cutting the
  // text at that slash would leave it empty.
  const char* slash = strrchr(path, '/');
  if (!slash) return orl_output_name(".");
  if (slash == path) return orl_output_name("/");
  return orl_output_name("%.*s", static_cast<int>(slash - path), path);
}

// The path with its folder's links and "." and ".." resolved, so that two spellings of one
// name compare equal; the path as it is when its folder cannot be resolved.
char* places_canonical(const char* path) {
  // Only the folder is resolved, because realpath fails on a path that does not exist and the file
  // itself may not have been written yet. A link in the last part of the path is therefore kept as
  // it is.
  orl_block_guard folder(places_folder(path));
  const char* slash = strrchr(path, '/');
  const char* last = slash ? slash + 1 : path;
  char resolved[PATH_MAX];
  if (!realpath(static_cast<const char*>(folder.get()), resolved))
    return orl_output_name("%s", path);
  // For the root folder, resolved is "/" already, and adding another slash would give "//x"
  // instead of "/x".
  return orl_output_name("%s/%s", strcmp(resolved, "/") == 0 ? "" : resolved, last);
}

// Device and inode together identify a file, so this sees through hard and symbolic links. It is
// false when either path does not exist, which is why places_same_name is needed as well.
bool places_same_file(const char* a, const char* b) {
  struct stat first, second;
  return stat(a, &first) == 0 && stat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool places_same_name(const char* a, const char* b) {
  orl_block_guard first(places_canonical(a));
  orl_block_guard second(places_canonical(b));
  return strcmp(static_cast<const char*>(first.get()), static_cast<const char*>(second.get())) == 0;
}

// Whether name is "<periodic>g.txt" for a generation g the run writes: 0 and the multiples of
// the interval G / F up to G (as run_plan_output has them), written as printf writes them.
bool places_is_periodic(const char* name, const char* periodic, const run_settings* s) {
  // Both texts are made canonical first, so that the prefix comparison is not misled by a
  // different spelling of the folder.
  orl_block_guard canonical_name(places_canonical(name));
  orl_block_guard canonical_periodic(places_canonical(periodic));
  const char* text = static_cast<const char*>(canonical_name.get());
  const char* start = static_cast<const char*>(canonical_periodic.get());
  const size_t length = strlen(start);
  if (strncmp(text, start, length) != 0) return false;
  const char* digits = text + length;
  const char* end = digits;
  long long generation = 0;
  // The bound stops the loop at the first value above INT_MAX, long before a long long could
  // overflow. Such a name is then refused by the suffix test or by the comparison with the last
  // generation.
  while (isdigit(static_cast<unsigned char>(*end)) && generation <= INT_MAX) {
    generation = generation * 10 + (*end - '0');
    end++;
  }
  // A generation is printed without leading zeros, so "0.txt" can be an output but "07.txt"
  // cannot.
  if (end == digits || strcmp(end, ".txt") != 0 || (digits[0] == '0' && end - digits > 1))
    return false;
  // The caller must have checked that output_frequency is above 0. With 2000 generations and a
  // frequency of 300 the interval is 6, so 12 matches and 13 does not. A frequency above the
  // number of generations gives 0, which is raised to 1 to avoid dividing by zero.
  const int interval = s->number_of_generations / s->output_frequency;
  return generation <= s->number_of_generations && generation % (interval < 1 ? 1 : interval) == 0;
}

// The format must hold two %s, for the folder and the system's reason. It is not used when the
// reason is ENOMEM, so run_places_check can pass an empty one there.
[[noreturn]] void places_refuse_place(const char* format, const char* path, int reason) {
  if (reason == ENOMEM) {
    orl_error_memory("file name");
    orl_quit(1);
  }
  orl_block_guard folder(places_folder(path));
  orl_error_of(reason == ENOENT ? ORL_FAILURE_MISSING : ORL_FAILURE_FILE, format,
               static_cast<const char*>(folder.get()), strerror(reason));
  orl_quit(1);
}

// Writing a checkpoint replaces the file of that name, so a checkpoint that names an input would
// destroy it.
void places_check_inputs(const run_settings* s, const char* checkpoint) {
  const char* inputs[RUN_PARAMS_MAX_INPUTS];
  const int count = run_params_inputs(s, inputs);
  for (int i = 0; i < count; i++) {
    if (run_places_same(checkpoint, inputs[i])) {
      orl_error("Checkpoint %s would replace the input file %s", checkpoint, inputs[i]);
      orl_quit(1);
    }
  }
}

void places_check_outputs(const run_settings* s, const char* checkpoint, char* const* outputs,
                          int count, const char* periodic) {
  for (int i = 0; i < count; i++) {
    if (run_places_same(checkpoint, outputs[i])) {
      orl_error("Checkpoint %s would replace the output file %s", checkpoint, outputs[i]);
      orl_quit(1);
    }
  }
  // The periodic files are matched by pattern, since there can be thousands of them and none need
  // exist yet.
  if (s->output_frequency > 0 && places_is_periodic(checkpoint, periodic, s)) {
    // The checkpoint is named twice because its own path is the one that matched the pattern.
    orl_error("Checkpoint %s would replace the output file %s", checkpoint, checkpoint);
    orl_quit(1);
  }
}

// The lock of name (the output prefix or the checkpoint file), refused when another run holds
// it: what refers to the name for the user is said first.
orl_lock* places_lock(const char* lock_path, const char* what, const char* name) {
  orl_lock* lock = nullptr;
  long holder = 0;
  // Only ORL_LOCK_TAKEN returns. The other cases end the run, so none falls through into the next.
  switch (orl_lock_take(lock_path, &lock, &holder)) {
    case ORL_LOCK_TAKEN:
      return lock;
    case ORL_LOCK_HELD:
      if (holder > 0)
        orl_error_of(ORL_FAILURE_SYSTEM, "%s %s is in use by another run (process %ld)", what, name,
                     holder);
      else
        orl_error_of(ORL_FAILURE_SYSTEM, "%s %s is in use by another run", what, name);
      orl_quit(1);
    case ORL_LOCK_FOREIGN:
      orl_error(
          "Lock file %s is not one of this program's: remove it or choose another output name",
          lock_path);
      orl_quit(1);
    default:
      // This reads the errno left by orl_lock_take, so no other call may be put between the two.
      places_refuse_place("Output files cannot be created in %s: %s", lock_path, errno);
  }
}

}  // namespace

void run_locks_delete(run_locks* locks) {
  if (!locks) return;
  // The two exit slots are emptied before the locks go, so that a signal cannot act on the path of
  // a lock this run no longer holds.
  run_signals_remove_at_exit(0, nullptr);
  run_signals_remove_at_exit(1, nullptr);
  orl_lock_delete(locks->checkpoint);
  orl_lock_delete(locks->outputs);
  orl_free(locks);
}

char* run_checkpoint_name(const run_settings* s) {
  if (s->checkpoint_path) return orl_output_name("%s", s->checkpoint_path);
  if (s->checkpoint_every > 0) return orl_output_name("%s_checkpoint.orl", s->output_file_prefix);
  return nullptr;
}

run_locks* run_places_check(const run_settings* s) {
  const char* prefix = s->output_file_prefix;
  orl_block_guard checkpoint_name(run_checkpoint_name(s));
  const char* checkpoint = static_cast<const char*>(checkpoint_name.get());
  // The final files, then the statistics log; the periodic alignments by their pattern.
  char* outputs[4] = {orl_output_name("%s_final_stats.txt", prefix), nullptr, nullptr, nullptr};
  // outputs only borrows these texts. The guards own them and free them when the function ends.
  orl_block_guard stats(outputs[0]);
  orl_block_guard alignment(outputs[1] = orl_output_name("%s_final_alignment.txt", prefix));
  orl_block_guard subgraph(outputs[2] = orl_output_name("%s_final_visualize.sif", prefix));
  orl_block_guard log(outputs[3] = orl_output_name("%s_stats.txt", prefix));
  orl_block_guard lock_name(orl_output_name("%s.lock", prefix));
  const char* outputs_lock = static_cast<const char*>(lock_name.get());
  orl_block_guard periodic(orl_output_name("%s_%s_%d_%d_", prefix,
                                           carrier_measure_tag(s->edge_optimizing_measure),
                                           s->population_size, s->number_of_generations));
  // The statistics log is written only with periodic output, so it stands last in outputs and a
  // count of 3 leaves it out.
  const int output_count = s->output_frequency > 0 ? 4 : 3;
  if (!s->writes_elsewhere) {
    // One output is enough to test, because all of them start with the same prefix and so go to
    // the same folder.
    const int reason = orl_output_place_check(outputs[0]);
    if (reason != 0)
      places_refuse_place("Output files cannot be created in %s: %s", prefix, reason);
  }
  if (checkpoint) {
    const int reason = orl_output_place_check(checkpoint);
    if (reason != 0)
      places_refuse_place("Checkpoints cannot be created in %s: %s", checkpoint, reason);
    // is_dir gives -1 for a path that does not exist, so the test is for exactly 1: a checkpoint
    // not yet written must pass.
    if (is_dir(checkpoint) == 1) {
      orl_error("Checkpoint %s is a folder, not a file", checkpoint);
      orl_quit(1);
    }
    places_check_inputs(s, checkpoint);
    places_check_outputs(s, checkpoint, outputs, output_count,
                         static_cast<const char*>(periodic.get()));
    // The lock file of the outputs exists only when the run writes them here, so this name is
    // reserved only then.
    if (!s->writes_elsewhere && run_places_same(checkpoint, outputs_lock)) {
      orl_error("Checkpoint %s would replace the output file %s", checkpoint, outputs_lock);
      orl_quit(1);
    }
    // Checked after the inputs and outputs, whose messages say more.
    if (!checkpoint_replaceable(checkpoint)) {
      orl_error("Checkpoint %s would replace a file that is not a checkpoint", checkpoint);
      orl_quit(1);
    }
  }
  // The record starts zeroed, so a lock that is not taken stays null, which the tests below and
  // run_locks_delete depend on. The guard owns the record until it is released to the caller.
  orl_guard<run_locks, run_locks_delete> locks(
      static_cast<run_locks*>(orl_calloc(1, sizeof(run_locks))));
  if (!locks.get()) places_refuse_place("", prefix, ENOMEM);
  if (!s->writes_elsewhere) locks->outputs = places_lock(outputs_lock, "Output name", prefix);
  if (checkpoint) {
    orl_block_guard checkpoint_lock(orl_output_name("%s.lock", checkpoint));
    locks->checkpoint =
        places_lock(static_cast<const char*>(checkpoint_lock.get()), "Checkpoint", checkpoint);
  }
  // A second signal ends the process at once: it takes the lock files with it.
  if (locks->outputs) run_signals_remove_at_exit(0, locks->outputs->path);
  if (locks->checkpoint) run_signals_remove_at_exit(1, locks->checkpoint->path);
  if (!s->writes_elsewhere) {
    // The files the run writes and its lock file (whose temporary a kill while it was made
    // leaves), then the periodic alignments by their pattern.
    orl_block_guard stem_texts[5];
    // Six stems at most: four outputs, the lock file and the periodic pattern. stem_texts needs
    // only five places because periodic has its own guard.
    const char* stems[6];
    for (int i = 0; i < output_count; i++) {
      // With the final "." the stem is longer than the output's own name, so the finished file
      // does not begin with it.
      stem_texts[i].reset(orl_output_name("%s.", outputs[i]));
      stems[i] = static_cast<const char*>(stem_texts[i].get());
    }
    stem_texts[output_count].reset(orl_output_name("%s.", outputs_lock));
    stems[output_count] = static_cast<const char*>(stem_texts[output_count].get());
    stems[output_count + 1] = static_cast<const char*>(periodic.get());
    // This must follow the locks: before they are held, a temporary could belong to another run
    // that is still writing. With periodic output 4 + 2 = 6 stems are passed, otherwise 3 + 1 = 4,
    // which leaves out the periodic pattern stored last.
    orl_output_clear_leftovers(stems,
                               s->output_frequency > 0 ? output_count + 2 : output_count + 1);
  }
  if (checkpoint) {
    orl_block_guard stem(orl_output_name("%s.", checkpoint));
    const char* const stems[] = {static_cast<const char*>(stem.get())};
    orl_output_clear_leftovers(stems, 1);
  }
  return locks.release();
}

orl_lock* run_places_lock_output(const char* prefix) {
  if (!prefix) return nullptr;
  // The name must stay the same as the one run_places_check locks, or a scoring job and a run
  // would no longer exclude each other.
  orl_block_guard lock_name(orl_output_name("%s.lock", prefix));
  return places_lock(static_cast<const char*>(lock_name.get()), "Output name", prefix);
}

bool run_places_same(const char* a, const char* b) {
  // The first test finds links between existing files, the second finds equal names of files not
  // yet written. Neither covers both cases alone.
  return places_same_file(a, b) || places_same_name(a, b);
}
