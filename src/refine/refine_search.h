// SPDX-License-Identifier: MIT
// Refinement of one alignment by simulated annealing on every thread: one chain per thread,
// each from the same start with a stream of its own, so that the chains end in different
// basins and the best of them is kept. The temperature range comes from the pair: a share of
// sampled worsening moves accepted at the start, practically none at the end. With an edge
// term a sampled move is weighed by the conserved pairs it would lose from a map that
// conserves every pair, so that a dense pair, whose good maps lose many pairs a move, starts
// hot enough to leave the basin of a poor start; a chain's temperature is then in units of the
// objective's gain from one more conserved pair at its current counts. The temperature falls
// geometrically over the budget (wall time, or a number of moves per chain). Half the proposals
// are guided: they give a node the partner next to the image of one of its neighbours.
//
// A chain's k-th proposal and the number that decides it are drawn from its seed and k alone
// (a counter-based stream), so with a moves budget a run repeats exactly at a fixed thread
// count, however the threads are scheduled.
#ifndef ORLAN_REFINE_REFINE_SEARCH_H
#define ORLAN_REFINE_REFINE_SEARCH_H

#include <cstdint>
#include <cstdio>

#include "parallel/worker_pool.h"
#include "refine/refine_state.h"

// Save points, where refine_run_go can return for a checkpoint: every REFINE_SAVE_SECONDS of wall
// time, or every REFINE_SAVE_MOVES moves of each chain.
const double REFINE_SAVE_SECONDS = 2.0;
const long long REFINE_SAVE_MOVES = 1LL << 22;

struct refine_settings {
  double seconds = 0.0;                      // wall-time budget, or 0 when moves is given
  long long moves = 0;                       // moves per chain, or 0 when seconds is given
  int threads = 0;                           // chains
  unsigned seed = 0;                         // chain k's stream is drawn from seed and k
  long long save_moves = REFINE_SAVE_MOVES;  // moves between save points (moves budget)
};

struct refine_chain {
  refine_state* state;
  uint64_t key;     // the chain's stream
  long long moves;  // proposals decided: the next proposal's number
  long long accepted;
  double objective;  // of the current state
  double best_objective;
  int* best_image;  // N2: the best map found (valid when at_best is 0)
  int at_best;      // 1 while the current state is the best found, not yet copied
};

struct refine_news;  // what the chains publish for the progress reports

// The whole refinement, small enough to be saved and restored between save points.
struct refine_run {
  refine_graphs* graphs;  // owned
  refine_settings settings;
  int chain_count;
  refine_chain* chains;
  // The temperature range, in units of a chain's temperature (its edge unit, or the objective
  // itself without an edge term), from sampled move deltas at the start.
  double start_temperature;
  double end_temperature;
  double start_objective;
  long long save_points;  // save points passed
  double spent;           // seconds spent in earlier sessions (restored runs) of a time
                          // budget; 0 with moves, so that a saved state repeats exactly
  int stopped;            // the stop request that ended it (RUN_STOP_*), or 0
  refine_news* news;      // chain_count entries, not part of the saved state
};

// Watching a refinement from the thread that runs it, about ten times a second.
struct refine_watch {
  void (*progress)(double done, double best_objective, void* user);  // done: 0 .. 1
  void* user;
};

/* refine_run_create: a refinement of the map start (N2 entries) under the carrier's objective:
 * every chain at start, the temperature range from 10 000 sampled proposals. Abandons with
 * "Error allocating auxiliary space. Not enough memory?" or "Error allocating alignment.
 * Not enough memory?", releasing what it had made. Cost: O(T * (N2 + E1 + E2)) time and
 * memory. */
refine_run* refine_run_create(const graph* network1, const graph* network2, const carrier* scoring,
                              const int* start, const refine_settings* settings);

/* refine_run_delete: releases the chains, the rows and the record; null does nothing. */
void refine_run_delete(refine_run* run);

/* refine_run_go: runs the chains until the budget is spent or a stop request (run_stop_pending)
 * arrives; with max_saves >= 0 it returns after that many more save points instead (for
 * saving the state between them). The chains run on the pool's workers, or with a null pool
 * one after another on the calling thread (with a time budget, then, the first chain takes
 * the whole stretch: give a pool for more than one chain); with a moves budget the result
 * does not depend on which. Returns 1 when the
 * budget is spent, 0 otherwise. Never abandons, allocates nothing. Cost: the budget. */
int refine_run_go(refine_run* run, worker_pool* pool, const refine_watch* watch,
                  long long max_saves);

/* refine_run_best: the chain whose best is the best (lowest number among equals). Cost: O(T). */
const refine_chain* refine_run_best(const refine_run* run);

/* refine_run_moves_tried: the moves tried by all chains together. Cost: O(T). */
long long refine_run_moves_tried(const refine_run* run);

/* refine_run_write: the run's state (settings, temperatures, progress, and per chain its
 * counters, current and best map) as text lines; with a moves budget the same state gives
 * the same text. Returns 0, or 1 when writing failed. Cost: O(T * N2). */
int refine_run_write(const refine_run* run, FILE* out);

/* refine_run_read: restores into run (made by refine_run_create for the same networks and thread
 * count) the state refine_run_write wrote; a state of the earlier schedule ("refinement 2")
 * goes on under run's own temperature range. Returns 0; 2 when the text is the state of the earlier
 * refinement (sharing chains, "refinement 1"), which cannot be gone on with; 1 when it is not
 * such a state (in both cases the run is then unusable and is to be deleted). Allocates nothing.
 * Cost: O(T * (N2 + E1 + E2)). */
int refine_run_read(refine_run* run, FILE* in);

#endif
