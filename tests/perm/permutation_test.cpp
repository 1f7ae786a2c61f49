// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/orl_alloc.h"
#include "base/orl_guard.h"
#include "perm/cycle_representation.h"
#include "perm/permutation.h"
#include "perm_fixture.h"
#include "support/test_support.h"

namespace {

// The canonical order built the slow way: every cycle from its smallest number, the cycles
// by decreasing smallest number.
std::vector<int> canonical_cycles(const std::vector<int>& p) {
  const int n = static_cast<int>(p.size());
  std::vector<int> out;
  // Counting m down from n-1 appends the cycles by decreasing smallest number. For p = {1, 0, 3,
  // 4, 2}, the walks from 4 and 3 meet 2 and are dropped, 2 gives 2 3 4, the walk from 1 meets 0
  // and is dropped, and 0 gives 0 1, so the result is 2 3 4 0 1.
  for (int m = n - 1; m >= 0; m--) {
    std::vector<int> cycle{m};
    bool smallest = true;
    // The walk comes back to m because p is a permutation; with a repeated value it could circle
    // without end.
    for (int x = p[m]; x != m; x = p[x]) {
      if (x < m) smallest = false;
      cycle.push_back(x);
    }
    if (smallest) out.insert(out.end(), cycle.begin(), cycle.end());
  }
  return out;
}

TEST(Permutation, CallocHoldsTheIdentity) {
  for (int n : {0, 1, 5}) {
    perm_guard p(permutation_calloc(n));
    EXPECT_EQ(p->degree, n);
    for (int i = 0; i < n; i++) EXPECT_EQ(evaluate(p.get(), i), i);
  }
  permutation_delete(nullptr);
  cycle_representation_delete(nullptr);
}

TEST(Permutation, AllocationFailuresAbandonWithTheirMessages) {
  const std::string alignment = "Error allocating alignment. Not enough memory?";
  const std::string cycle_data = "Error allocating cycle data. Not enough memory?";
  // Each constructor makes a record and then its array, and a failure of either must give the same
  // message. The countdown is set anew before each call because k counts allocations from that
  // moment.
  for (long k : {1L, 2L}) {
    orl_alloc_fail_after(k);
    EXPECT_EQ(abandon_message([] { permutation_calloc(4); }), alignment) << k;
    orl_alloc_fail_after(k);
    EXPECT_EQ(abandon_message([] { cycle_representation_calloc(4); }), cycle_data) << k;
  }
  // With the countdown cleared, the two messages below come from the negative degree itself.
  orl_alloc_fail_after(0);
  EXPECT_EQ(abandon_message([] { permutation_calloc(-1); }), alignment);
  EXPECT_EQ(abandon_message([] { cycle_representation_calloc(-1); }), cycle_data);
}

TEST(Permutation, InverseMapsEachElementBack) {
  // The input sends 0 to 2, 1 to 0 and 2 to 1, so the inverse holds 0 at index 2, 1 at index 0 and
  // 2 at index 1.
  perm_guard in(make_perm({2, 0, 1}));
  perm_guard out(permutation_calloc(3));
  EXPECT_EQ(inverse(out.get(), in.get()), 0);
  EXPECT_EQ(values(out.get()), (std::vector<int>{1, 2, 0}));
  srand(3);
  perm_guard big(make_perm(random_perm(200)));
  perm_guard back(permutation_calloc(200));
  inverse(back.get(), big.get());
  for (int i = 0; i < 200; i++) EXPECT_EQ(back->elements[big->elements[i]], i);
}

TEST(Permutation, InverseOfAnotherDegreeIsRefused) {
  perm_guard in(permutation_calloc(3));
  // The reversed order differs from what inverting the identity would write, so even a partial
  // write before the refusal would show.
  perm_guard out(make_perm({3, 2, 1, 0}));
  stdout_capture capture(2);
  EXPECT_EQ(inverse(out.get(), in.get()), 1);
  EXPECT_EQ(capture.stop(), "Mismatch in degree\n");
  EXPECT_EQ(values(out.get()), (std::vector<int>{3, 2, 1, 0}));
}

// The shuffle replayed from the generator's sequence: draw, j = r mod (i+1), exchange.
TEST(Permutation, ShufflesFollowTheGeneratorAndDrawDegreeMinusOne) {
  for (void (*shuffle)(permutation*, rng*) : {knuth_shuffle, permutation_randomize}) {
    for (int n : {0, 1, 2, 5, 9}) {
      const unsigned seed = 100u + static_cast<unsigned>(n);
      srand(seed);
      // Degree 9 uses eight draws and the check after the shuffle reads a ninth, so twelve are
      // enough; a larger degree in the list needs a longer vector.
      std::vector<int> draws(12);
      for (int& d : draws) d = rand();
      // A rotation, not the identity: the shuffle permutes what it is given.
      std::vector<int> start(n);
      for (int i = 0; i < n; i++) start[i] = (i + 1) % n;
      std::vector<int> expected = start;
      // For n = 5 the moduli are 5, 4, 3 and 2 over draws 0 to 3. Index 0 has no partner left and
      // takes no draw.
      for (int i = n - 1, d = 0; i >= 1; i--, d++) {
        std::swap(expected[i], expected[draws[d] % (i + 1)]);
      }
      perm_guard p(make_perm(start));
      rng stream = seeded_rng(seed);
      shuffle(p.get(), &stream);
      EXPECT_EQ(values(p.get()), expected) << n;
      // The stream's next number must be draw n-1, which proves that exactly n-1 were taken. The
      // max keeps the index at 0 for degree 0, where nothing is drawn either.
      EXPECT_EQ(rng_next(&stream), draws[std::max(n - 1, 0)]) << n;
    }
  }
}

TEST(Permutation, DegreeTwoShuffleExchangesExactlyOnEvenDraws) {
  int exchanged = 0;
  for (unsigned seed = 1; seed <= 40; seed++) {
    srand(seed);
    const int r = rand();
    perm_guard p(permutation_calloc(2));
    rng stream = seeded_rng(seed);
    knuth_shuffle(p.get(), &stream);
    const bool swapped = p->elements[0] == 1;
    // The single step has i = 1 and j = r mod 2: j = 0 exchanges the two elements, j = 1 exchanges
    // element 1 with itself.
    EXPECT_EQ(swapped, r % 2 == 0) << seed;
    exchanged += swapped;
  }
  // Both outcomes must turn up among the seeds, or the loop would have tested one parity alone.
  EXPECT_GT(exchanged, 0);
  EXPECT_LT(exchanged, 40);
}

TEST(Permutation, ShuffleKeepsEveryValueOnce) {
  rng stream = seeded_rng(11);
  perm_guard p(permutation_calloc(1000));
  perm_guard identity(permutation_calloc(1000));
  for (int round = 0; round < 3; round++) {
    permutation_randomize(p.get(), &stream);
    EXPECT_NE(values(p.get()), values(identity.get()));
    std::vector<int> sorted = values(p.get());
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(sorted, values(identity.get()));
  }
}

TEST(CycleDecomposition, WritesCyclesInCanonicalOrder) {
  struct example {
    std::vector<int> perm;
    std::vector<int> cycles;
  };
  // No separators are needed between cycles: a number smaller than all before it starts a new one.
  // In 5 3 4 0 2 1 these are 5, 3 and 0. Fixed points count as cycles of length one, which is why
  // the identity comes out reversed.
  const std::vector<example> examples = {
      {{}, {}},
      {{0}, {0}},
      {{0, 1, 2}, {2, 1, 0}},
      {{0, 1, 2, 3}, {3, 2, 1, 0}},
      {{1, 2, 3, 0}, {0, 1, 2, 3}},
      {{1, 0, 3, 4, 2}, {2, 3, 4, 0, 1}},
      {{2, 0, 1, 4, 3, 5}, {5, 3, 4, 0, 2, 1}},
  };
  for (const example& e : examples) {
    perm_guard p(make_perm(e.perm));
    const int n = p->degree;
    cycles_guard c(cycle_representation_calloc(n));
    EXPECT_EQ(cycle_decomposition(c.get(), p.get()), 0);
    EXPECT_EQ(values(c.get()), e.cycles);
    // The caller's map may hold anything beforehand.
    std::vector<int> visited(n + 1, 7);
    cycles_guard d(cycle_representation_calloc(n));
    EXPECT_EQ(cycle_decomposition_into(d.get(), p.get(), visited.data()), 0);
    EXPECT_EQ(values(d.get()), e.cycles);
  }
}

TEST(CycleDecomposition, MatchesTheCanonicalOrderOnRandomPermutations) {
  srand(5);
  for (int round = 0; round < 200; round++) {
    const int n = rand() % 60;
    const std::vector<int> v = random_perm(n);
    perm_guard p(make_perm(v));
    cycles_guard c(cycle_representation_calloc(n));
    cycle_decomposition(c.get(), p.get());
    ASSERT_EQ(values(c.get()), canonical_cycles(v)) << round;
  }
}

TEST(CycleDecomposition, AnotherDegreeIsRefusedAndLeavesTheCyclesAlone) {
  perm_guard p(permutation_calloc(4));
  // The fresh record holds 0 1 2, whereas decomposing an identity gives descending numbers, so a
  // refused call that wrote anything would be noticed.
  cycles_guard c(cycle_representation_calloc(3));
  std::vector<int> visited(4, 0);
  stdout_capture capture(2);
  EXPECT_EQ(cycle_decomposition(c.get(), p.get()), 1);
  EXPECT_EQ(cycle_decomposition_into(c.get(), p.get(), visited.data()), 1);
  EXPECT_EQ(capture.stop(), "Mismatch in degree\nMismatch in degree\n");
  EXPECT_EQ(values(c.get()), (std::vector<int>{0, 1, 2}));
}

TEST(CycleDecomposition, UnallocatableMapAbandonsTheRun) {
  perm_guard p(make_perm({1, 0, 2}));
  cycles_guard c(cycle_representation_calloc(3));
  // Armed after the guards are built, so the allocation that fails is the map cycle_decomposition
  // makes for itself. A completed decomposition of {1, 0, 2} would read 2 0 1, so finding 0 1 2
  // afterwards shows that the record was not touched.
  orl_alloc_fail_after(1);
  EXPECT_EQ(abandon_message([&] { cycle_decomposition(c.get(), p.get()); }),
            "Error allocating cycle map. Not enough memory?");
  orl_alloc_fail_after(0);
  EXPECT_EQ(values(c.get()), (std::vector<int>{0, 1, 2}));
}

}  // namespace
