// SPDX-License-Identifier: MIT
#include "islands/island_job.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_notice.h"
#include "base/orl_seed.h"
#include "cli/batch_progress.h"
#include "control/checkpoint.h"
#include "control/run_signals.h"
#include "control/run_stop.h"
#include "islands/island_checkpoint.h"
#include "islands/island_options.h"
#include "run/launch.h"

namespace {

// The seed of this rank; every rank reads the clock, and all take the latest reading.
void island_seed(const batch_options* options, island_link* link) {
  unsigned seed = options->seed;
  if (!options->has_seed)
    seed =
        static_cast<unsigned>(link->all_max(link, static_cast<int>(orl_seed_time() & 0x7fffffffu)));
  orl_seed_fix(seed + static_cast<unsigned>(link->rank));
}

// The initial population's path of this rank; 1 (with the message) when it cannot be had.
int island_rank_population(orlanparams* p, int rank) {
  if (!p->initial_population_file || !strstr(p->initial_population_file, "%r")) return 0;
  orl_block_guard path(island_rank_path(p->initial_population_file, rank));
  if (path.get() && orlanparams_store_text(&p->initial_population_file,
                                           static_cast<const char*>(path.get())) == 0)
    return 0;
  orl_error_memory("parameters");
  return 1;
}

// The migrants of the plan for the population size (the default resolved); 1 (with the
// message) when there are more than members.
int island_check_migrants(island_plan* plan, int population_size) {
  if (plan->migrants == ISLAND_DEFAULT_MIGRANTS)
    plan->migrants = island_default_migrants(population_size);
  if (plan->migrants <= population_size) return 0;
  orl_error("\"Migrants\" must be no more than the population size");
  return 1;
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

// The search from the run's generation to the agreed end, with the exchanges, then each
// island's refinement and the final files of the job's best. from_previous: the run resumed
// from the second name of its checkpoint, whose first name may hold a newer one. A job
// resumed in its refinement has no generations left: ranks whose checkpoint is still that of
// the search's last generation refine afresh from it, and all take the search's stop reason
// from the ranks that kept it.
void island_search(island* is, bool fresh, bool from_previous) {
  run_search* r = is->search;
  island_link* link = is->link;
  if (link->all_max(link, r->refine_restored != nullptr)) {
    r->search_stop = link->all_max(link, r->search_stop);
  } else {
    if (fresh) run_search_start(r);
    int reason = island_stop_reason(is);
    int warned = 0;
    bool keep = !from_previous;
    while (reason == RUN_STOP_NONE && r->generation < r->settings.number_of_generations) {
      if (keep) island_checkpoint_keep(r, &warned);
      keep = true;
      // The exchange that follows generation g opens generation g + 1, so that the state at
      // the end of generation g (what a checkpoint keeps) is the one before it.
      if (island_migrates_after(is, r->generation)) island_migrate(is);
      run_search_step(r);
      reason = island_stop_reason(is);
    }
    r->search_stop = reason;
  }
  island_refine(is);
  run_search_finish(r, r->search_stop);
}

// What a run of the job needs besides its settings.
struct island_start {
  const checkpoint* resumed;  // null for a fresh run
  const char* resumed_path;
  bool from_previous;  // resumed_path is the checkpoint's second name
  island_plan plan;
  island_link* link;
};

// The run of a rank whose options every rank accepted; returns 1 when it could not begin.
int island_run(const run_settings* base, const island_start& start) {
  run_settings settings = *base;
  settings.writes_elsewhere = start.link->rank != 0;
  // A job of one rank writes orlan-batch's checkpoints, byte for byte.
  if (start.link->size > 1) {
    settings.job_rank = start.link->rank;
    settings.job_ranks = start.link->size;
  }
  orl_guard<run_search, run_search_delete> search(nullptr);
  orl_guard<island, island_delete> is(nullptr);
  int failed = 0;
  try {
    search.reset(start.resumed ? run_search_resume(start.resumed, start.resumed_path, &settings)
                               : run_search_create(&settings));
    is.reset(island_create(search.get(), start.link, start.plan));
  } catch (const orl_abandon&) {
    failed = 1;
  }
  if (island_agree_failure(start.link, failed)) return 1;
  if (island_agree(is.get())) return 1;
  search->settings.shown = island_shown;
  search->settings.shown_user = is.get();
  try {
    island_search(is.get(), !start.resumed, start.from_previous);
  } catch (const orl_abandon&) {
    if (orlanerrorp) fprintf(stderr, "%s\n", orl_errstr);
    fflush(stdout);
    start.link->abort(start.link, 1);
  }
  return 0;
}

// The status of a run that every rank began: the log's state, or a signal's status.
int island_outcome(const island_link* link) {
  if (link->rank == 0 && (fflush(stdout) != 0 || ferror(stdout))) {
    fputs("orlan-islands: error writing standard output\n", stderr);
    return 1;
  }
  return run_signals_caught() == 0 ? 0 : run_signals_exit_status();
}

int island_go(const run_settings* settings, const island_start& start,
              const batch_options* options) {
  island_announce(start.link, settings->number_of_threads);
  const bool progress = start.link->rank == 0 && !options->quiet && isatty(STDERR_FILENO);
  if (progress) batch_progress_start(stderr, options->extras.time_limit);
  const int refused = island_run(settings, start);
  if (progress) batch_progress_finish();
  return refused ? 1 : island_outcome(start.link);
}

// The checks of a fresh job on this rank before any network is read: 1 (with the message)
// when refused.
int island_check(orlanparams* p, const batch_options* options, island_plan* plan,
                 const island_link* link, char** checkpoint_name) {
  if (island_rank_population(p, link->rank) != 0) return 1;
  if (launch_check(p, link->rank == 0 ? launch_warning : nullptr, nullptr) != 0) return 1;
  if (island_check_migrants(plan, p->population_size) != 0) return 1;
  return island_checkpoint_name(options->kept.checkpoint_path, "checkpoint", p->output_file_prefix,
                                options->extras.checkpoint_every, link, checkpoint_name);
}

int island_fresh(orlanparams* p, const batch_options* options, island_plan plan,
                 island_link* link) {
  char* name = nullptr;
  const int refused = island_check(p, options, &plan, link, &name);
  orl_block_guard checkpoint_name(name);
  if (island_agree_failure(link, refused)) return 1;
  run_settings settings;
  batch_options_settings(p, options, &settings);
  settings.checkpoint_path = name;
  return island_go(&settings, island_start{nullptr, nullptr, false, plan, link}, options);
}

// The checkpoint of this rank's part of a resumed job, all ranks at one generation; null
// (the failure agreed on) when some rank cannot resume.
checkpoint* island_resume_read(const char* path, island_link* link, char** used) {
  orl_guard<checkpoint, checkpoint_delete> c(nullptr);
  int failed = 0;
  try {
    c.reset(checkpoint_read(path));
  } catch (const orl_abandon&) {
    failed = 1;
  }
  if (island_agree_failure(link, failed)) return nullptr;
  if (island_agree_failure(link, island_checkpoint_rank(c.get(), path, link))) return nullptr;
  const int generation = island_checkpoint_generation(c.get(), link);
  failed = generation < 0;
  if (!failed && c->generation != generation) {
    try {
      c.reset(island_checkpoint_previous(path, generation, used));
    } catch (const orl_abandon&) {
      failed = 1;
    }
  }
  if (island_agree_failure(link, failed)) return nullptr;
  return c.release();
}

int island_resume(const orlanparams* p, const batch_options* options, island_plan plan,
                  island_link* link) {
  char* name = nullptr;
  int refused = island_checkpoint_name(options->resume, "resume", nullptr, 0, link, &name);
  orl_block_guard resume_name(name);
  if (!refused && batch_options_given(options, "threads") && launch_check_threads(p) != 0)
    refused = 1;
  if (island_agree_failure(link, refused)) return 1;
  char* used = nullptr;
  orl_guard<checkpoint, checkpoint_delete> c(island_resume_read(name, link, &used));
  orl_block_guard used_name(used);
  if (!c.get()) return 1;

  run_resume_controls controls;
  controls.threads = batch_options_given(options, "threads") ? p->number_of_threads : 0;
  controls.time_limit = options->extras.time_limit;
  controls.checkpoint_every = options->extras.checkpoint_every;
  run_settings settings;
  run_resume_settings(c.get(), &controls, &settings);
  char* checkpoint_name = nullptr;
  refused = island_checkpoint_name(options->kept.checkpoint_path, "checkpoint", nullptr, 0, link,
                                   &checkpoint_name);
  orl_block_guard checkpoint_guard(checkpoint_name);
  if (checkpoint_name) settings.checkpoint_path = checkpoint_name;
  if (!refused) refused = island_check_migrants(&plan, settings.population_size);
  if (island_agree_failure(link, refused)) return 1;
  const char* path = used ? used : name;
  return island_go(&settings, island_start{c.get(), path, used != nullptr, plan, link}, options);
}

// Every rank reads the same networks and similarity, so each would say what rank 0 says of
// them: the other ranks keep their notices to themselves, as they keep the log.
void island_drop_notice(orl_notice_kind, const char*, void*) {}

}  // namespace

int island_job(orlanparams* p, const batch_options* options, island_plan plan, island_link* link) {
  if (link->rank != 0) orl_notice_divert(island_drop_notice, nullptr);
  island_seed(options, link);
  run_stop_reset();
  run_signals_catch();
  if (options->resume) return island_resume(p, options, plan, link);
  return island_fresh(p, options, plan, link);
}
