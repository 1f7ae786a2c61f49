// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "base/orl_alloc.h"
#include "base/orl_guard.h"
#include "perm/cycle_representation.h"
#include "perm/permutation.h"
#include "perm/tensor.h"
#include "perm/tensor_aux_space.h"
#include "perm_fixture.h"
#include "support/test_support.h"

namespace {

using space_guard = orl_guard<tensor_aux_space, tensor_aux_space_delete>;

// The value at position i is i + by, wrapped round at n, so rotation(5, 1) is 1 2 3 4 0 and
// rotation(n, 0) is the identity. For n = 0 the loop never runs, so nothing is divided by zero.
std::vector<int> rotation(int n, int by) {
  std::vector<int> v(n);
  for (int i = 0; i < n; i++) v[i] = (i + by) % n;
  return v;
}

// The value rand() gives first after srand(seed).
int first_draw(unsigned seed) {
  // This restarts the process-wide rand() sequence, so a test that goes on drawing with rand()
  // afterwards has to seed it again.
  srand(seed);
  return rand();
}

// Crossover with the generator seeded, so that its single draw is first_draw(seed).
std::vector<int> crossover(const std::vector<int>& parent1, const std::vector<int>& parent2,
                           unsigned seed) {
  const int n = static_cast<int>(parent1.size());
  perm_guard a(make_perm(parent1));
  perm_guard b(make_perm(parent2));
  perm_guard child(permutation_calloc(n));
  space_guard space(tensor_aux_space_malloc(n));
  // The comparison with first_draw(seed) holds only because a seeded stream gives the same numbers
  // as rand() after srand() with that seed. The stream is local, so a crossover leaves the
  // sequence of rand() alone.
  rng stream = seeded_rng(seed);
  EXPECT_EQ(tensor(child.get(), a.get(), b.get(), space.get(), &stream), 0);
  return values(child.get());
}

// Checks the child against what it must inherit at every position, cycle by cycle of
// Q = parent2 after parent1^-1, for the offset r: the fixed values z(s+1) .. z(s+A) keep
// parent 1, z(s+A+1) .. z(s+k) take parent 2, and z(s) takes parent 2 when A = 0, parent 1
// when B = 0 and z(s+A+1) otherwise. The cycles are visited by decreasing smallest number,
// so that g alternates 1, 0, 1, ... over the even-length ones.
void expect_inheritance(const std::vector<int>& p1, const std::vector<int>& p2,
                        const std::vector<int>& child, int r) {
  const int n = static_cast<int>(p1.size());
  std::vector<int> q(n), where(n);
  // Q sends the value parent 1 has at a position to the value parent 2 has there, and where is the
  // inverse of parent 1. A cycle of Q lists values, so where is needed to get back to the
  // positions in the child.
  for (int i = 0; i < n; i++) q[p1[i]] = p2[i], where[p1[i]] = i;
  int flip = 0;
  for (int m = n - 1; m >= 0; m--) {
    std::vector<int> z{m};
    for (int x = q[m]; x != m; x = q[x]) z.push_back(x);
    // Each cycle is met once from every one of its members; only the visit from its smallest one
    // counts. That makes z(0) the smallest number, handles each cycle once, and toggles flip in
    // the order of decreasing smallest numbers.
    if (*std::min_element(z.begin(), z.end()) != m) continue;
    const int len = static_cast<int>(z.size());
    const int k = len - 1;
    if (k == 0) {
      EXPECT_EQ(child[where[m]], p1[where[m]]);
      continue;
    }
    // The offset must not be negative, or s and the indices made from it would fall below 0. For
    // the cycle 0 1 2 3 4 and r = 7, s is 2.
    const int s = r % len;
    // An odd k cannot be halved evenly, so the spare value goes to parent 1 and parent 2 in turn,
    // parent 1 first. With k = 1 this decides the whole cycle: A = 1, B = 0 the first time, A = 0,
    // B = 1 the next.
    if (k % 2 == 1) flip = 1 - flip;
    const int a = k / 2 + (k % 2 == 1 ? flip : 0);
    const int b = k - a;
    int from1 = 0, from2 = 0, mixed = 0;
    for (int j = 0; j <= k; j++) {
      const int x = where[z[(s + j) % len]];
      if (j == 0 && a > 0 && b > 0) {
        // Parent 1 has z(s) here and parent 2 has z(s+1), so z(s+A+1) comes from neither. It is
        // the one value the other positions leave unused. For the cycle 0 1 2 3 4 with s = 2 and A
        // = B = 2, the position of value 2 gets z(5 mod 5) = 0.
        EXPECT_EQ(child[x], z[(s + a + 1) % len]) << "z(s) of the cycle of " << m;
      } else if ((j >= 1 && j <= a) || (j == 0 && b == 0)) {
        EXPECT_EQ(child[x], p1[x]) << "position " << x;
      } else {
        EXPECT_EQ(child[x], p2[x]) << "position " << x;
      }
      from1 += child[x] == p1[x];
      from2 += child[x] == p2[x];
      mixed += child[x] != p1[x] && child[x] != p2[x];
    }
    // When B = 0 the position of z(s) keeps parent 1 as well, which adds one to A; A = 0 does the
    // same for parent 2. The parents differ at every position of a cycle longer than one, so no
    // position is counted for both.
    EXPECT_EQ(from1, a + (b == 0));
    EXPECT_EQ(from2, b + (a == 0));
    EXPECT_EQ(mixed, a > 0 && b > 0 ? 1 : 0);
  }
}

void expect_permutation(const std::vector<int>& v) {
  // Sorting a copy must give 0 .. n-1, which rules out repeated, missing and out-of-range values
  // at once. A failed assertion ends only this helper, not the test that called it.
  std::vector<int> sorted = v;
  std::sort(sorted.begin(), sorted.end());
  for (int i = 0; i < static_cast<int>(v.size()); i++) ASSERT_EQ(sorted[i], i);
}

TEST(TensorAuxSpace, HoldsThreeIdentitiesOfItsDegree) {
  space_guard space(tensor_aux_space_malloc(4));
  EXPECT_EQ(values(space->quotient), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(std::vector<int>(space->cycles->elements, space->cycles->elements + 4),
            (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(values(space->half), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(space->cycles->degree, 4);
  // The visited map is not part of the fresh space: the first crossover makes it.
  EXPECT_EQ(space->visited, nullptr);
  EXPECT_EQ(space->failed, 0);
  tensor_aux_space_delete(nullptr);
}

// Allocations in order: space, quotient record and array, cycles record and array, half
// record and array. Whatever was made before the failure is released (checked by ASan).
TEST(TensorAuxSpace, EveryAllocationFailureHasItsMessage) {
  const std::string alignment = "Error allocating alignment. Not enough memory?";
  const std::string cycle_data = "Error allocating cycle data. Not enough memory?";
  const std::vector<std::string> messages = {"Error allocating auxiliary space. Not enough memory?",
                                             alignment,
                                             alignment,
                                             cycle_data,
                                             cycle_data,
                                             alignment,
                                             alignment,
                                             "<not abandoned>"};
  // Seven allocations can fail; the eighth round asks for a failure that is never reached, and so
  // proves that there is no further allocation. Only in that round does made point to a space to
  // release; in the others it is still null.
  for (size_t k = 0; k < messages.size(); k++) {
    tensor_aux_space* made = nullptr;
    orl_alloc_fail_after(static_cast<long>(k + 1));
    EXPECT_EQ(abandon_message([&] { made = tensor_aux_space_malloc(6); }), messages[k]) << k + 1;
    // Disarmed at once, since a failure still pending would hit whatever allocates next.
    orl_alloc_fail_after(0);
    tensor_aux_space_delete(made);
  }
}

TEST(HalfCycle, WorkedExampleWithBothOffsets) {
  perm_guard q(make_perm({1, 2, 3, 4, 0}));
  cycles_guard cycles(cycle_representation_calloc(5));
  cycle_decomposition(cycles.get(), q.get());
  perm_guard half(permutation_calloc(5));
  // The single cycle is 0 1 2 3 4, so 7 mod 5 gives s = 2: values 3 and 4 stay, 0 and 1 move on to
  // 1 and 2, and 2 goes to 0. Offset 5 gives s = 0: 1 and 2 stay, 3 and 4 move on, and 0 goes to
  // 3.
  EXPECT_EQ(half_cycle(half.get(), cycles.get(), 7), 0);
  EXPECT_EQ(values(half.get()), (std::vector<int>{1, 2, 0, 3, 4}));
  EXPECT_EQ(half_cycle(half.get(), cycles.get(), 5), 0);
  EXPECT_EQ(values(half.get()), (std::vector<int>{3, 1, 2, 4, 0}));
}

TEST(HalfCycle, FollowsTheInheritanceTableForAnyOffset) {
  srand(21);
  for (int round = 0; round < 300; round++) {
    const int n = 1 + rand() % 40;
    const std::vector<int> qv = random_perm(n);
    perm_guard q(make_perm(qv));
    cycles_guard cycles(cycle_representation_calloc(n));
    cycle_decomposition(cycles.get(), q.get());
    perm_guard half(permutation_calloc(n));
    // Every third round takes an offset close to INT_MAX, where adding to it before reducing it by
    // the cycle length would overflow.
    const int r = round % 3 == 0 ? INT_MAX - round : rand();
    ASSERT_EQ(half_cycle(half.get(), cycles.get(), r), 0);
    expect_permutation(values(half.get()));
    // With the identity as parent 1, Q is parent 2 itself and the half cycle is the child, so the
    // same table checks it directly.
    expect_inheritance(rotation(n, 0), qv, values(half.get()), r);
  }
}

TEST(HalfCycle, OutOfAnotherDegreeIsRefused) {
  cycles_guard cycles(cycle_representation_calloc(4));
  perm_guard out(make_perm({2, 0, 1}));
  stdout_capture capture(2);
  // The degrees are compared before anything is written: out has 3 elements against 4 in the
  // cycles, and it must come back unchanged.
  EXPECT_EQ(half_cycle(out.get(), cycles.get(), 3), 1);
  EXPECT_EQ(capture.stop(), "Mismatch in degree\n");
  EXPECT_EQ(values(out.get()), (std::vector<int>{2, 0, 1}));
}

TEST(Tensor, WorkedExampleWithTheDrawnOffset) {
  const std::vector<int> parent1 = {0, 1, 2, 3, 4};
  const std::vector<int> parent2 = {1, 2, 3, 4, 0};
  bool seen_s2 = false, seen_s0 = false;
  // The seeds are searched for one draw with s = 2 and one with s = 0, so the test does not depend
  // on the numbers a particular rand() gives.
  for (unsigned seed = 1; seed < 200 && !(seen_s2 && seen_s0); seed++) {
    const int s = first_draw(seed) % 5;
    if (s == 2 && !seen_s2) {
      EXPECT_EQ(crossover(parent1, parent2, seed), (std::vector<int>{1, 2, 0, 3, 4}));
      seen_s2 = true;
    } else if (s == 0 && !seen_s0) {
      EXPECT_EQ(crossover(parent1, parent2, seed), (std::vector<int>{3, 1, 2, 4, 0}));
      seen_s0 = true;
    }
  }
  // Without this the test would pass without having compared anything if no seed gave the wanted
  // offsets.
  EXPECT_TRUE(seen_s2 && seen_s0);
}

TEST(Tensor, ExchangesAndIdenticalParentsWhateverTheDraw) {
  srand(8);
  const std::vector<int> p = random_perm(9);
  std::vector<int> swapped = p;
  std::swap(swapped[2], swapped[6]);
  for (unsigned seed = 1; seed <= 12; seed++) {
    EXPECT_EQ(crossover(p, p, seed), p);
    // The only even-length cycle takes g = 1: parent 1 throughout.
    EXPECT_EQ(crossover(p, swapped, seed), p);
    // The cycles of Q are (0 1) and (2 3). The one with the larger smallest number, (2 3), comes
    // first and keeps parent 1; (0 1) then takes parent 2. In a cycle of two both positions follow
    // the same parent, so the offset makes no difference.
    EXPECT_EQ(crossover({0, 1, 2, 3}, {1, 0, 3, 2}, seed), (std::vector<int>{1, 0, 2, 3}));
    // Values 5 and 7 exchanged (first cycle, parent 1), values 1 and 4 (second, parent 2).
    EXPECT_EQ(crossover({5, 1, 7, 0, 4, 2, 3, 6}, {7, 4, 5, 0, 1, 2, 3, 6}, seed),
              (std::vector<int>{5, 4, 7, 0, 1, 2, 3, 6}));
  }
}

TEST(Tensor, ChildrenOfRandomParentsFollowTheInheritanceTable) {
  for (unsigned round = 0; round < 400; round++) {
    srand(1000 + round);
    // Degree 0 is among the sizes drawn, so empty parents are covered too.
    const int n = rand() % 50;
    const std::vector<int> p1 = random_perm(n);
    std::vector<int> p2 = p1;
    if (round % 2 == 0) {
      p2 = random_perm(n);
    } else {
      // Close relatives, so that many positions agree.
      for (int t = 0; t < 3 && n > 1; t++) std::swap(p2[rand() % n], p2[rand() % n]);
    }
    const unsigned seed = 7000 + round;
    const std::vector<int> child = crossover(p1, p2, seed);
    expect_permutation(child);
    for (int i = 0; i < n; i++) {
      // A position where the parents agree is a fixed point of Q, and the child has to keep the
      // common value.
      if (p1[i] == p2[i]) {
        EXPECT_EQ(child[i], p1[i]);
      }
    }
    expect_inheritance(p1, p2, child, first_draw(seed));
  }
}

TEST(Tensor, DrawsOneNumberPerCrossoverAtEveryDegree) {
  // Degrees 0 and 1 leave the offset nothing to choose, yet they must use up a number too, so that
  // the stream advances the same way at any degree.
  for (int n : {0, 1, 6}) {
    perm_guard a(make_perm(rotation(n, 1)));
    perm_guard b(make_perm(rotation(n, 2)));
    perm_guard child(permutation_calloc(n));
    space_guard space(tensor_aux_space_malloc(n));
    srand(4);
    std::vector<int> draws(3);
    for (int& d : draws) d = rand();
    rng stream = seeded_rng(4);
    stdout_capture capture(2);
    EXPECT_EQ(tensor(child.get(), a.get(), b.get(), space.get(), &stream), 0);
    EXPECT_EQ(tensor(child.get(), a.get(), b.get(), space.get(), &stream), 0);
    EXPECT_EQ(capture.stop(), "");
    // The two crossovers took draws[0] and draws[1], so the stream must now stand at the third
    // number.
    EXPECT_EQ(rng_next(&stream), draws[2]) << n;
    expect_permutation(values(child.get()));
  }
}

TEST(Tensor, DegreeMismatchesSkipTheirStepsAndKeepTheDraw) {
  struct mismatch {
    int space, parent1, parent2, child;
    std::string lines;
    bool child_is_parent1;  // else unchanged
  };
  const std::string line = "Mismatch in degree\n";
  const std::vector<mismatch> cases = {
      {4, 4, 4, 5, line, false},
      {4, 4, 5, 4, line, true},  // Q keeps the identity of a fresh space
      {4, 5, 5, 5, line + line, false},
      {5, 4, 4, 4, line + line, false},
  };
  for (const mismatch& c : cases) {
    space_guard space(tensor_aux_space_malloc(c.space));
    // The three rotations differ, so a child that was overwritten cannot pass for an untouched
    // one: at degree 4, parent 1 is 3 0 1 2 and the child starts as 2 3 0 1.
    perm_guard a(make_perm(rotation(c.parent1, c.parent1 - 1)));
    perm_guard b(make_perm(rotation(c.parent2, 1)));
    perm_guard child(make_perm(rotation(c.child, 2)));
    const std::vector<int> before = values(child.get());
    srand(2);
    rand();
    const int second = rand();
    rng stream = seeded_rng(2);
    stdout_capture capture(2);
    // A mismatch is reported in the output only; the return value is still 0. Each refused step
    // prints one line: a space of another degree than the parents and child spoils both the
    // quotient and the final product, hence two lines.
    EXPECT_EQ(tensor(child.get(), a.get(), b.get(), space.get(), &stream), 0);
    EXPECT_EQ(capture.stop(), c.lines);
    EXPECT_EQ(values(child.get()), c.child_is_parent1 ? values(a.get()) : before);
    EXPECT_EQ(rng_next(&stream), second);
  }
}

TEST(Tensor, UnallocatableCycleMapIsReportedToTheCaller) {
  space_guard space(tensor_aux_space_malloc(4));
  perm_guard a(make_perm({0, 1, 2, 3}));
  perm_guard b(make_perm({1, 0, 3, 2}));
  perm_guard child(make_perm({3, 2, 1, 0}));
  const int first = first_draw(6);
  rng stream = seeded_rng(6);
  // Armed only after the space, the permutations and the stream exist, so the failure falls on the
  // first allocation of the crossover itself.
  orl_alloc_fail_after(1);
  EXPECT_EQ(tensor(child.get(), a.get(), b.get(), space.get(), &stream), ORL_NO_CYCLE_MAP);
  orl_alloc_fail_after(0);
  EXPECT_EQ(space->failed, 1);
  EXPECT_EQ(values(child.get()), (std::vector<int>{3, 2, 1, 0}));
  EXPECT_EQ(rng_next(&stream), first);  // nothing drawn
  // The same space works again after a failure. The check above has taken the first number, but
  // the result for two exchanges is the same for any draw.
  EXPECT_EQ(tensor(child.get(), a.get(), b.get(), space.get(), &stream), 0);
  EXPECT_EQ(values(child.get()), (std::vector<int>{1, 0, 2, 3}));
}

TEST(Tensor, EveryScratchAllocationFailureIsReportedAndRetried) {
  // The visited map and the 16-bit quotient are made on first use; either failing marks the
  // space failed, and a later crossover makes what is missing.
  for (long failing : {1L, 2L}) {
    space_guard space(tensor_aux_space_malloc(4));
    perm_guard a(make_perm({0, 1, 2, 3}));
    perm_guard b(make_perm({1, 0, 3, 2}));
    perm_guard child(make_perm({3, 2, 1, 0}));
    orl_alloc_fail_after(failing);
    // The offset is passed in directly, so no stream is involved. A failure in either allocation
    // must leave the child as it was.
    EXPECT_EQ(tensor_with_offset(child.get(), a.get(), b.get(), space.get(), 0), ORL_NO_CYCLE_MAP);
    orl_alloc_fail_after(0);
    EXPECT_EQ(space->failed, 1);
    EXPECT_EQ(values(child.get()), (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(tensor_with_offset(child.get(), a.get(), b.get(), space.get(), 0), 0);
    EXPECT_EQ(values(child.get()), (std::vector<int>{1, 0, 2, 3}));
  }
}

TEST(Tensor, AllocatesNothingOnceTheMapExists) {
  space_guard space(tensor_aux_space_malloc(4));
  perm_guard a(make_perm({0, 1, 2, 3}));
  perm_guard b(make_perm({1, 0, 3, 2}));
  perm_guard child(permutation_calloc(4));
  rng stream = seeded_rng(1);
  ASSERT_EQ(tensor(child.get(), a.get(), b.get(), space.get(), &stream), 0);
  // The first crossover has made the scratch memory; from here a single allocation by the second
  // one would meet this failure.
  orl_alloc_fail_after(1);
  EXPECT_EQ(tensor(child.get(), a.get(), b.get(), space.get(), &stream), 0);
  // The pending failure was not used up by the crossover.
  void* next = orl_malloc(8);
  // Disarmed before the checks. A null next shows that the failure was still pending after the
  // crossover.
  orl_alloc_fail_after(0);
  EXPECT_EQ(next, nullptr);
  orl_free(next);
  EXPECT_EQ(space->failed, 0);
  EXPECT_EQ(values(child.get()), (std::vector<int>{1, 0, 2, 3}));
}

TEST(Tensor, WorkersWithTheirOwnSpacesShareTheParents) {
  srand(31);
  const int n = 300;
  perm_guard a(make_perm(random_perm(n)));
  perm_guard b(make_perm(random_perm(n)));
  std::vector<std::vector<int>> children(4);
  std::vector<std::thread> workers;
  for (int k = 0; k < 4; k++) {
    // The index k is captured by value because the loop changes it while the threads run. Each
    // worker has its own space, child and stream and writes only its own element of children, so
    // the parents are all they share, and those are only read.
    workers.emplace_back([&, k] {
      space_guard space(tensor_aux_space_malloc(n));
      perm_guard child(permutation_calloc(n));
      rng stream = seeded_rng(static_cast<unsigned>(k));
      for (int round = 0; round < 50; round++)
        tensor(child.get(), a.get(), b.get(), space.get(), &stream);
      children[k] = values(child.get());
    });
  }
  // The children are looked at only after every worker has been joined.
  for (std::thread& w : workers) w.join();
  for (const std::vector<int>& child : children) expect_permutation(child);
}

}  // namespace

namespace {

// The crossover taken step by step through the public operations: Q = parent2 o parent1^-1,
// its canonical cycles, the half cycle with offset r, then H o parent1.
std::vector<int> stepwise_crossover(const std::vector<int>& p1, const std::vector<int>& p2, int r) {
  const int n = static_cast<int>(p1.size());
  std::vector<int> q(n);
  // This builds each intermediate result in a record of its own, without a tensor_aux_space, and
  // so gives tensor_with_offset an independent result to match.
  for (int i = 0; i < n; i++) q[p1[i]] = p2[i];
  perm_guard quotient(make_perm(q));
  orl_guard<cycle_representation, cycle_representation_delete> cycles(
      cycle_representation_calloc(n));
  cycle_decomposition(cycles.get(), quotient.get());
  perm_guard half(permutation_calloc(n));
  half_cycle(half.get(), cycles.get(), r);
  std::vector<int> child(n);
  for (int i = 0; i < n; i++) child[i] = half->elements[p1[i]];
  return child;
}

TEST(Tensor, EqualsTheStepwiseCrossoverForEveryShapeAndOffset) {
  // Random parents, close relatives (many fixed points and short cycles), one long cycle;
  // offsets 0, small, at and past the cycle lengths, and large draws.
  srand(31);
  // 70 000 is beyond the degrees whose quotient fits 16 bits.
  for (int n : {0, 1, 2, 3, 7, 16, 61, 1000, 65535, 70000}) {
    for (int shape = 0; shape < 3; shape++) {
      const std::vector<int> p1 = random_perm(n);
      std::vector<int> p2 = shape == 0 ? random_perm(n) : p1;
      if (shape == 1) {
        for (int t = 0; t < n / 4 && n > 1; t++) std::swap(p2[rand() % n], p2[rand() % n]);
      } else if (shape == 2 && n > 0) {
        // Q then sends each value of parent 1 to the next one along, which makes a single cycle of
        // length n.
        for (int i = 0; i < n; i++) p2[i] = p1[(i + 1) % n];
      }
      // One space serves all nine offsets, so anything a crossover leaves behind in it would show
      // up in the next comparison.
      space_guard space(tensor_aux_space_malloc(n));
      perm_guard a(make_perm(p1));
      perm_guard b(make_perm(p2));
      perm_guard child(permutation_calloc(n));
      for (int r : {0, 1, 2, 5, n, n + 1, 12345, INT_MAX, rand()}) {
        ASSERT_EQ(tensor_with_offset(child.get(), a.get(), b.get(), space.get(), r), 0);
        EXPECT_EQ(values(child.get()), stepwise_crossover(p1, p2, r))
            << "n " << n << " shape " << shape << " r " << r;
      }
    }
  }
}

}  // namespace
