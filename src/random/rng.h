// SPDX-License-Identifier: MIT
// The pseudo-random generator of the search, as a record: the same additive-feedback
// generator as the C library's rand()/srand() on glibc (same seeding, same sequence), with its
// state held in the record instead of one process-wide state. Each stream is owned by one
// thread at a time, so no lock is taken; a stream is a plain value that can be copied, saved
// and restored.
#ifndef ORLAN_RANDOM_RNG_H
#define ORLAN_RANDOM_RNG_H

#include <cstdint>

// Layout: state[0 .. 30] is the generator's table of 31 words; front and rear are the two
// taps (front starts 3 ahead of rear), each advancing by one word per draw, modulo 31.
enum { RNG_DEGREE = 31, RNG_SEPARATION = 3 };

struct rng {
  int32_t state[RNG_DEGREE];
  int32_t front;
  int32_t rear;
};

/* rng_seed: seeds the stream exactly as srand(seed) seeds rand() (a seed of 0 acts as 1).
 * Never fails. Cost: 310 draws. */
void rng_seed(rng* r, unsigned seed);

/* rng_next: the next value, 0 to 2147483647, the one rand() would give. Never fails. Cost:
 * O(1). */
inline int rng_next(rng* r) {
  int32_t* s = r->state;
  const uint32_t value = static_cast<uint32_t>(s[r->front]) + static_cast<uint32_t>(s[r->rear]);
  s[r->front] = static_cast<int32_t>(value);
  if (++r->front == RNG_DEGREE) r->front = 0;
  if (++r->rear == RNG_DEGREE) r->rear = 0;
  return static_cast<int>(value >> 1);
}

/* rng_valid: 1 when r could have come from rng_seed and rng_next (both taps in range and 3
 * apart), 0 otherwise; for state read back from a file. Cost: O(1). */
int rng_valid(const rng* r);

#endif
