// SPDX-License-Identifier: MIT
#include "random/rng.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The record gives the C library's sequence for seeds across the whole unsigned range.
TEST(Rng, DrawsWhatRandDrawsForTheSameSeed) {
  const unsigned seeds[] = {0u,          1u,          2u,          7u,
                            12345u,      127773u,     2147483646u, 2147483647u,
                            2147483648u, 2863311530u, 4294967294u, 4294967295u};
  for (unsigned seed : seeds) {
    rng r;
    rng_seed(&r, seed);
    srand(seed);
    for (int i = 0; i < 2000; i++)
      ASSERT_EQ(rng_next(&r), rand()) << "seed " << seed << " draw " << i;
  }
  for (unsigned seed = 3; seed < 4000000000u; seed += 40000017u) {
    rng r;
    rng_seed(&r, seed);
    srand(seed);
    for (int i = 0; i < 100; i++) ASSERT_EQ(rng_next(&r), rand()) << "seed " << seed;
  }
}

// Seed 0 behaves as seed 1, as it does for srand.
TEST(Rng, SeedZeroIsSeedOne) {
  rng zero;
  rng one;
  rng_seed(&zero, 0);
  rng_seed(&one, 1);
  for (int i = 0; i < 50; i++) EXPECT_EQ(rng_next(&zero), rng_next(&one));
}

// Two streams are independent, and a copy continues exactly where its original stands.
TEST(Rng, StreamsAreIndependentValuesThatCopy) {
  rng a;
  rng b;
  rng_seed(&a, 42);
  rng_seed(&b, 42);
  for (int i = 0; i < 17; i++) rng_next(&a);
  rng copy = a;
  for (int i = 0; i < 17; i++) rng_next(&b);
  for (int i = 0; i < 100; i++) {
    const int next = rng_next(&a);
    EXPECT_EQ(rng_next(&copy), next);
    EXPECT_EQ(rng_next(&b), next);
  }
}

TEST(Rng, ValidStatesAreThoseTheGeneratorReaches) {
  rng r;
  rng_seed(&r, 9);
  for (int i = 0; i < 40; i++) {
    EXPECT_EQ(rng_valid(&r), 1);
    rng_next(&r);
  }
  struct {
    int front, rear;
  } bad[] = {{0, 0}, {4, 0}, {31, 28}, {-1, 27}, {2, 31}};
  for (const auto& b : bad) {
    rng broken = r;
    broken.front = b.front;
    broken.rear = b.rear;
    EXPECT_EQ(rng_valid(&broken), 0) << b.front << " " << b.rear;
  }
  rng wrapped = r;
  wrapped.front = 1;
  wrapped.rear = 29;
  EXPECT_EQ(rng_valid(&wrapped), 1);
}

}  // namespace
