// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <vector>

#include "ga/entry_points.h"
#include "ga/population_step.h"
#include "support/rank_entries.h"
#include "support/test_support.h"

namespace {

// Checks that the wheel search picks the same member as the plain walk, and that parent pairs are
// drawn from the wheel as they should be. A wheel_case turns a list of scores into records, ranked
// entries and a built wheel. The walk reads the records and the search reads the wheel, each with
// its own stream of the same seed, so their answers can be compared draw by draw. A finite score s
// weighs 1 + s, and the point drawn ranges over the member count plus the total passed in, so a
// test can make that range differ from the real sum of weights.
const float nan_score = std::nanf("");
const float inf_score = INFINITY;

// The members point into records, so records must not be resized after construction, and a copied
// wheel_case would still point at the records of the first.
struct wheel_case {
  std::vector<alignment> records;
  std::vector<alignment*> members;
  std::vector<rank_entry> entries;
  std::vector<float> wheel;

  // The wheel is sized from scores because members is still empty here and count() would give 0.
  // The entries must be filled before the wheel is built from them.
  explicit wheel_case(const std::vector<float>& scores)
      : records(scores.size()), wheel(roulette_wheel_size(static_cast<int>(scores.size()))) {
    for (size_t i = 0; i < scores.size(); i++) {
      records[i].score = scores[i];
      members.push_back(&records[i]);
    }
    entries = rank_entries_of(members.data(), count());
    roulette_wheel_build_ranked(wheel.data(), entries.data(), count());
  }
  int count() const { return static_cast<int>(members.size()); }
  // A population record over the members, for roulette_pair.
  population view() {
    // The view borrows the arrays, so the wheel_case must outlive it; the fields not set here stay
    // zero or null.
    population p{};
    p.members = members.data();
    p.size = count();
    p.wheel = wheel.data();
    return p;
  }
};

// Scores that stress the single-precision sums: ties, zeros, values lost in rounding,
// large values, non-finite and negative scores.
float awkward_score(int kind) {
  switch (kind % 12) {
    case 0:
      return 0.0f;
    case 1:
      return 0.5f;
    case 2:
      // At most 4e-8, which vanishes when added to 1 in single precision.
      return 1e-8f * static_cast<float>(rand() % 5);
    case 3:
      return 3e6f + static_cast<float>(rand() % 3);
    case 4:
      return nan_score;
    case 5:
      return inf_score;
    case 6:
      return -1.0f;
    case 7:
      // Weighs -0.5, so the running sums can fall from one member to the next.
      return -1.5f;
    case 8:
      return 1.0f;
    default:
      return static_cast<float>(rand()) / static_cast<float>(RAND_MAX);
  }
}

TEST(Roulette, WheelSearchReturnsTheWalksIndexOnRandomWheels) {
  srand(2024);
  for (int trial = 0; trial < 3000; trial++) {
    const int count = 1 + rand() % (trial % 10 == 0 ? 400 : 24);
    const int palette = 1 + rand() % 12;  // few kinds give many ties
    std::vector<float> scores(count);
    // A palette of 1 makes all scores 0; only palettes of 10 and up reach the random default.
    for (float& s : scores) s = awkward_score(rand() % palette);
    wheel_case c(scores);
    // The total need not fit the scores: -0.5 * count, for one, narrows the range of points to
    // half the count, and both methods must still agree.
    std::vector<float> totals = {0.0f, static_cast<float>(count), -0.5f * count, 1e7f};
    float finite_sum = 0.0f;
    for (float s : scores) finite_sum += std::isfinite(s) ? s : 0.0f;
    totals.push_back(finite_sum);
    for (float total : totals) {
      for (int draw = 0; draw < 20; draw++) {
        const unsigned seed = static_cast<unsigned>(trial * 1000 + draw);
        rng walk_stream = seeded_rng(seed);
        const int walked = roulette(c.members.data(), count, total, &walk_stream);
        rng search_stream = seeded_rng(seed);
        const int searched = roulette_wheel_draw(c.wheel.data(), count, total, &search_stream);
        ASSERT_EQ(walked, searched) << "trial " << trial << " total " << total;
      }
    }
  }
}

TEST(Roulette, EveryRandValueOnASmallWheelAgrees) {
  // Enough seeds to land in every slot, the narrow ones and the NaN member included.
  wheel_case c({0.1f, 0.1f, 0.2f, nan_score, 0.0f, 0.3f});
  std::set<int> walked_indices;
  for (unsigned seed = 0; seed < 20000; seed++) {
    rng walk_stream = seeded_rng(seed);
    const int walked = roulette(c.members.data(), c.count(), 0.7f, &walk_stream);
    rng search_stream = seeded_rng(seed);
    ASSERT_EQ(roulette_wheel_draw(c.wheel.data(), c.count(), 0.7f, &search_stream), walked);
    walked_indices.insert(walked);
  }
  // The weights 1.1, 1.1, 1.2, 1, 1 and 1.3 sum to 6.7, the six members plus the total 0.7, so
  // each slot gets at least about 15% of the points.
  EXPECT_EQ(walked_indices, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Roulette, NoQualifyingIndexGivesTheLastMember) {
  // A total above the real sum puts most points past the last running sum.
  wheel_case c({0.0f, 0.0f, 0.0f});
  int last = 0;
  for (unsigned seed = 1; seed <= 200; seed++) {
    rng walk_stream = seeded_rng(seed);
    const int walked = roulette(c.members.data(), 3, 97.0f, &walk_stream);
    if (walked == 2) last++;
    rng search_stream = seeded_rng(seed);
    ASSERT_EQ(roulette_wheel_draw(c.wheel.data(), 3, 97.0f, &search_stream), walked);
  }
  // Points range over 3 + 97 = 100 while the weights sum to 3, so about 98% of the draws, 196 of
  // 200, should give index 2.
  EXPECT_GT(last, 190);
}

TEST(Roulette, ScoreZeroStillWeighsOneAndNonFiniteWeighsAsZero) {
  // Weights 1, 2, 1 (NaN), 1 (infinity): about 1/5, 2/5, 1/5, 1/5 of the draws.
  wheel_case c({0.0f, 1.0f, nan_score, inf_score});
  const float total = 1.0f;
  std::vector<int> hits(4, 0);
  rng stream = seeded_rng(3);
  for (int n = 0; n < 50000; n++) hits[roulette_wheel_draw(c.wheel.data(), 4, total, &stream)]++;
  // The standard deviation of these counts is about 90 to 110, so 600 leaves more than five of
  // them.
  EXPECT_NEAR(hits[0], 10000, 600);
  EXPECT_NEAR(hits[1], 20000, 600);
  EXPECT_NEAR(hits[2], 10000, 600);
  EXPECT_NEAR(hits[3], 10000, 600);
}

TEST(RankedTotalScore, SkipsScoresThatAreNotFinite) {
  wheel_case c({0.25f, nan_score, 0.5f, inf_score, -inf_score, 0.125f});
  // The finite scores are sums of powers of two, so 0.875 is exact and needs no tolerance.
  EXPECT_EQ(rank_entry_total_score(c.entries.data(), c.count()), 0.875f);
}

TEST(RoulettePair, ParentsAlwaysDiffer) {
  wheel_case c({0.9f, 0.9f, 0.0f, 0.4f});
  population p = c.view();
  std::set<std::pair<int, int>> pairs;
  rng stream = seeded_rng(11);
  for (int n = 0; n < 2000; n++) {
    int first = -1;
    int second = -1;
    roulette_pair(&p, 2.2f, &first, &second, &stream);
    // Both start at -1, so a pair left unset fails here too.
    ASSERT_NE(first, second);
    pairs.insert({first, second});
  }
  // Four members give 4 * 3 = 12 ordered pairs, and each must turn up.
  EXPECT_EQ(pairs.size(), 12u);
}

TEST(RoulettePair, AllWeightOnOneMemberStillEnds) {
  // Scores of -1 weigh nothing: every draw gives member 0, so the second parent comes from
  // the uniform fallback among the others.
  wheel_case c({0.0f, -1.0f, -1.0f, -1.0f});
  population p = c.view();
  std::set<int> seconds;
  rng stream = seeded_rng(8);
  for (int n = 0; n < 60; n++) {
    int first = -1;
    int second = -1;
    // The range is 4 - 3 = 1, exactly the weight of member 0.
    roulette_pair(&p, -3.0f, &first, &second, &stream);
    ASSERT_EQ(first, 0);
    seconds.insert(second);
  }
  EXPECT_EQ(seconds, (std::set<int>{1, 2, 3}));
}

TEST(RoulettePair, SingleMemberIsBothParents) {
  wheel_case c({0.3f});
  population p = c.view();
  int first = -1;
  int second = -1;
  rng stream = seeded_rng(1);
  roulette_pair(&p, 0.3f, &first, &second, &stream);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 0);
}

}  // namespace
