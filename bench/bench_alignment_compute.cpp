// SPDX-License-Identifier: MIT
// Scoring of one alignment by the two methods, in the same run on the same networks and
// alignments: through the composite graph (composite_compute) and through the
// carrier's edge lookups (alignment_compute). Network pairs of 1 000 / 8 000 against
// 1 100 / 10 000, 5 000 / 40 000 against 5 500 / 50 000 and 15 000 / 100 000 against
// 16 500 / 125 000 nodes / edges, and 2 400 / 16 000 against 9 000 / 41 000 (a small network
// aligned into a much larger one, so that most of Network 2 is the tail). Also the one-off cost of
// building the lookups, and scoring through each storage of Network 2's pairs (BM_ScoringStorage,
// mode 0 the square bit matrix, 1 the triangle, 2 none: binary search in the rows) at every size,
// whichever the lookups would choose.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "align/alignment_compute.h"
#include "bench_networks.h"
#include "support/composite_scoring.h"

namespace {

using space_guard = orl_guard<compute_aux_space, compute_aux_space_delete>;

// A few random maps scored in turn, as a ranking scores different members.
struct scoring_case {
  bench_pair networks;
  bench_carrier_guard scoring;
  space_guard space;
  std::vector<alignment*> members;

  explicit scoring_case(const benchmark::State& state)
      : networks(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                 static_cast<int>(state.range(2)), static_cast<int>(state.range(3))),
        scoring(bench_scoring(networks)),
        space(compute_aux_space_malloc(networks.network1.get(), networks.network2.get())) {
    rng stream;
    rng_seed(&stream, 1);
    for (int k = 0; k < 16; ++k) {
      members.push_back(alignment_calloc(networks.network1.get(), networks.network2.get()));
      alignment_randomize(members.back(), &stream);
    }
  }
  ~scoring_case() {
    for (alignment* a : members) alignment_delete(a);
  }
};

template <void (*Score)(alignment*, const carrier*, compute_aux_space*)>
void scoring_loop(benchmark::State& state) {
  scoring_case c(state);
  size_t next = 0;
  for (auto _ : state) {
    Score(c.members[next], c.scoring.get(), c.space.get());
    benchmark::DoNotOptimize(c.members[next]->score);
    next = (next + 1) % c.members.size();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

void BM_ScoringComposite(benchmark::State& state) { scoring_loop<composite_compute>(state); }
void BM_ScoringLookup(benchmark::State& state) { scoring_loop<alignment_compute>(state); }

void BM_EdgeLookupCreate(benchmark::State& state) {
  bench_pair networks(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                      static_cast<int>(state.range(2)), static_cast<int>(state.range(3)));
  for (auto _ : state) {
    edge_lookup* l = edge_lookup_create(networks.network1.get(), networks.network2.get());
    benchmark::DoNotOptimize(l->pair_count2);
    edge_lookup_delete(l);
  }
}

void BM_ScoringStorage(benchmark::State& state) {
  scoring_case c(state);
  const int mode = static_cast<int>(state.range(4));
  const int64_t square_bits = mode == 0 ? INT64_MAX : -1;
  const int64_t max_bits = mode == 2 ? -1 : INT64_MAX;
  edge_lookup_delete(c.scoring->lookup);
  c.scoring->lookup = edge_lookup_create_limited(c.networks.network1.get(),
                                                 c.networks.network2.get(), square_bits, max_bits);
  size_t next = 0;
  for (auto _ : state) {
    alignment_compute(c.members[next], c.scoring.get(), c.space.get());
    benchmark::DoNotOptimize(c.members[next]->score);
    next = (next + 1) % c.members.size();
  }
}

void storage_modes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n1", "e1", "n2", "e2", "mode"});
  for (int mode = 0; mode < 3; ++mode) {
    b->Args({1000, 8000, 1100, 10000, mode})
        ->Args({5000, 40000, 5500, 50000, mode})
        ->Args({2400, 16000, 9000, 41000, mode})
        ->Args({10000, 70000, 11000, 85000, mode})
        ->Args({15000, 100000, 16500, 125000, mode})
        ->Args({20000, 140000, 22000, 170000, mode});
  }
}

void network_sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"n1", "e1", "n2", "e2"})
      ->Args({1000, 8000, 1100, 10000})
      ->Args({5000, 40000, 5500, 50000})
      ->Args({15000, 100000, 16500, 125000})
      ->Args({2400, 16000, 9000, 41000});
}

}  // namespace

BENCHMARK(BM_ScoringComposite)->Apply(network_sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScoringLookup)->Apply(network_sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EdgeLookupCreate)->Apply(network_sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoringStorage)->Apply(storage_modes)->Unit(benchmark::kMicrosecond);
