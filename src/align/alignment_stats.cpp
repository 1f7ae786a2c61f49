// SPDX-License-Identifier: MIT
#include "align/alignment_stats.h"

#include "align/alignment_compute.h"
#include "align/carrier.h"

// The record's format and its arguments, written once for both printers.
#define ALIGNMENT_STATS_RECORD(label, a, correctness)                                \
  "generation %s\nscore %f\nnode_score %f\nEC_score %f\nICS_score %f\nS3_score %f\n" \
  "node_correctness %f\n\n",                                                         \
      label, static_cast<double>((a)->score), static_cast<double>((a)->node_score),  \
      static_cast<double>(edge_measure_score(a, ORL_MEASURE_EC)),                    \
      static_cast<double>(edge_measure_score(a, ORL_MEASURE_ICS)),                   \
      static_cast<double>(edge_measure_score(a, ORL_MEASURE_S3)), static_cast<double>(correctness)

// Both functions expand one macro into the format string and its arguments, so streamed and
// buffered records stay identical. The scores are read from the alignment as they stand, while the
// edge measures are worked out on each call, so scoring must come first.
void alignment_stats_print(FILE* stream, const char* label, const alignment* a, float correctness) {
  fprintf(stream, ALIGNMENT_STATS_RECORD(label, a, correctness));
}

int alignment_stats_format(char* buffer, size_t size, const char* label, const alignment* a,
                           float correctness) {
  // A result of size or more means the text was cut; holding all of it takes the result plus one
  // byte.
  return snprintf(buffer, size, ALIGNMENT_STATS_RECORD(label, a, correctness));
}
