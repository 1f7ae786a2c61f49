// SPDX-License-Identifier: MIT
#include "ga/population_step.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <vector>

#include "base/orl_alloc.h"
#include "base/orl_guard.h"
#include "base/orl_seed.h"
#include "ga/ga_test_networks.h"
#include "ga/population_sort.h"
#include "parallel/worker_pool.h"
#include "perm/tensor.h"
#include "support/test_support.h"

namespace {

std::set<const alignment*> entries(const population* p, int from, int to) {
  return std::set<const alignment*>(p->members + from, p->members + to);
}

struct member_state {
  const alignment* record;
  float score;
  std::vector<int> perm;
};

std::vector<member_state> snapshot(const population* p, int from, int to) {
  std::vector<member_state> out;
  for (int i = from; i < to; i++) {
    const alignment* a = p->members[i];
    out.push_back({a, a->score, perm_values(a->perm)});
  }
  return out;
}

struct step_fixture {
  test_networks nets{20, 45, 28, 70};

  population* make(int size, int elite, int threads, unsigned seed = 1) {
    return population_random(&nets.scoring, size, elite, nets.network1, nets.network2, threads,
                             seed);
  }
  void step(population* p, int generation) {
    population_step_roulette(p, &nets.scoring, generation);
  }
};

TEST(PopulationStepRoulette, LeavesARankedPopulationForEveryShape) {
  step_fixture f;
  struct {
    int size, elite, threads;
  } cases[] = {{16, 8, 1}, {16, 8, 4}, {16, 0, 1}, {16, 0, 3}, {7, 2, 7}, {5, 0, 9}, {30, 29, 2}};
  for (auto& c : cases) {
    population_guard p(f.make(c.size, c.elite, c.threads, 17));
    const int slots = 2 * c.size - c.elite;
    const std::set<const alignment*> all = entries(p.get(), 0, slots);
    std::vector<member_state> elite = snapshot(p.get(), 0, c.elite);
    const std::set<const alignment*> replaced = entries(p.get(), c.elite, c.size);
    for (int g = 1; g <= 3; g++) {
      f.step(p.get(), g);
      expect_ranked(p.get());
      EXPECT_EQ(entries(p.get(), 0, slots), all) << "no alignment made or released";
      if (g == 1) {
        const std::set<const alignment*> current = entries(p.get(), 0, c.size);
        for (const member_state& m : elite) {
          EXPECT_TRUE(current.count(m.record));
          EXPECT_EQ(m.record->score, m.score);
          EXPECT_EQ(test_head(m.record->perm, 28), m.perm);
        }
        EXPECT_EQ(entries(p.get(), c.size, slots), replaced);
      }
    }
  }
}

TEST(PopulationStepRoulette, EveryChildIsScoredAfresh) {
  // The child slots carry a false score marked as current; a child that kept it would rank
  // first with 99.
  step_fixture f;
  for (int threads : {1, 3}) {
    population_guard p(f.make(12, 4, threads));
    for (int s = 12; s < 20; s++) {
      p->members[s]->score = 99.0f;
      p->members[s]->scored = 1;
    }
    f.step(p.get(), 1);
    expect_ranked(p.get());
    for (int i = 0; i < 12; i++) EXPECT_NE(p->members[i]->score, 99.0f) << threads;
  }
}

TEST(PopulationStepRoulette, EliteOfAllBreedsNothingButWorkersStillSeed) {
  // N = 5 ranks by insertion (no draw), so after the step the run's stream goes on from the
  // last worker's seed, (generation + t) XOR 1.
  step_fixture f;
  orl_seed_fix(1000);
  population_guard p(f.make(5, 5, 2));
  const std::vector<member_state> before = snapshot(p.get(), 0, 5);
  f.step(p.get(), 23);
  const int next = rng_next(&p->stream);
  orl_seed_unfix();
  // Re-ranking may exchange members of equal score, nothing else.
  std::set<const alignment*> kept;
  for (int i = 0; i < 5; i++) {
    kept.insert(before[i].record);
    EXPECT_EQ(p->members[i]->score, before[i].score);
  }
  EXPECT_EQ(entries(p.get(), 0, 5), kept);
  rng worker1 = seeded_rng((23u + 1000u) ^ 1u);
  EXPECT_EQ(next, rng_next(&worker1));
}

TEST(PopulationStepRoulette, OneThreadDoesNotReseed) {
  step_fixture f;
  orl_seed_fix(1000);
  population_guard p(f.make(5, 5, 1));
  rng before = p->stream;
  f.step(p.get(), 23);
  const int next = rng_next(&p->stream);
  orl_seed_unfix();
  EXPECT_EQ(next, rng_next(&before));
}

TEST(PopulationStepRoulette, OneThreadIsReproducibleFromASeed) {
  step_fixture f;
  std::vector<std::vector<member_state>> runs;
  for (int run = 0; run < 2; run++) {
    population_guard p(f.make(40, 20, 1, 31337));
    for (int g = 1; g <= 5; g++) f.step(p.get(), g);
    runs.push_back(snapshot(p.get(), 0, 40));
  }
  for (int i = 0; i < 40; i++) {
    EXPECT_EQ(runs[0][i].score, runs[1][i].score);
    EXPECT_EQ(runs[0][i].perm, runs[1][i].perm);
  }
}

TEST(PopulationStepRoulette, SingleMemberBreedsACopyOfItself) {
  step_fixture f;
  population_guard p(f.make(1, 0, 1));
  const alignment* old = p->members[0];
  const std::vector<int> perm = test_head(old->perm, 28);
  const float score = old->score;
  f.step(p.get(), 1);
  EXPECT_NE(p->members[0], old);
  EXPECT_EQ(p->members[1], old);
  EXPECT_EQ(test_head(p->members[0]->perm, 28), perm);
  EXPECT_EQ(p->members[0]->score, score);
  EXPECT_EQ(p->members[0]->scored, 1);
}

TEST(PopulationStepRoulette, FailedCycleMapIsReportedOnceAfterTheJoin) {
  // A step allocates nothing but the visited map of each crossover space on its first use;
  // with several threads the pool was started by the first ranking, so the step's first
  // allocation is the map of whichever worker breeds first.
  step_fixture f;
  struct {
    int threads;
    long failing;
  } cases[] = {{1, 1}, {3, 1}, {8, 1}};
  for (auto& c : cases) {
    population_guard p(f.make(12, 3, c.threads));
    orl_alloc_fail_after(c.failing);
    EXPECT_EQ(abandon_message([&] { f.step(p.get(), 1); }),
              "Error allocating cycle map. Not enough memory?")
        << c.threads << " threads, allocation " << c.failing;
    orl_alloc_fail_after(0);
  }
}

TEST(PopulationStepRoulette, StepsAllocateNothingOnceEveryWorkerHasBred) {
  // A worker's visited map is made on its first crossover, and which worker breeds which
  // child is up to the schedule. So each worker's space makes its map here, by one crossover
  // on this thread, as a worker's first would; after that a step allocates nothing, whichever
  // worker takes which child.
  step_fixture f;
  for (int threads : {1, 3}) {
    population_guard p(f.make(30, 6, threads));
    const int degree = p->members[0]->perm->degree;
    orl_guard<permutation, permutation_delete> child(permutation_calloc(degree));
    for (int k = 0; k < threads; k++) {
      ASSERT_EQ(tensor_with_offset(child.get(), p->members[0]->perm, p->members[1]->perm,
                                   p->tensor_spaces[k], 0),
                0);
      ASSERT_NE(p->tensor_spaces[k]->visited, nullptr);
    }
    orl_alloc_fail_after(1);
    EXPECT_EQ(abandon_message([&] {
                for (int g = 1; g <= 3; g++) f.step(p.get(), g);
              }),
              "<not abandoned>")
        << threads << " threads";
    orl_alloc_fail_after(0);
    expect_ranked(p.get());
  }
}

TEST(PopulationStepRoulette, FailedThreadStartJoinsTheOthersAndNamesTheWorker) {
  // The pool starts on the population's first parallel use: here the first step.
  step_fixture f;
  for (int k = 1; k < 4; k++) {
    population_guard p(population_malloc(10, 2, f.nets.network1, f.nets.network2, 4));
    worker_pool_fail_after(k);
    EXPECT_EQ(abandon_message([&] { f.step(p.get(), 1); }),
              "Error creating thread " + std::to_string(k) + ". Too many threads?");
    worker_pool_fail_after(0);
    EXPECT_EQ(p->pool, nullptr);
  }
}

TEST(PopulationStepRoulette, WorkersStartOncePerPopulation) {
  // After the first ranking no thread is started again: a start that would fail is never
  // reached by later rankings and steps.
  step_fixture f;
  population_guard p(f.make(10, 2, 4));
  const worker_pool* pool = p->pool;
  ASSERT_NE(pool, nullptr);
  worker_pool_fail_after(1);
  for (int g = 1; g <= 3; g++) f.step(p.get(), g);
  worker_pool_fail_after(0);
  EXPECT_EQ(p->pool, pool);
}

TEST(PopulationSort, FailedThreadStartAndArraysAbandon) {
  step_fixture f;
  for (int k = 1; k < 3; k++) {
    population_guard p(population_malloc(9, 3, f.nets.network1, f.nets.network2, 3));
    worker_pool_fail_after(k);
    EXPECT_EQ(abandon_message([&] { population_sort(p.get(), &f.nets.scoring); }),
              "Error creating thread " + std::to_string(k) + ". Too many threads?");
    worker_pool_fail_after(0);
  }
  for (long n : {1L, 2L}) {
    population_guard p(population_malloc(9, 3, f.nets.network1, f.nets.network2, 3));
    orl_alloc_fail_after(n);
    EXPECT_EQ(abandon_message([&] { population_sort(p.get(), &f.nets.scoring); }),
              "Allocation error.");
    orl_alloc_fail_after(0);
  }
}

TEST(PopulationSort, ScoresOnlyUnscoredMembersAndLeavesChildSlots) {
  step_fixture f;
  population_guard p(f.make(10, 4, 3));
  // A scored member keeps its (deliberately false) score; the child slots stay unscored.
  p->members[3]->score = 5.0f;
  p->members[3]->scored = 1;
  const alignment* marked = p->members[3];
  population_sort(p.get(), &f.nets.scoring);
  EXPECT_EQ(p->members[0], marked);
  EXPECT_EQ(p->members[0]->score, 5.0f);
  for (int s = 10; s < 16; s++) EXPECT_EQ(p->members[s]->scored, 0);
}

}  // namespace
