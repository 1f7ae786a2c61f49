// SPDX-License-Identifier: MIT
// The statistics record of an alignment, as the run's log, its statistics files and the
// scoring of an existing alignment print it.
#ifndef ORLAN_ALIGN_ALIGNMENT_STATS_H
#define ORLAN_ALIGN_ALIGNMENT_STATS_H

#include <cstdio>

#include "align/alignment.h"

/* alignment_stats_print: writes the record "generation %s\nscore %f\nnode_score %f\nEC_score
 * %f\nICS_score %f\nS3_score %f\nnode_correctness %f\n\n" of the scored alignment a to
 * stream: label, then its score, node score, the three edge measures of its counts
 * (edge_measure_score) and the given node correctness. Cannot fail; the caller checks the
 * stream. Cost: O(1). */
void alignment_stats_print(FILE* stream, const char* label, const alignment* a,
                           float correctness);

#endif
