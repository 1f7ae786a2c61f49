// SPDX-License-Identifier: MIT
// Checkpoints: the whole state of a search at the end of a generation, in one file, so that
// a run killed at any moment can go on from its last checkpoint exactly as if it had not
// stopped.
//
// The file (all numbers little-endian):
//   "ORLAN++ checkpoint\n"   the magic line
//   u32 version              CHECKPOINT_VERSION; another version is refused as a whole
//   u32 phase                what the run was doing (CHECKPOINT_PHASE_SEARCH or _REFINE)
//   u64 body length
//   body                     sections: u32 tag (four letters), u64 length, contents
//   32 bytes                 SHA-256 of everything before it
// Sections of the search phase, each once: "SETS" the run's settings as (name, value) text
// pairs (u32 length + bytes each; numbers in C's "%d" and "%a" forms), "INPT" the input
// fingerprints (path, u64 size, 32-byte SHA-256), "STAT" the generation reached, the length
// of the statistics log, whether the seed t is fixed, t, and the run's stream (33 i32),
// "MEMB" u32 N, u32 N2, then the N members' permutations (N2 i32 each) in ranked order. A
// later phase adds sections of its own and a phase number of its own; sections a reader
// does not know are skipped. The refinement phase keeps the search's sections as they were
// when the search ended (the state the refinement started from and the final output reads)
// and adds "REFN": u32 the search's stop reason (RUN_STOP_*), then the refinement's state as
// text (refine_run_write) up to the section's end. A checkpoint of one rank of an island job
// ends with "RANK": u32 the rank, u32 the job's ranks (absent from other runs' checkpoints and
// from those written before it was added).
#ifndef ORLAN_CONTROL_CHECKPOINT_H
#define ORLAN_CONTROL_CHECKPOINT_H

#include <cstddef>
#include <cstdint>

#include "align/alignment.h"
#include "control/run_params.h"
#include "random/rng.h"

enum { CHECKPOINT_VERSION = 1 };

// What the run was doing when its checkpoint was taken.
enum checkpoint_phase { CHECKPOINT_PHASE_SEARCH = 1, CHECKPOINT_PHASE_REFINE = 2 };

// Bytes of a SHA-256 digest.
enum { CHECKPOINT_HASH_SIZE = 32 };

// An input file as it was when the run read it.
struct checkpoint_input {
  const char* path;
  uint64_t size;
  unsigned char hash[CHECKPOINT_HASH_SIZE];  // SHA-256 of its bytes
};

// The state of a search. Written from borrowed texts and members; a record read back owns
// everything it points to.
struct checkpoint {
  int phase;              // CHECKPOINT_PHASE_SEARCH or CHECKPOINT_PHASE_REFINE
  run_params settings;    // every parameter of the run
  int seed_fixed;         // 1: t is the fixed seed every step reads; 0: the clock seeds
  unsigned seed;          // t, when fixed
  int generation;         // the last generation done
  int64_t stats_log_end;  // length in bytes of the statistics log at that generation
  rng stream;             // the run's stream
  int input_count;
  checkpoint_input* inputs;
  int member_count;  // N
  int degree;        // N2
  int32_t* members;  // read records: member_count * degree entries, the ranked members
  int job_rank;      // the rank of the island job this run is part of,
  int job_ranks;     // and the job's ranks; 0: no island job, or not recorded
  // The refinement phase only:
  int search_stop;         // why the search ended (RUN_STOP_*): NONE exactly when at G
  const char* refinement;  // the refinement's state as text, NUL-terminated in read records
  size_t refinement_size;  // its bytes, the NUL not counted
};

// What a file's status says of its bytes: a regular file with the same identity, size and
// times (the status-change time included, which no writer can set back) holds the same bytes.
struct checkpoint_stamp {
  int taken;  // 1: the fields below are a regular file's; 0: no stamp (not a regular file)
  uint64_t device, inode;
  int64_t size;
  int64_t modified_ns, changed_ns;
};

/* checkpoint_fingerprint: the size and SHA-256 of the file at path into input (input->path =
 * path, borrowed) and, when stamp is not null, the status of the file opened, taken before it
 * is read (stamp->taken 0 when it is no regular file). Returns 0, or -1 when the file cannot
 * be read. Cost: one read of the file. */
int checkpoint_fingerprint(const char* path, checkpoint_input* input, checkpoint_stamp* stamp);

/* checkpoint_stamp_same: whether path is still the regular file of stamp, unchanged since (the
 * same device, inode, size, modification and status-change times); false for a stamp not
 * taken. Never fails. Cost: one stat. */
bool checkpoint_stamp_same(const char* path, const checkpoint_stamp* stamp);

/* checkpoint_replaceable: whether a checkpoint may be written at path: nothing is there, or
 * something that is no regular file (a device, written in place), an empty file, or a file
 * that begins as a checkpoint does (any version, whole or not). Never fails. Cost: an open and
 * a read of a few bytes. */
bool checkpoint_replaceable(const char* path);

/* checkpoint_write: writes c, with the first c->degree entries of members[0 ..
 * c->member_count - 1]'s permutations as its members, to path: a temporary file beside it,
 * flushed to disk, then renamed over path, the folder flushed too (orl_output,
 * ORL_OUTPUT_DURABLE), so that a crash at any moment leaves the previous file or the new one
 * whole. Fails as orl_output does, naming "checkpoint_write" ("checkpoint_write: Couldn't
 * open file: %s", "checkpoint_write: Couldn't write file: %s"), or abandons with
 * "Error allocating checkpoint. Not enough memory?". Cost: O(N * N2) time, O(settings)
 * memory, and two fsyncs. */
void checkpoint_write(const char* path, const checkpoint* c, alignment* const* members);

/* checkpoint_read: the checkpoint at path, whole and checked: its checksum, every section of
 * its phase, every setting in range, every member a permutation of 0 .. N2-1, the stream
 * valid; of the refinement only that it is there, text without NUL bytes, with a stop reason
 * that fits the generation (its text is checked by refine_run_read on resume). Abandons with
 * "Couldn't read checkpoint file: %s", "Not an ORLAN++ checkpoint: %s",
 * "Checkpoint %s has format version %u; this program reads version 1", "Checkpoint %s is
 * truncated", "Checkpoint %s is corrupted: its checksum does not match", "Checkpoint %s is
 * corrupted: <what is wrong>" (for the refinement "its refinement is missing" or "its
 * refinement is damaged"; for an island job's rank "its rank is out of range"), "Checkpoint
 * %s is of phase %u, which this program cannot
 * resume" or "Error allocating checkpoint. Not enough memory?". Cost: one read of the file,
 * held in memory while it is checked, O(N * N2). */
checkpoint* checkpoint_read(const char* path);

/* checkpoint_inputs_check: refuses a resume whose input files are not those the run read:
 * abandons with "Input file %s of checkpoint %s cannot be read", "Input file %s has changed
 * since checkpoint %s: %llu bytes, were %llu" or "Input file %s has changed since checkpoint
 * %s: its contents differ" (first file, checkpoint_path). With stamps not null, leaves in
 * stamps[i] the status of input i as it was checked (checkpoint_fingerprint), so that the
 * caller can tell that the file it then reads is the one checked. Cost: one read of every
 * input. */
void checkpoint_inputs_check(const checkpoint* c, const char* checkpoint_path,
                             checkpoint_stamp* stamps);

/* checkpoint_delete: releases a record from checkpoint_read; null does nothing. */
void checkpoint_delete(checkpoint* c);

#endif
