// SPDX-License-Identifier: MIT
// The best score of a run as it went: one point per generation and, when the best member was
// refined, the refinement's best against the seconds it had run, written as an SVG chart
// with axes and labels (the curve of the window's chart).
#ifndef ORLAN_DRAW_SCORE_TRACE_H
#define ORLAN_DRAW_SCORE_TRACE_H

#include <chrono>

struct score_point {
  double x;  // generation, or seconds since the refinement began
  float score;
};

struct score_trace {
  score_point* generations;  // in the order reported
  int generation_count, generation_room;
  score_point* refinement;  // the first point is the search's best at second 0
  int refinement_count, refinement_room;
  std::chrono::steady_clock::time_point last_generation;  // when the last one was reported
};

/* score_trace_create: an empty trace, or null when it cannot be allocated. */
score_trace* score_trace_create(void);

/* score_trace_generation: the best score after a generation. Never fails: a point that finds
 * no memory is left out. Cost: O(1) amortised. */
void score_trace_generation(score_trace* t, int generation, float score);

/* score_trace_refine: the refinement's best score now, timed from the last generation
 * reported (the refinement follows it); the first call also adds that generation's score at
 * second 0. Never fails, as score_trace_generation. */
void score_trace_refine(score_trace* t, float score);

/* score_trace_svg_write: the chart of t as an SVG file at path (through orl_output): "Best
 * <measure> per generation" against the generation and, when t has refinement points, a
 * second panel "Refinement: best <measure> against time" against seconds; title on top. A
 * panel draws at most 2000 points (evenly picked, the last always). Abandons as
 * orl_output_open and orl_output_commit do. Cost: O(points). */
void score_trace_svg_write(const score_trace* t, const char* measure, const char* title,
                           const char* path, const char* who);

/* score_trace_delete: releases the points and the record; null does nothing. */
void score_trace_delete(score_trace* t);

// A chart axis from a multiple of a round step (1, 2 or 5 times a power of ten) at or below
// low to one at or above high, in about `steps` steps; a band of one step when they meet.
struct chart_axis {
  double low, high, step;
  int decimals;  // of the labels
};

/* chart_axis_round: the axis for values from low to high (finite, low <= high). Never
 * fails. */
chart_axis chart_axis_round(double low, double high, int steps);

#endif
