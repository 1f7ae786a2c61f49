// SPDX-License-Identifier: MIT
// Parent selection: one roulette draw by walking the running sums (roulette, the
// tests' plain form), by binary search over the wheel (roulette_wheel_draw), and one parent
// pair (roulette_pair, the form the generation step uses), over N = 2 000 and 15 000 members
// with scores in 0 .. 1; and building the wheel from the members' rank entries.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "ga/entry_points.h"
#include "ga/population.h"
#include "ga/population_step.h"
#include "support/rank_entries.h"

namespace {

// A population record holding only what selection reads: N members with scores and the
// wheel.
struct selection_case {
  std::vector<alignment> records;
  std::vector<alignment*> members;
  std::vector<rank_entry> entries;
  std::vector<float> wheel;
  population p{};
  float total = 0.0f;
  rng stream{};

  explicit selection_case(int n) : records(n), members(n), wheel(roulette_wheel_size(n)) {
    rng_seed(&stream, 1);
    srand(1);
    for (int i = 0; i < n; ++i) {
      records[i].score = static_cast<float>(rand()) / static_cast<float>(RAND_MAX);
      members[i] = &records[i];
      total += records[i].score;
    }
    entries = rank_entries_of(members.data(), n);
    roulette_wheel_build_ranked(wheel.data(), entries.data(), n);
    p.members = members.data();
    p.size = n;
    p.wheel = wheel.data();
  }
};

void BM_RouletteWalk(benchmark::State& state) {
  selection_case c(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(roulette(c.members.data(), c.p.size, c.total, &c.stream));
}

void BM_RouletteWheelDraw(benchmark::State& state) {
  selection_case c(static_cast<int>(state.range(0)));
  for (auto _ : state)
    benchmark::DoNotOptimize(roulette_wheel_draw(c.wheel.data(), c.p.size, c.total, &c.stream));
}

void BM_RoulettePair(benchmark::State& state) {
  selection_case c(static_cast<int>(state.range(0)));
  int first = 0;
  int second = 0;
  for (auto _ : state) {
    roulette_pair(&c.p, c.total, &first, &second, &c.stream);
    benchmark::DoNotOptimize(second);
  }
}

void BM_RouletteWheelBuild(benchmark::State& state) {
  selection_case c(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    roulette_wheel_build_ranked(c.wheel.data(), c.entries.data(), c.p.size);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_RouletteWalk)->ArgName("N")->Arg(2000)->Arg(15000);
BENCHMARK(BM_RouletteWheelDraw)->ArgName("N")->Arg(2000)->Arg(15000);
BENCHMARK(BM_RoulettePair)->ArgName("N")->Arg(2000)->Arg(15000);
BENCHMARK(BM_RouletteWheelBuild)
    ->ArgName("N")
    ->Arg(2000)
    ->Arg(15000)
    ->Unit(benchmark::kMicrosecond);
