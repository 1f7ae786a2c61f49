// One generation step as a run makes it (carrier with edge lookups from carrier_create) on the
// 1 000 / 8 000 against 1 100 / 10 000 pair, N = 2 000 members, E = 1 000, at T = 1, 2, 4, 8
// and every core; and the parts of a step measured alone on the same pair, so that the share
// of everything but crossover and scoring can be read off one benchmark run:
//   step = children x (crossover + scoring + parent pair) / T + ranking + wheel
//          + 2 x thread start and join.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>

#include "align/alignment_compute.h"
#include "bench_networks.h"
#include "ga/population.h"
#include "ga/population_sort.h"
#include "ga/population_step.h"
#include "ga/worker_threads.h"

namespace {

using carrier_guard = orl_guard<carrier, carrier_delete>;
using population_guard = orl_guard<population, population_delete>;

const int STEP_N = 2000;
const int STEP_E = 1000;

struct step_case {
  bench_pair networks{1000, 8000};
  carrier_guard scoring{carrier_create(networks.network1.get(), networks.network2.get(),
                                       ORL_MEASURE_S3, 1.0f, nullptr)};
  population_guard p;
  explicit step_case(int threads) {
    srand(1);
    p.reset(population_random(scoring.get(), STEP_N, STEP_E, networks.network1.get(),
                              networks.network2.get(), threads));
  }
};

void BM_GenerationStep(benchmark::State& state) {
  step_case c(static_cast<int>(state.range(0)));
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
    alignment_tensor(p->members[STEP_N + s], p->members[s], p->members[s + 1], p->tensor_spaces[0]);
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
  float total = population_total_score(c.p.get());
  roulette_wheel_build(c.p->wheel, c.p->members, STEP_N);
  int first = 0;
  int second = 0;
  for (auto _ : state) {
    roulette_pair(c.p.get(), total, &first, &second);
    benchmark::DoNotOptimize(second);
  }
}

// The total score and the wheel, once per step.
void BM_StepWheel(benchmark::State& state) {
  step_case c(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(population_total_score(c.p.get()));
    roulette_wheel_build(c.p->wheel, c.p->members, STEP_N);
  }
}

void* idle_worker(void*) { return nullptr; }

// Starting and joining T workers that do nothing (twice per step: breeding and scoring).
void BM_WorkerStartJoin(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  char args[64];
  for (auto _ : state) worker_threads_run(idle_worker, args, 1, count);
}

// T workers drawing 3 000 numbers each from the shared generator (three draws per child: the
// parent pair and the crossover's); compare with T = 1 for the cost of its lock.
void* drawing_worker(void*) {
  int sum = 0;
  for (int k = 0; k < 3000; ++k) sum += rand() & 1;
  benchmark::DoNotOptimize(sum);
  return nullptr;
}

void BM_SharedRandDraws(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  char args[64];
  for (auto _ : state) worker_threads_run(drawing_worker, args, 1, count);
  state.counters["draws_per_s"] = benchmark::Counter(
      3000.0 * count * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void thread_counts(benchmark::internal::Benchmark* b) {
  b->ArgName("T");
  for (long t : {1L, 2L, 4L, 8L}) b->Arg(t);
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  if (cores > 8) b->Arg(cores);
}

}  // namespace

BENCHMARK(BM_GenerationStep)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepRankingPhase)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepChildCrossover)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepChildScoring)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StepChildParentPair);
BENCHMARK(BM_StepWheel)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SharedRandDraws)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorkerStartJoin)->Apply(thread_counts)->UseRealTime()->Unit(benchmark::kMicrosecond);
