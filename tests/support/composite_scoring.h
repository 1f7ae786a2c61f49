// SPDX-License-Identifier: MIT
// Scoring through the composite graph, the oracle that the edge lookups' counts are held to:
// alignment_compute scores that way for a carrier without lookups.
#ifndef ORLAN_TESTS_COMPOSITE_SCORING_H
#define ORLAN_TESTS_COMPOSITE_SCORING_H

#include "align/alignment_compute.h"

// a scored as alignment_compute scores it, always through the composite graph built in space.
inline void composite_compute(alignment* a, const carrier* scoring, compute_aux_space* space) {
  carrier without_lookup = *scoring;
  without_lookup.lookup = nullptr;
  alignment_compute(a, &without_lookup, space);
}

#endif
