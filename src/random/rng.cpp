// SPDX-License-Identifier: MIT
#include "random/rng.h"

void rng_seed(rng* r, unsigned seed) {
  // The table is filled by the minimal standard generator 16807 * x mod (2^31 - 1), computed
  // with Schrage's method on the seed taken as a signed 32-bit word, as the C library does.
  int32_t word = static_cast<int32_t>(seed == 0 ? 1u : seed);
  r->state[0] = word;
  for (int i = 1; i < RNG_DEGREE; i++) {
    const long high = word / 127773;
    const long low = word % 127773;
    long next = 16807 * low - 2836 * high;
    if (next < 0) next += 2147483647;
    word = static_cast<int32_t>(next);
    r->state[i] = word;
  }
  r->front = RNG_SEPARATION;
  r->rear = 0;
  // The first ten rounds of the table are discarded.
  for (int i = 0; i < 10 * RNG_DEGREE; i++) rng_next(r);
}

int rng_valid(const rng* r) {
  if (r->front < 0 || r->front >= RNG_DEGREE || r->rear < 0 || r->rear >= RNG_DEGREE) return 0;
  return (r->rear + RNG_SEPARATION) % RNG_DEGREE == r->front ? 1 : 0;
}
