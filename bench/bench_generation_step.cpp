// SPDX-License-Identifier: MIT
// One generation step as a run makes it (carrier with edge lookups from carrier_create) on the
// 1 000 / 8 000 against 1 100 / 10 000 pair, N = 2 000 and 15 000 members (the default), E =
// N / 2, at T = 1, 2, 4, 8 and every core; and the parts of a step measured alone on the same
// pair with N = 2 000, so that the share of everything but crossover and scoring can be read
// off one benchmark run:
//   step = children x (crossover + scoring + parent pair) / T + ranking + wheel
//          + 2 x handing a job to the worker pool.
#include <benchmark/benchmark.h>

#include <vector>

#include "align/alignment_compute.h"
#include "bench_networks.h"
#include "ga/population.h"
#include "ga/population_sort.h"
#include "ga/population_step.h"
#include "parallel/processors.h"
#include "parallel/worker_pool.h"

namespace {

using population_guard = orl_guard<population, population_delete>;

const int STEP_N = 2000;
const int STEP_E = 1000;

struct step_case {
  bench_pair networks{1000, 8000};
  bench_carrier_guard scoring{bench_scoring(networks)};
  population_guard p;
  explicit step_case(int threads, int size = STEP_N) {
    p.reset(population_random(scoring.get(), size, size / 2, networks.network1.get(),
                              networks.network2.get(), threads, 1));
  }
};

void BM_GenerationStep(benchmark::State& state) {
  step_case c(static_cast<int>(state.range(1)), static_cast<int>(state.range(0)));
  int generation = 0;
  for (auto _ : state) population_step_roulette(c.p.get(), c.scoring.get(), ++generation);
  state.counters["children_per_s"] = benchmark::Counter(
      static_cast<double>(c.p->child_count) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}

// The ranking that ends a step (scoring the N - E children on T workers, then the sort),
// alone: the step minus this is the breeding.
void BM_StepRankingPhase(benchmark::State& state) {
  step_case c(static_cast<int>(state.range(0)));
  population* p = c.p.get();
  for (auto _ : state) {
    for (int i = STEP_E; i < STEP_N; ++i) p->members[i]->scored = 0;
    population_sort(p, c.scoring.get());
  }
}

// One child's crossover, scoring and parent pair, on the calling thread.
void BM_StepChildCrossover(benchmark::State& state) {
  step_case c(1);
  population* p = c.p.get();
  int s = 0;
  for (auto _ : state) {
    alignment_tensor(p->members[STEP_N + s], p->members[s], p->members[s + 1], p->tensor_spaces[0],
                     &p->stream);
    s = (s + 1) % (STEP_N - STEP_E);
  }
}

void BM_StepChildScoring(benchmark::State& state) {
  step_case c(1);
  population* p = c.p.get();
  int s = 0;
  for (auto _ : state) {
    alignment_compute(p->members[s], c.scoring.get(), p->compute_spaces[0]);
    s = (s + 1) % STEP_N;
  }
}

void BM_StepChildParentPair(benchmark::State& state) {
  step_case c(1);
  population_rank_entries_ready(c.p.get());
  const float total = rank_entry_total_score(c.p->ranked, STEP_N);
  roulette_wheel_build_ranked(c.p->wheel, c.p->ranked, STEP_N);
  int first = 0;
  int second = 0;
  for (auto _ : state) {
    roulette_pair(c.p.get(), total, &first, &second, &c.p->stream);
    benchmark::DoNotOptimize(second);
  }
}

// The total score and the wheel, once per step.
void BM_StepWheel(benchmark::State& state) {
  step_case c(1);
  population_rank_entries_ready(c.p.get());
  for (auto _ : state) {
    benchmark::DoNotOptimize(rank_entry_total_score(c.p->ranked, STEP_N));
    roulette_wheel_build_ranked(c.p->wheel, c.p->ranked, STEP_N);
  }
}

void idle_item(void*, int, int) {}

// Handing one job of T items that do nothing to the population's T workers and waiting for
// them (twice per step: breeding and scoring); the threads themselves start once per run.
void BM_PoolDispatch(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  orl_guard<worker_pool, worker_pool_delete> pool(worker_pool_create(count));
  for (auto _ : state) worker_pool_run(pool.get(), count, 1, idle_item, nullptr);
}

// T = 1, 2, 4, 8 and every core the benchmark may run on.
std::vector<long> thread_list() {
  std::vector<long> list{1, 2, 4, 8};
  const long cores = numprocs();
  if (cores > 8) list.push_back(cores);
  return list;
}

void thread_counts(benchmark::internal::Benchmark* b) {
  b->ArgName("T");
  for (long t : thread_list()) b->Arg(t);
}

void step_shapes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"N", "T"});
  for (long size : {long(STEP_N), 15000L}) {
    for (long t : thread_list()) b->Args({size, t});
  }
}

}  // namespace

BENCHMARK(BM_GenerationStep)->Apply(step_shapes)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepRankingPhase)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepChildCrossover)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepChildScoring)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepChildParentPair);
BENCHMARK(BM_StepWheel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoolDispatch)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMicrosecond);
