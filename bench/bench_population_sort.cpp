// SPDX-License-Identifier: MIT
// Ranking alone (every member already scored) of N = 2 000 and 15 000 members in the state a
// generation step leaves them: the elite half ranked, the children's half in random order.
// BM_PopulationRanking sorts the member pointers (sub_quick_locally_insertion), BM_PopulationSort
// ranks a population as a run does (population_sort: each member's score and its order key
// copied beside it, member records allocated one by one). D > 0 draws the scores from D
// values, as ties are common in a search (about 40 % of neighbours tie in a default run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench_networks.h"
#include "ga/entry_points.h"
#include "ga/population_sort.h"

namespace {

void BM_PopulationRanking(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<alignment> records(n);
  std::vector<alignment*> ranked(n);
  std::mt19937 rng(1);
  std::uniform_real_distribution<float> score(0.0f, 1.0f);
  for (int i = 0; i < n; ++i) {
    records[i].score = score(rng);
    ranked[i] = &records[i];
  }
  std::sort(ranked.begin(), ranked.begin() + n / 2,
            [](const alignment* a, const alignment* b) { return a->score > b->score; });
  carrier scoring{ORL_MEASURE_S3, 0, 1.0f, nullptr};
  std::vector<alignment*> members(n);
  ::rng stream;
  rng_seed(&stream, 1);
  for (auto _ : state) {
    state.PauseTiming();
    members = ranked;
    state.ResumeTiming();
    sub_quick_locally_insertion(members.data(), &scoring, 0, n, &stream);
    benchmark::DoNotOptimize(members.data());
  }
}

void BM_PopulationSort(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench_pair networks(20, 40);
  orl_guard<population, population_delete> p(
      population_malloc(n, n / 2, networks.network1.get(), networks.network2.get(), 1));
  std::mt19937 rng(1);
  const int distinct = static_cast<int>(state.range(1));
  std::uniform_real_distribution<float> score(0.0f, 1.0f);
  std::uniform_int_distribution<int> value(0, distinct > 0 ? distinct - 1 : 0);
  for (int i = 0; i < n; ++i) {
    p->members[i]->score = distinct > 0 ? static_cast<float>(value(rng)) / distinct : score(rng);
    p->members[i]->scored = 1;
  }
  std::sort(p->members, p->members + n / 2,
            [](const alignment* a, const alignment* b) { return a->score > b->score; });
  const std::vector<alignment*> ranked(p->members, p->members + n);
  carrier scoring{ORL_MEASURE_S3, 0, 1.0f, nullptr};
  for (auto _ : state) {
    state.PauseTiming();
    std::copy(ranked.begin(), ranked.end(), p->members);
    state.ResumeTiming();
    population_sort(p.get(), &scoring);
    benchmark::DoNotOptimize(p->members);
  }
}

}  // namespace

BENCHMARK(BM_PopulationSort)
    ->ArgNames({"N", "D"})
    ->Args({2000, 0})
    ->Args({15000, 0})
    ->Args({15000, 500})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PopulationRanking)->ArgName("N")->Arg(2000)->Arg(15000)->Unit(benchmark::kMicrosecond);
