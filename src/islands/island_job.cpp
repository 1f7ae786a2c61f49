#include "islands/island_job.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "batch/batch_progress.h"
#include "control/run_stop.h"
#include "islands/island_options.h"
#include "run/launch.h"
#include "run/orl_alloc.h"
#include "run/orl_error.h"
#include "run/orl_guard.h"
#include "run/orl_seed.h"

namespace {

void island_warn(const char* text, void*) { fprintf(stderr, "warning: %s\n", text); }

// The seed of this rank; every rank reads the clock, and all take the latest reading.
void island_seed(const batch_options* options, island_link* link) {
  unsigned seed = options->seed;
  if (!options->has_seed)
    seed = static_cast<unsigned>(
        link->all_max(link, static_cast<int>(orl_seed_time() & 0x7fffffffu)));
  orl_seed_fix(seed + static_cast<unsigned>(link->rank));
}

// The initial population's path of this rank; 1 (with the message) when it cannot be had.
int island_rank_population(orlanparams* p, int rank) {
  if (!p->initial_population_file || !strstr(p->initial_population_file, "%r")) return 0;
  orl_block_guard path(island_rank_path(p->initial_population_file, rank));
  if (path.get() &&
      orlanparams_store_text(&p->initial_population_file, static_cast<const char*>(path.get())) == 0)
    return 0;
  orl_error("Error allocating parameters. Not enough memory?");
  return 1;
}

// The checks of this rank before any network is read: 1 (with the message) when refused.
int island_check(orlanparams* p, island_plan plan, island_link* link) {
  if (island_rank_population(p, link->rank) != 0) return 1;
  if (launch_check(p, link->rank == 0 ? island_warn : nullptr, nullptr) != 0) return 1;
  if (plan.migrants > p->population_size) {
    orl_error("\"Migrants\" must be no more than the population size");
    return 1;
  }
  return 0;
}

// Whether some rank failed; rank 0 then prints the message of the lowest such rank.
int island_agree_failure(island_link* link, int failed) {
  const int lowest = link->all_max(link, failed ? link->size - link->rank : 0);
  if (lowest == 0) return 0;
  const int from = link->size - lowest;
  char message[ORL_ERRSTR_SIZE] = "";
  if (link->rank == from && orlanerrorp) memcpy(message, orl_errstr, sizeof message);
  link->to_root(link, from, message, sizeof message);
  if (link->rank == 0 && message[0]) fprintf(stderr, "%s\n", message);
  return 1;
}

void island_announce(const island_link* link, int threads) {
  if (link->rank != 0) return;
  printf("Islands: %d rank%s of %d thread%s\n", link->size, link->size == 1 ? "" : "s", threads,
         threads == 1 ? "" : "s");
}

// The search from generation 0 to the agreed end, with the exchanges.
void island_search(island* is) {
  run_search* r = is->search;
  run_search_start(r);
  int reason = island_stop_reason(is);
  while (reason == RUN_STOP_NONE && r->generation < r->settings.number_of_generations) {
    // The exchange that follows generation g opens generation g + 1, so that the state at
    // the end of generation g (what a checkpoint keeps) is the one before it.
    if (island_migrates_after(is, r->generation)) island_migrate(is);
    run_search_step(r);
    reason = island_stop_reason(is);
  }
  run_search_finish(r, reason);
}

// The run of a rank whose launch every rank accepted; returns 1 when it could not begin.
int island_run(const run_settings* base, island_plan plan, island_link* link) {
  run_settings settings = *base;
  orl_guard<run_search, run_search_delete> search(nullptr);
  orl_guard<island, island_delete> is(nullptr);
  int failed = 0;
  try {
    search.reset(run_search_open(&settings));
    is.reset(island_create(search.get(), link, plan));
  } catch (const orl_abandon&) {
    failed = 1;
  }
  if (island_agree_failure(link, failed)) return 1;
  search->settings.shown = island_shown;
  search->settings.shown_user = is.get();
  try {
    island_search(is.get());
  } catch (const orl_abandon&) {
    if (orlanerrorp) fprintf(stderr, "%s\n", orl_errstr);
    fflush(stdout);
    link->abort(link, 1);
  }
  return 0;
}

int island_finish_log(const island_link* link) {
  if (link->rank != 0 || (fflush(stdout) == 0 && !ferror(stdout))) return 0;
  fputs("orlan-islands: error writing standard output\n", stderr);
  return 1;
}

}  // namespace

int island_job(orlanparams* p, const batch_options* options, island_plan plan,
               island_link* link) {
  island_seed(options, link);
  if (island_agree_failure(link, island_check(p, plan, link))) return 1;
  run_settings settings;
  launch_settings(p, &settings);
  settings.time_limit = options->time_limit;
  island_announce(link, settings.number_of_threads);
  run_stop_reset();
  const bool progress = link->rank == 0 && !options->quiet && isatty(STDERR_FILENO);
  if (progress) batch_progress_start(stderr, options->time_limit);
  const int refused = island_run(&settings, plan, link);
  if (progress) batch_progress_finish();
  if (refused) return 1;
  return island_finish_log(link);
}
