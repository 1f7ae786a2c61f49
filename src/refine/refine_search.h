// Refinement of one alignment by simulated annealing on every thread: one chain per thread,
// each from the same start with its own stream, a start temperature set from sampled move
// deltas, cooling geometrically to near-greedy at the end of the budget, and the chains'
// bests shared at fixed points (the best chain's best alignment copied to the others). The
// budget is wall time or a number of moves per chain; with moves, sharing happens at fixed
// move counts, so that a run repeats exactly at a fixed thread count.
#ifndef ORLAN_REFINE_REFINE_SEARCH_H
#define ORLAN_REFINE_REFINE_SEARCH_H

#include <cstdio>

#include "random/rng.h"
#include "refine/refine_state.h"

// Sharing points: every REFINE_SHARE_SECONDS of wall time, or every REFINE_SHARE_MOVES moves
// of each chain (about three seconds at the speed measured on yeast-sized networks).
const double REFINE_SHARE_SECONDS = 2.0;
const long long REFINE_SHARE_MOVES = 1LL << 22;

struct refine_settings {
  double seconds;   // wall-time budget, or 0 when moves is given
  long long moves;  // moves per chain, or 0 when seconds is given
  int threads;      // chains, one per thread
  unsigned seed;    // chain k's stream is seeded with seed + 1 + k
  long long share_moves = REFINE_SHARE_MOVES;  // moves between sharing points (moves budget)
};

struct refine_chain {
  refine_state* state;
  rng stream;
  long long moves;     // tried
  long long accepted;
  double objective;    // of the current state
  double best_objective;
  int* best_image;     // N2: the best map found (valid when at_best is 0)
  int at_best;         // 1 while the current state is the best found, not yet copied
};

struct refine_news;  // what the chains publish for the watching thread

// The whole refinement, small enough to be saved and restored between sharing points.
struct refine_run {
  refine_graphs* graphs;  // owned
  refine_settings settings;
  int chain_count;
  refine_chain* chains;
  double start_temperature;
  double end_temperature;
  double start_objective;
  long long share_points;  // sharing points passed
  double spent;            // seconds spent in earlier sessions (restored runs) of a time
                           // budget; 0 with moves, so that a saved state repeats exactly
  int stopped;             // the stop request that ended it (RUN_STOP_*), or 0
  refine_news* news;       // chain_count entries, not part of the saved state
};

// Watching a refinement from the thread that runs it, about ten times a second.
struct refine_watch {
  void (*progress)(double done, double best_objective, void* user);  // done: 0 .. 1
  void* user;
};

/* refine_begin: a refinement of the map start (N2 entries) under the carrier's objective:
 * every chain at start, the temperatures from 1 000 sampled moves. Abandons with "Error
 * allocating auxiliary space. Not enough memory?" or "Error allocating alignment. Not
 * enough memory?", releasing what it had made. Cost: O(T * (N2 + E1 + E2)) time and memory. */
refine_run* refine_begin(const graph* network1, const graph* network2, const carrier* scoring,
                         const int* start, const refine_settings* settings);

/* refine_delete: releases the chains, the rows and the record; null does nothing. */
void refine_delete(refine_run* run);

/* refine_go: runs the chains until the budget is spent or a stop request (run_stop_pending)
 * arrives, then shares a last time; with max_shares >= 0 it returns after that many more
 * sharing points instead (for saving the state between them). Returns 1 when the budget is
 * spent, 0 otherwise. Chain threads that cannot be started run on the calling thread. Never
 * abandons. Cost: the budget. */
int refine_go(refine_run* run, const refine_watch* watch, long long max_shares);

/* refine_best: the chain whose best is the best (lowest number among equals). Cost: O(T). */
const refine_chain* refine_best(const refine_run* run);

/* refine_moves_tried: the moves tried by all chains together. Cost: O(T). */
long long refine_moves_tried(const refine_run* run);

/* refine_write: the run's state (settings, temperatures, progress, and per chain its
 * stream, counters, current and best map) as text lines; with a moves budget the same
 * state gives the same text. Returns 0, or 1 when writing failed. Cost: O(T * N2). */
int refine_write(const refine_run* run, FILE* out);

/* refine_read: restores into run (made by refine_begin for the same networks and thread
 * count) the state refine_write wrote. Returns 0, or 1 when the text is not such a state
 * (the run is then unusable and is to be deleted). Cost: O(T * (N2 + E1 + E2)). */
int refine_read(refine_run* run, FILE* in);

#endif
