// SPDX-License-Identifier: MIT
// The report page of a run or a scoring: one HTML file that a browser opens without a network,
// holding the scores of the final alignment, the run's settings and timing, its progress chart,
// the conserved subnetwork drawn with Cytoscape.js (the library inlined) and the alignment as a
// table. The page is built from the files the run wrote; like the pictures, a failure is
// returned as 1 with its text in the error channel, never an abandon.
#ifndef ORLAN_REPORT_REPORT_PAGE_H
#define ORLAN_REPORT_REPORT_PAGE_H

#include "control/run_params.h"
#include "draw/score_trace.h"

// What the page shows.
struct report_job {
  const char* output_prefix;  // output directory "/" output name, as the run wrote its files
  const run_params* params;   // the run's settings (for a scoring: the networks, the measure,
                              // alpha and the similarity source alone are read)
  const char* scored;         // the alignment file that was scored, or null for a run (whose
                              // alignment is "%s_final_alignment.txt" of the prefix)
  double seconds;             // the wall-clock time of the run or the scoring
  const score_trace* trace;   // the run's progress, or null for no chart
};

/* report_page_write: "%s_report.html" of the job's prefix (through orl_output: whole or not
 * at all), from "%s_final_stats.txt", "%s_final_visualize.sif" and the alignment file; prints
 * "Report page saved to %s" on standard output and flushes it. Returns 0, or 1 with the text
 * in the error channel: "Couldn't read the statistics file %s", "Couldn't read the
 * alignment file %s", "Couldn't read the conserved subgraph file %s", a lack of memory
 * ("Error allocating the report page. Not enough memory?") or the writer's "report_page:
 * Couldn't open file: %s" / "report_page: Couldn't write file: %s". An existing page is
 * replaced only by a whole new one. Cost: linear in the sizes of the three files and the
 * trace (at most 2000 points a phase are kept), plus about 700 kB of inlined script. */
int report_page_write(const report_job* job);

#endif
