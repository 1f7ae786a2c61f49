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
void alignment_stats_print(FILE* stream, const char* label, const alignment* a, float correctness);

/* alignment_stats_format: the same record as alignment_stats_print, written into buffer as
 * snprintf does: at most size - 1 characters and a NUL (nothing with size 0); returns the
 * record's full length, so that a caller can size its buffer with a first call of size 0.
 * Allocates nothing and cannot fail. Cost: O(1). */
int alignment_stats_format(char* buffer, size_t size, const char* label, const alignment* a,
                           float correctness);

#endif
