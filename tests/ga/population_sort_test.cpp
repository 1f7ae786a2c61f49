// SPDX-License-Identifier: MIT
#include "ga/population_sort.h"
#include "ga/entry_points.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ga/ga_test_networks.h"
#include "support/test_support.h"

namespace {

const float nan_score = std::nanf("");

// Bare records: the sort reads nothing but the score.
struct sort_case {
  std::vector<alignment> records;
  std::vector<alignment*> order;

  explicit sort_case(const std::vector<float>& scores) : records(scores.size()) {
    for (size_t i = 0; i < scores.size(); i++) {
      records[i].score = scores[i];
      order.push_back(&records[i]);
    }
  }
  rng stream = seeded_rng(77);
  void sort() {
    sub_quick_locally_insertion(order.data(), nullptr, 0, static_cast<int>(order.size()), &stream);
  }
  // Original positions, in the order after sorting.
  std::vector<int> positions() const {
    std::vector<int> out;
    for (const alignment* a : order) out.push_back(static_cast<int>(a - records.data()));
    return out;
  }
};

// The number of draws that s.sort() makes from its stream, counted against a fresh sequence.
int draws_made(sort_case& s) {
  s.stream = seeded_rng(77);
  s.sort();
  const int after = rng_next(&s.stream);
  rng fresh = seeded_rng(77);
  for (int n = 0; n < 100000; n++) {
    if (rng_next(&fresh) == after) return n;
  }
  return -1;
}

TEST(SubQuickLocallyInsertion, PairRuleExchangesEqualAndLowerKeepsHigher) {
  struct {
    std::vector<float> scores;
    std::vector<int> expected;
  } cases[] = {
      {{0.5f, 0.2f}, {0, 1}},      {{0.2f, 0.5f}, {1, 0}},      {{0.3f, 0.3f}, {1, 0}},
      {{nan_score, 0.1f}, {1, 0}}, {{0.1f, nan_score}, {0, 1}}, {{nan_score, nan_score}, {1, 0}},
  };
  for (auto& c : cases) {
    sort_case s(c.scores);
    EXPECT_EQ(draws_made(s), 0);
    EXPECT_EQ(s.positions(), c.expected) << c.scores[0] << " " << c.scores[1];
  }
}

TEST(SubQuickLocallyInsertion, ShortRangesSortByInsertionWithLaterTiesFirst) {
  struct {
    std::vector<float> scores;
    std::vector<int> expected;
  } cases[] = {
      {{0.1f, 0.1f, 0.1f}, {2, 1, 0}},
      {{0.1f, 0.9f, 0.5f}, {1, 2, 0}},
      {{0.4f, 0.7f, 0.4f, 0.7f, 0.4f}, {3, 1, 4, 2, 0}},
      {{nan_score, 0.2f, nan_score, 0.8f}, {3, 1, 2, 0}},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {{0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
       {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
  };
  for (auto& c : cases) {
    sort_case s(c.scores);
    EXPECT_EQ(draws_made(s), 0);
    EXPECT_EQ(s.positions(), c.expected);
  }
}

TEST(SubQuickLocallyInsertion, EqualScoresDrawOncePerPartition) {
  // No entry beats the pivot, so each partition splits off only the pivot: a range of L
  // equal entries takes L - 10 partitions before the insertion sort.
  for (int length : {11, 12, 25, 300}) {
    sort_case s(std::vector<float>(length, 0.25f));
    EXPECT_EQ(draws_made(s), length - 10) << length;
  }
}

TEST(SubQuickLocallyInsertion, LongRangesEndBestFirstWithNanLast) {
  srand(5);
  for (int length : {11, 12, 13, 40, 1000, 5000}) {
    std::vector<float> scores(length);
    for (int i = 0; i < length; i++) {
      const int kind = rand() % 10;
      scores[i] = kind == 0 ? nan_score : static_cast<float>(rand() % 7) / 7.0f;
    }
    sort_case s(scores);
    s.sort();
    expect_best_first(s.order.data(), static_cast<int>(s.order.size()), "entry");
    std::vector<int> seen = s.positions();
    std::sort(seen.begin(), seen.end());
    for (int i = 0; i < length; i++) ASSERT_EQ(seen[i], i);
  }
}

TEST(SubQuickLocallyInsertion, NanNeverBecomesBest) {
  for (int length : {2, 3, 7, 10, 11, 64}) {
    std::vector<float> scores(length, nan_score);
    scores[length / 2] = 0.0f;
    sort_case s(scores);
    s.sort();
    EXPECT_EQ(s.positions()[0], length / 2) << length;
  }
}

TEST(SubQuickLocallyInsertion, EmptyAndSingleRangesDrawNothing) {
  sort_case one({0.5f});
  EXPECT_EQ(draws_made(one), 0);
  EXPECT_EQ(one.positions(), std::vector<int>{0});
  sort_case none({});
  EXPECT_EQ(draws_made(none), 0);
}

}  // namespace

namespace {

TEST(PopulationSort, RanksExactlyAsTheSortOfTheMembersThemselves) {
  // population_sort ranks copies of the scores beside the members; the order and the draws
  // must be those of sub_quick_locally_insertion on the members, ties and NaN included.
  test_networks nets(6, 8, 7, 9);
  const float inf = INFINITY;
  // Round 0 starts with signed zeros, an infinity, a subnormal and NaN among ties.
  const std::vector<float> special = {0.5f,  0.25f, 0.5f, nan_score, 0.75f, 0.5f,  0.0f,
                                      -0.0f, inf,   0.5f, 0.25f,     0.5f,  1e-40f};
  srand(5);
  for (int round = 0; round < 12; round++) {
    const int n = 1 + rand() % 300;
    population_guard p(population_malloc(n, n / 3, nets.network1, nets.network2, 1));
    for (int i = 0; i < n; i++) {
      float score = static_cast<float>(rand() % (round % 3 == 0 ? 3 : 50)) / 8.0f;
      if (rand() % 17 == 0) score = nan_score;
      if (round == 0 && i < static_cast<int>(special.size())) score = special[i];
      p->members[i]->score = score;
      p->members[i]->scored = 1;
    }
    rng_seed(&p->stream, 40 + round);
    std::vector<alignment*> expected(p->members, p->members + n);
    rng stream = p->stream;
    sub_quick_locally_insertion(expected.data(), nullptr, 0, n, &stream);
    population_sort(p.get(), &nets.scoring);
    EXPECT_EQ(std::vector<alignment*>(p->members, p->members + n), expected) << "round " << round;
    EXPECT_EQ(rng_next(&p->stream), rng_next(&stream)) << "round " << round;
  }
}

}  // namespace
