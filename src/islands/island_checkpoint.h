// SPDX-License-Identifier: MIT
// The checkpoints of a job's islands: one file per rank, all of one generation, and the
// choice of the files a resumed job starts from.
#ifndef ORLAN_ISLANDS_ISLAND_CHECKPOINT_H
#define ORLAN_ISLANDS_ISLAND_CHECKPOINT_H

#include "control/checkpoint.h"
#include "islands/island_link.h"
#include "run/run_search.h"

/* island_checkpoint_name: into *name (a heap text, or null for the run's own default) the
 * checkpoint file of this rank: pattern with every "%r" replaced by the rank; with no pattern,
 * when checkpoints are on (every > 0) and the job has more than one rank,
 * "<prefix>_checkpoint_<rank>.orl" (with one rank the run's default, orlan-batch's). option
 * names the option of the pattern in the message. Returns 0; 1 (with orl_error) when a
 * pattern has no "%r" in a job of more than one rank ("--checkpoint needs \"%r\" (the rank)
 * in its path in a job of more than one rank") or when a name cannot be had ("Error
 * allocating parameters. Not enough memory?"). Never abandons. Cost: O(length). */
int island_checkpoint_name(const char* pattern, const char* option, const char* prefix, int every,
                           const island_link* link, char** name);

/* island_checkpoint_keep: once every rank has ended generation g (the stop agreement of g
 * has returned), when this rank wrote its checkpoint at g: gives it a second name,
 * "<file>.previous" (a hard link, put in place by a rename), so that if the job dies while the
 * ranks write their next checkpoints, every rank still has one of generation g. Not
 * collective. A link that cannot be made prints "warning: could not keep %s.previous" on
 * standard error once per run and is not retried; never abandons. Cost: two file-system
 * calls. */
void island_checkpoint_keep(const run_search* r, int* warned);

/* island_checkpoint_rank: 0 when checkpoint c, read from path, can be this rank's part of the
 * job: written by rank link->rank of a job of link->size ranks, or recording no rank (written
 * by orlan-batch, or before ranks were recorded). Otherwise 1, with orl_error "Checkpoint %s
 * was written by rank %d of a job of %d ranks, not by rank %d of %d". Not collective; never
 * abandons. Cost: constant. */
int island_checkpoint_rank(const checkpoint* c, const char* path, const island_link* link);

/* island_checkpoint_generation: the generation a job resumes from, that of the oldest of the
 * ranks' checkpoints c; -1 (with orl_error on every rank) when their numbers of generations
 * differ ("The checkpoints of the ranks are not of one job: their numbers of generations
 * differ"), or their seeds (rank r's seed is the job's plus r, so a checkpoint of another job,
 * or of another rank, shows): "The checkpoints of the ranks are not of one job: their seeds
 * differ". Collective: seven reductions of one int. */
int island_checkpoint_generation(const checkpoint* c, island_link* link);

/* island_checkpoint_previous: the checkpoint "<path>.previous" into *used (a heap text) when
 * it is of generation g. Abandons with checkpoint_read's messages, "Checkpoint %s is of
 * generation %d, and the other ranks' of generation %d" (naming the previous file) or "Error
 * allocating parameters. Not enough memory?". Cost: one checkpoint read. */
checkpoint* island_checkpoint_previous(const char* path, int generation, char** used);

#endif
