// SPDX-License-Identifier: MIT
// The sort must move entries and draw random numbers exactly as the plain partition sort does,
// whatever shortcuts it takes; this file keeps the plain algorithm as the reference.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ga/entry_points.h"
#include "ga/ga_test_networks.h"
#include "ga/population_sort.h"
#include "support/test_support.h"

namespace {

bool plain_above(const alignment* a, const alignment* b) {
  if (std::isnan(b->score)) return !std::isnan(a->score);
  return !std::isnan(a->score) && a->score > b->score;
}

void plain_exchange(alignment** m, int i, int j) {
  alignment* t = m[i];
  m[i] = m[j];
  m[j] = t;
}

int plain_partition(alignment** m, int start, int end) {
  const alignment* pivot = m[start];
  int i = start + 1, j = end - 1;
  for (;;) {
    while (j > start && !plain_above(m[j], pivot)) j--;
    if (j == start) return start;
    while (i < end && !plain_above(pivot, m[i])) i++;
    if (i == end) {
      plain_exchange(m, start, end - 1);
      return end - 1;
    }
    if (i >= j) {
      plain_exchange(m, start, j);
      return j;
    }
    plain_exchange(m, i, j);
  }
}

void plain_sort(alignment** m, int start, int end) {
  while (end - start > 1) {
    const int length = end - start;
    if (length == 2) {
      if (!plain_above(m[start], m[end - 1])) plain_exchange(m, start, end - 1);
      return;
    }
    if (length <= 10) {
      for (int i = start + 1; i < end; i++)
        for (int k = i; k > start && !plain_above(m[k - 1], m[k]); k--) plain_exchange(m, k - 1, k);
      return;
    }
    plain_exchange(m, start, start + rand() % length);
    const int split = plain_partition(m, start, end);
    plain_sort(m, start, split);
    start = split + 1;
  }
}

// Scores drawn from a few values, so that ties (and NaN) are common, at several mixes.
std::vector<float> tied_scores(int n, int distinct, int nan_share, unsigned seed) {
  std::vector<float> scores(n);
  srand(seed);
  for (float& s : scores) {
    s = rand() % 100 < nan_share ? std::nanf("") : static_cast<float>(rand() % distinct) / 8.0f;
  }
  return scores;
}

TEST(SortMatchesPlainAlgorithm, SameOrderAndSameDrawsOnTiesAndNan) {
  const struct {
    int n, distinct, nan_share;
  } mixes[] = {{2000, 1, 0},   {2000, 1, 100}, {2000, 2, 0}, {500, 3, 30}, {500, 50, 5},
               {300, 1000, 0}, {64, 2, 50},    {11, 1, 0},   {12, 2, 0},   {1000, 5, 90}};
  for (const auto& mix : mixes) {
    for (unsigned seed = 1; seed <= 20; seed++) {
      std::vector<alignment> records(mix.n);
      const std::vector<float> scores = tied_scores(mix.n, mix.distinct, mix.nan_share, seed);
      std::vector<alignment*> fast, plain;
      for (int i = 0; i < mix.n; i++) {
        records[i].score = scores[i];
        fast.push_back(&records[i]);
      }
      plain = fast;
      rng stream = seeded_rng(seed * 7919u);
      sub_quick_locally_insertion(fast.data(), nullptr, 0, mix.n, &stream);
      const int fast_next = rng_next(&stream);
      srand(seed * 7919u);
      plain_sort(plain.data(), 0, mix.n);
      const int plain_next = rand();
      ASSERT_EQ(fast, plain) << "n " << mix.n << " distinct " << mix.distinct << " seed " << seed;
      ASSERT_EQ(fast_next, plain_next) << "draws differ, n " << mix.n << " seed " << seed;
    }
  }
}

// Ranks a population of the given scores with population_sort and with the plain algorithm
// from the same seed; the orders and the next draws must agree.
void expect_ranking_as_plain(const std::vector<float>& scores, unsigned seed) {
  const int n = static_cast<int>(scores.size());
  test_networks nets(3, 2, 4, 3);
  population_guard p(population_malloc(n, 0, nets.network1, nets.network2, 1));
  for (int i = 0; i < n; i++) {
    p->members[i]->score = scores[i];
    p->members[i]->scored = 1;
  }
  std::vector<alignment*> plain(p->members, p->members + n);
  p->stream = seeded_rng(seed * 7919u);
  population_sort(p.get(), &nets.scoring);
  const int ranked_next = rng_next(&p->stream);
  srand(seed * 7919u);
  plain_sort(plain.data(), 0, n);
  const int plain_next = rand();
  ASSERT_EQ(std::vector<alignment*>(p->members, p->members + n), plain)
      << "n " << n << " seed " << seed;
  ASSERT_EQ(ranked_next, plain_next) << "draws differ, n " << n << " seed " << seed;
  for (int i = 0; i < n; i++) ASSERT_EQ(p->ranked[i].member, p->members[i]) << "entry " << i;
}

// Every value that float comparison treats specially ranks as the plain comparison ranks it
// when a whole population is ranked.
TEST(SortMatchesPlainAlgorithm, PopulationRankingOnSignedZerosInfinitiesAndSubnormals) {
  const float values[] = {0.0f,           -0.0f,    INFINITY, -INFINITY,    std::nanf(""),
                          -std::nanf(""), FLT_MIN,  -FLT_MIN, FLT_TRUE_MIN, -FLT_TRUE_MIN,
                          FLT_MAX,        -FLT_MAX, 0.5f,     -0.5f,        1.0f};
  const int count = sizeof values / sizeof values[0];
  for (int n : {2, 7, 40, 600, 15000}) {
    for (unsigned seed = 1; seed <= 10; seed++) {
      std::vector<float> scores(n);
      srand(seed);
      for (float& s : scores) s = values[rand() % count];
      expect_ranking_as_plain(scores, seed);
    }
  }
}

// A population the size of a default run, where scores tie as often as in a search (a
// handful of distinct values, or one value in three shared), ranks as the plain algorithm.
TEST(SortMatchesPlainAlgorithm, PopulationRankingOfAFullPopulationWithManyTies) {
  const struct {
    int distinct, nan_share;
  } mixes[] = {{1, 0}, {2, 0}, {7, 10}, {5000, 0}, {100000, 0}, {3, 99}};
  for (const auto& mix : mixes) {
    for (unsigned seed = 1; seed <= 4; seed++) {
      expect_ranking_as_plain(tied_scores(15000, mix.distinct, mix.nan_share, seed), seed);
    }
  }
}

}  // namespace
