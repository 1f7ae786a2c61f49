// SPDX-License-Identifier: MIT
// The chart's store of points: every generation while it has room, then evenly thinned.
#include <gtest/gtest.h>

#include <new>

#include "base/orl_alloc.h"
#include "ui/score_chart.h"

TEST(ScoreChartPoints, KeepsEveryGenerationWhileThereIsRoom) {
  ScoreChart chart(0, 0, 100, 100);
  EXPECT_EQ(chart.points(), 0);
  EXPECT_EQ(chart.last_generation(), -1);
  for (int g = 0; g < ScoreChart::capacity; g++) chart.add(g, 0.001f * float(g));
  EXPECT_EQ(chart.points(), ScoreChart::capacity);
  EXPECT_EQ(chart.last_generation(), ScoreChart::capacity - 1);
  EXPECT_EQ(chart.last_score(), 0.001f * float(ScoreChart::capacity - 1));
}

TEST(ScoreChartPoints, ThinsToEvenlySpacedPointsWhenFull) {
  ScoreChart chart(0, 0, 100, 100);
  for (int g = 0; g < 10000; g++) chart.add(g, 0.5f);
  // Thinned at 4096 (to every second generation) and at 8192 (every fourth): the multiples
  // of 4 up to 9996, and the last generation reported.
  EXPECT_EQ(chart.points(), 9996 / 4 + 1 + 1);
  EXPECT_EQ(chart.last_generation(), 9999);
}

TEST(ScoreChartPoints, IgnoresAGenerationNotAfterTheLastAndForgetsAllOnReset) {
  ScoreChart chart(0, 0, 100, 100);
  chart.reset("S3");
  chart.add(0, 0.25f);
  chart.add(1, 0.5f);
  chart.add(1, 0.75f);
  chart.add(0, 0.75f);
  EXPECT_EQ(chart.points(), 2);
  EXPECT_EQ(chart.last_score(), 0.5f);
  EXPECT_STREQ(chart.measure(), "S3");
  chart.reset("EC");
  EXPECT_EQ(chart.points(), 0);
  EXPECT_EQ(chart.last_generation(), -1);
  EXPECT_STREQ(chart.measure(), "EC");
}

TEST(ScoreChartPoints, TheRefinementGoesOnAfterTheGenerationsAndSaysSo) {
  ScoreChart chart(0, 0, 100, 100);
  chart.reset("S3");
  for (int g = 0; g <= 20; g++) chart.add(g, 0.01f * float(g));
  EXPECT_STREQ(chart.heading(), "Best S3 per generation");
  // A report at every millionth of the budget: one point kept per 1/512 of it.
  for (int k = 0; k <= 1000000; k++) chart.add_refinement(k / 1e6, 0.2f + 0.5f * float(k / 1e6));
  EXPECT_EQ(chart.refinement_points(), ScoreChart::refine_capacity);
  EXPECT_STREQ(chart.heading(), "Best S3 per generation, then refining");
  EXPECT_EQ(chart.points(), 21);  // the generations stay as they were
  chart.reset("S3");
  EXPECT_EQ(chart.refinement_points(), 0);
  EXPECT_STREQ(chart.heading(), "Best S3 per generation");
}

TEST(ScoreChartPoints, AStoreThatCannotBeAllocatedFailsTheConstruction) {
  orl_alloc_fail_after(1);
  EXPECT_THROW(ScoreChart(0, 0, 100, 100), std::bad_alloc);
  orl_alloc_fail_after(0);
}
