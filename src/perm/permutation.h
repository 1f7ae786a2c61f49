// SPDX-License-Identifier: MIT
// Permutations of 0 .. degree-1 as flat int32 arrays: element i is the image of i.
// Failures of the permutation layer abandon the run (orl_error, then orl_quit), except where a
// doc block says otherwise: a degree mismatch, a guard for programming errors, prints
// "Mismatch in degree" and the run goes on; what runs on worker threads returns a code.
#ifndef ORLAN_PERM_PERMUTATION_H
#define ORLAN_PERM_PERMUTATION_H

#include "random/rng.h"

struct permutation {
  int* elements;
  int degree;
};

/* permutation_calloc: the identity of degree n. Abandons with "Error allocating alignment.
 * Not enough memory?". Cost: O(n). */
permutation* permutation_calloc(int n);

/* permutation_delete: releases the array, then the record; null does nothing. */
void permutation_delete(permutation* p);

/* evaluate: element i (no bounds test). */
inline int evaluate(const permutation* p, int i) { return p->elements[i]; }

/* inverse: out = the inverse of in. Returns 0; on a degree mismatch prints "Mismatch in
 * degree", leaves out untouched and returns 1 without abandoning (all permutations of a run
 * share one degree, so a mismatch is a programming error, reported and skipped). Cost: O(n). */
int inverse(permutation* out, const permutation* in);

/* permutation_degree_mismatch: writes the line "Mismatch in degree" to standard error, the
 * report of every degree check of the permutation algebra. */
void permutation_degree_mismatch(void);

/* knuth_shuffle: Fisher-Yates from the top down with rng_next(stream) % (i+1); degree-1
 * draws. */
void knuth_shuffle(permutation* p, rng* stream);

/* permutation_randomize: the same shuffle as knuth_shuffle. */
void permutation_randomize(permutation* p, rng* stream);

#endif
