// SPDX-License-Identifier: MIT
// Watches a run without taking part in it: the batch tool's progress bar, the window's
// progress. Called on the run's own thread; neither function may write to standard output or
// abandon the run.
#ifndef ORLAN_RUN_RUN_OBSERVER_H
#define ORLAN_RUN_RUN_OBSERVER_H

struct run_observer {
  // After the initial ranking (generation 0) and after each generation step.
  void (*generation_done)(int generation, int generations, float best_score, void* user);
  // Right before the run writes its log (statistics records and summary lines).
  void (*log_follows)(void* user);
  void* user;
  // About ten times a second while the best member is refined: the share of the budget
  // spent (0 to 1) and the best score found so far; once more, with 1, when it ends.
  void (*refine_progress)(double done, float best_score, void* user) = nullptr;
};

/* run_simulation_observe: every later run reports to observer (copied); null stops it. */
void run_simulation_observe(const run_observer* observer);

#endif
