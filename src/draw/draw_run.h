// SPDX-License-Identifier: MIT
// The pictures of a run for the front ends: the conserved subnetwork of its final files and
// the chart of its progress, named from the run's output prefix. Like the launch functions,
// these never abandon: a failure is returned as 1 with its text in the error channel.
#ifndef ORLAN_DRAW_DRAW_RUN_H
#define ORLAN_DRAW_DRAW_RUN_H

#include "draw/conserved_picture.h"
#include "draw/score_trace.h"

// What to draw.
struct draw_job {
  const char* output_prefix;  // output directory "/" output name, as the run wrote its files
  const char* network1;       // the two network paths, named in the titles
  const char* network2;
  int measure;               // ORL_MEASURE_*
  int components;            // how many of the largest components, 1 or more
  const score_trace* trace;  // the run's progress, or null for no chart
  const char* plotted;       // what the chart plots (draw_plotted), or null for the measure
};

/* draw_plotted: what the progress of a run plots, as the charts name it, into text (as
 * snprintf: at most size - 1 characters and a NUL): the measure's tag ("S3") when no node
 * similarity takes part or alpha is 1, else "score (A × S3 + B × node score)", A being
 * alpha and B 1 - alpha as %g writes them. Never fails. */
void draw_plotted(int measure, int has_similarity, float alpha, char* text, int size);

/* draw_run_pictures: "%s_progress.svg" of the trace when there is one, its headings naming
 * what the job plots ("Progress chart saved to %s" on standard output), then the conserved subgraph
 * of "%s_final_visualize.sif" as
 * "%s_conserved.svg" and "%s_conserved.png" ("Conserved subnetwork drawn to %s and %s"),
 * titled "<network 1 file> vs <network 2 file>, <measure> <score>" (the file names without
 * their folders, the score from the "<measure>_score" line of "%s_final_stats.txt"; no score
 * when that cannot be read). Returns 0, or 1 when a picture could not be made or written: its
 * text is then in the error channel (conserved_picture_create's refusals; for a file that could
 * not be written, the writer's "draw_run_pictures: Couldn't open file: %s" or "...Couldn't
 * write file: %s"); pictures already written stay, and no picture is left half-written. Flushes
 * standard output. Cost: conserved_picture_create's and the renderings. */
int draw_run_pictures(const draw_job* job);

/* draw_run_picture: conserved_picture_create of the job's "%s_final_visualize.sif" with the
 * same title, for a front end that shows it; null when it cannot be made (its text in the
 * error channel). Never abandons. */
conserved_picture* draw_run_picture(const draw_job* job);

/* draw_picture_save: writes picture to path, as PNG when path ends in ".png" (any case),
 * else as SVG. Returns 0, or 1 with the writer's message (as draw_run_pictures) in the error
 * channel.
 * Never abandons. */
int draw_picture_save(const conserved_picture* picture, const char* path);

/* draw_trace_save: score_trace_svg_write of trace to path, titled title. Returns 0, or 1 with
 * the writer's message (as draw_run_pictures) in the error channel. Never abandons. */
int draw_trace_save(const score_trace* trace, const char* measure, const char* title,
                    const char* path);

#endif
