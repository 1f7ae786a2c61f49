// SPDX-License-Identifier: MIT
// The scores of a run's final alignment as its files give them, for a front end that shows
// them beside the file paths.
#ifndef ORLAN_REPORT_REPORT_SCORES_H
#define ORLAN_REPORT_REPORT_SCORES_H

#include <cstddef>

/* report_scores_text: the lines "S3 %s\nEC %s\nICS %s\nNode score %s\nConserved edges %ld\n"
 * of the run with the output prefix prefix, the scores as "%s_final_stats.txt" writes them and
 * the count of the edge lines of "%s_final_visualize.sif", into text as snprintf does (at
 * most size - 1 characters and a NUL). Returns 0, or 1 when the statistics file cannot be
 * read or lacks one of the four scores (text is then ""); a SIF that cannot be read leaves
 * the last line out. Never abandons. Cost: one read of both files. */
int report_scores_text(const char* prefix, char* text, size_t size);

#endif
