// SPDX-License-Identifier: MIT
#include "islands/island_checkpoint.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "islands/island_options.h"

// Gives each rank its own checkpoint file, keeps a second name for it, and finds the generation
// from which all ranks can resume. During the search, the file written at the generation just
// ended gets a second hard link before the next write. On resuming, a rank checks that the file it
// read is its own, the ranks reduce to their oldest generation, and a rank that is ahead falls
// back on its second name. Only the choice of generation is collective, so every rank must reach
// it.
int island_checkpoint_name(const char* pattern, const char* option, const char* prefix, int every,
                           const island_link* link, char** name) {
  *name = nullptr;
  if (!pattern && (every == 0 || link->size == 1)) return 0;
  if (pattern && link->size > 1 && !strstr(pattern, "%r")) {
    orl_error("--%s needs \"%%r\" (the rank) in its path in a job of more than one rank", option);
    return 1;
  }
  *name = pattern ? island_rank_path(pattern, link->rank)
                  : orl_format("%s_checkpoint_%d.orl", prefix, link->rank);
  if (*name) return 0;
  orl_error_memory("parameters");
  return 1;
}

void island_checkpoint_keep(const run_search* r, int* warned) {
  if (!r->checkpoint_file || r->checkpointed != r->generation || *warned) return;
  orl_block_guard kept(orl_format("%s.previous", r->checkpoint_file));
  orl_block_guard part(orl_format("%s.previous.part", r->checkpoint_file));
  const char* kept_name = static_cast<const char*>(kept.get());
  const char* part_name = static_cast<const char*>(part.get());
  if (kept_name && part_name) {
    // link() fails when its target exists, so a name left by an interrupted run must go first.
    unlink(part_name);
    // The rename replaces the older second name in one step, so there is no moment without one.
    if (link(r->checkpoint_file, part_name) == 0 && rename(part_name, kept_name) == 0) return;
  }
  fprintf(stderr, "warning: could not keep %s.previous\n", r->checkpoint_file);
  *warned = 1;
}

int island_checkpoint_rank(const checkpoint* c, const char* path, const island_link* link) {
  if (c->job_ranks == 0 || (c->job_rank == link->rank && c->job_ranks == link->size)) return 0;
  orl_error("Checkpoint %s was written by rank %d of a job of %d ranks, not by rank %d of %d", path,
            c->job_rank, c->job_ranks, link->rank, link->size);
  return 1;
}

namespace {

// Whether value is the same on every rank. Collective: two reductions.
bool island_same(island_link* link, int value) {
  // ~ reverses the order of the ints without overflow: the least value is ~ the most of ~values.
  const int most = link->all_max(link, value);
  // With 3 and 5 on two ranks, most is 5 and the other side is ~max(-4, -6) = 3, so they differ.
  return most == ~link->all_max(link, ~value);
}

}  // namespace

int island_checkpoint_generation(const checkpoint* c, island_link* link) {
  const int g = c->settings.number_of_generations;
  if (!island_same(link, g)) {
    orl_error(
        "The checkpoints of the ranks are not of one job: their numbers of generations "
        "differ");
    return -1;
  }
  // The job's seed, which every rank's checkpoint holds plus its rank (modulo 2^32).
  const unsigned job_seed = c->seed - static_cast<unsigned>(link->rank);
  int seed_bits = 0;
  // Seeds that are not fixed stay 0 here and so compare equal.
  if (c->seed_fixed) memcpy(&seed_bits, &job_seed, sizeof seed_bits);
  const bool same_fixed = island_same(link, c->seed_fixed);
  // same_fixed is equal on every rank, so all of them skip the second pair of reductions or none
  // does; otherwise the collective calls would no longer match.
  if (!same_fixed || !island_same(link, seed_bits)) {
    orl_error("The checkpoints of the ranks are not of one job: their seeds differ");
    return -1;
  }
  // The least generation, taken as a negated maximum: 40 and 50 give -max(-40, -50) = 40.
  return -link->all_max(link, -c->generation);
}

checkpoint* island_checkpoint_previous(const char* path, int generation, char** used) {
  orl_block_guard name(orl_format("%s.previous", path));
  if (!name.get()) {
    orl_error_memory("parameters");
    orl_quit(1);
  }
  orl_guard<checkpoint, checkpoint_delete> c(checkpoint_read(static_cast<const char*>(name.get())));
  // Until the generation matches, the guards own both the name and the checkpoint, and *used stays
  // unset.
  if (c->generation != generation) {
    orl_error("Checkpoint %s is of generation %d, and the other ranks' of generation %d",
              static_cast<const char*>(name.get()), c->generation, generation);
    orl_quit(1);
  }
  *used = static_cast<char*>(name.release());
  return c.release();
}
