// SPDX-License-Identifier: MIT
// The tensor crossover of two random parents at n = 1 000, 10 000 and 100 000: time per
// crossover and per element (the crossover is a few linear passes, so the latter should stay
// flat until the arrays leave the caches).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "base/orl_guard.h"
#include "perm/permutation.h"
#include "perm/tensor.h"
#include "perm/tensor_aux_space.h"

namespace {

using perm_guard = orl_guard<permutation, permutation_delete>;
using space_guard = orl_guard<tensor_aux_space, tensor_aux_space_delete>;

void BM_Tensor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  rng stream;
  rng_seed(&stream, 1);
  perm_guard parent1(permutation_calloc(n));
  perm_guard parent2(permutation_calloc(n));
  perm_guard child(permutation_calloc(n));
  permutation_randomize(parent1.get(), &stream);
  permutation_randomize(parent2.get(), &stream);
  space_guard space(tensor_aux_space_malloc(n));
  for (auto _ : state) {
    tensor(child.get(), parent1.get(), parent2.get(), space.get(), &stream);
    benchmark::DoNotOptimize(child->elements);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
  state.counters["s_per_element"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

BENCHMARK(BM_Tensor)->ArgName("n")->Arg(1000)->Arg(10000)->Arg(100000)->Unit(
    benchmark::kMicrosecond);

}  // namespace
