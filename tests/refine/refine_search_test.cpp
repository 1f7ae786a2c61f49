// The annealing chains: never worse than the start, repeatable with a moves budget, resumable
// from a saved state into the same result, stopped by a stop request with the best kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <vector>

#include "align/carrier.h"
#include "control/run_stop.h"
#include "refine/refine_fixture.h"
#include "refine/refine_search.h"
#include "run/orl_alloc.h"
#include "run/orl_guard.h"
#include "support/test_support.h"

namespace {

using run_guard = orl_guard<refine_run, refine_delete>;

struct search_pair {
  graph_guard g1;
  graph_guard g2;
  carrier scoring;
  std::vector<int> start;
};

// A random pair (N1 = 40 < N2 = 50) and a random start.
void make_pair(search_pair* p, unsigned seed, int measure) {
  std::mt19937 rng(seed);
  p->g1.reset(random_graph(40, 120, 0.02, 0.05, &rng));
  p->g2.reset(random_graph(50, 160, 0.02, 0.05, &rng));
  p->scoring = carrier{measure, 0, 1.0f, nullptr};
  p->start.resize(50);
  for (int k = 0; k < 50; ++k) p->start[k] = k;
  std::shuffle(p->start.begin(), p->start.end(), rng);
}

refine_settings by_moves(long long moves, int threads) {
  return refine_settings{0.0, moves, threads, 11, 5000};
}

TEST(RefineSearch, ChainsNeverEndBelowTheStartAndImproveARandomMap) {
  for (int measure : {ORL_MEASURE_EC, ORL_MEASURE_ICS, ORL_MEASURE_S3}) {
    search_pair p;
    make_pair(&p, 3, measure);
    refine_settings s = by_moves(40000, 3);
    run_guard run(refine_begin(p.g1.get(), p.g2.get(), &p.scoring, p.start.data(), &s));
    EXPECT_EQ(refine_go(run.get(), nullptr, -1), 1);
    const refine_chain* best = refine_best(run.get());
    EXPECT_GT(best->best_objective, run->start_objective) << measure;
    EXPECT_EQ(refine_moves_tried(run.get()), 3 * 40000);
    // The best map's own counts give its objective.
    orl_guard<refine_state, refine_state_delete> check(
        refine_state_create(run->graphs, best->best_image));
    EXPECT_EQ(refine_state_objective(check.get()), best->best_objective);
  }
}

TEST(RefineSearch, AMovesBudgetRepeatsExactly) {
  search_pair p;
  make_pair(&p, 5, ORL_MEASURE_S3);
  refine_settings s = by_moves(30000, 4);
  run_guard first(refine_begin(p.g1.get(), p.g2.get(), &p.scoring, p.start.data(), &s));
  run_guard second(refine_begin(p.g1.get(), p.g2.get(), &p.scoring, p.start.data(), &s));
  refine_go(first.get(), nullptr, -1);
  refine_go(second.get(), nullptr, -1);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(first->chains[k].accepted, second->chains[k].accepted);
    EXPECT_EQ(std::vector<int>(first->chains[k].best_image, first->chains[k].best_image + 50),
              std::vector<int>(second->chains[k].best_image, second->chains[k].best_image + 50));
  }
}

std::vector<int> best_map(const refine_run* run) {
  const refine_chain* c = refine_best(run);
  return std::vector<int>(c->best_image, c->best_image + run->graphs->network2->n_vertices);
}

TEST(RefineSearch, ASavedStateResumesIntoTheSameResult) {
  search_pair p;
  make_pair(&p, 8, ORL_MEASURE_S3);
  refine_settings s = by_moves(23000, 2);
  run_guard whole(refine_begin(p.g1.get(), p.g2.get(), &p.scoring, p.start.data(), &s));
  refine_go(whole.get(), nullptr, -1);

  run_guard part(refine_begin(p.g1.get(), p.g2.get(), &p.scoring, p.start.data(), &s));
  EXPECT_EQ(refine_go(part.get(), nullptr, 2), 0);
  FILE* file = tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(refine_write(part.get(), file), 0);
  rewind(file);
  std::vector<int> other(50);
  for (int k = 0; k < 50; ++k) other[k] = 49 - k;
  run_guard resumed(refine_begin(p.g1.get(), p.g2.get(), &p.scoring, other.data(), &s));
  ASSERT_EQ(refine_read(resumed.get(), file), 0);
  fclose(file);
  EXPECT_EQ(resumed->share_points, 2);
  EXPECT_EQ(refine_go(resumed.get(), nullptr, -1), 1);
  EXPECT_EQ(refine_moves_tried(resumed.get()), refine_moves_tried(whole.get()));
  EXPECT_EQ(refine_best(resumed.get())->best_objective, refine_best(whole.get())->best_objective);
  EXPECT_EQ(best_map(resumed.get()), best_map(whole.get()));
}

TEST(RefineSearch, ReadRefusesWhatIsNotASavedState) {
  search_pair p;
  make_pair(&p, 9, ORL_MEASURE_S3);
  refine_settings s = by_moves(1000, 2);
  run_guard run(refine_begin(p.g1.get(), p.g2.get(), &p.scoring, p.start.data(), &s));
  std::string good;
  {
    FILE* file = tmpfile();
    refine_write(run.get(), file);
    long size = ftell(file);
    rewind(file);
    good.resize(size);
    ASSERT_EQ(fread(&good[0], 1, size, file), static_cast<size_t>(size));
    fclose(file);
  }
  std::string twice_used = good;
  size_t image = twice_used.find("image ");
  size_t second = twice_used.find(' ', image + 6);
  // The first entry repeated: not a permutation.
  std::string first_entry = twice_used.substr(image + 6, second - image - 6);
  size_t third = twice_used.find(' ', second + 1);
  twice_used.replace(second + 1, third - second - 1, first_entry);
  const std::string cases[] = {
      "",
      "refinement 2\n",
      good.substr(0, good.size() / 2),
      twice_used,
  };
  for (const std::string& text : cases) {
    FILE* file = tmpfile();
    fputs(text.c_str(), file);
    rewind(file);
    run_guard target(refine_begin(p.g1.get(), p.g2.get(), &p.scoring, p.start.data(), &s));
    EXPECT_EQ(refine_read(target.get(), file), 1) << text.substr(0, 40);
    fclose(file);
  }
  refine_settings three = by_moves(1000, 3);
  run_guard wrong_threads(
      refine_begin(p.g1.get(), p.g2.get(), &p.scoring, p.start.data(), &three));
  FILE* file = tmpfile();
  fputs(good.c_str(), file);
  rewind(file);
  EXPECT_EQ(refine_read(wrong_threads.get(), file), 1);
  fclose(file);
}

void stop_at_once(double, double, void*) { run_stop_request(RUN_STOP_INTERRUPTED); }

TEST(RefineSearch, AStopRequestEndsItWithTheBestKept) {
  search_pair p;
  make_pair(&p, 4, ORL_MEASURE_S3);
  refine_settings s = refine_settings{3600.0, 0, 2, 1, REFINE_SHARE_MOVES};
  run_guard run(refine_begin(p.g1.get(), p.g2.get(), &p.scoring, p.start.data(), &s));
  run_stop_reset();
  const refine_watch watch{stop_at_once, nullptr};
  EXPECT_EQ(refine_go(run.get(), &watch, -1), 0);
  EXPECT_EQ(run->stopped, RUN_STOP_INTERRUPTED);
  const refine_chain* best = refine_best(run.get());
  EXPECT_GE(best->best_objective, run->start_objective);
  orl_guard<refine_state, refine_state_delete> check(
      refine_state_create(run->graphs, best->best_image));
  EXPECT_EQ(refine_state_objective(check.get()), best->best_objective);
  run_stop_reset();
}

TEST(RefineSearch, EveryFailedAllocationIsReported) {
  search_pair p;
  make_pair(&p, 2, ORL_MEASURE_S3);
  refine_settings s = by_moves(100, 2);
  int n = 1;
  for (;; ++n) {
    orl_alloc_fail_after(n);
    refine_run* run = nullptr;
    std::string message = abandon_message(
        [&] { run = refine_begin(p.g1.get(), p.g2.get(), &p.scoring, p.start.data(), &s); });
    orl_alloc_fail_after(0);
    if (run) {
      refine_delete(run);
      break;
    }
    EXPECT_TRUE(message == "Error allocating auxiliary space. Not enough memory?" ||
                message == "Error allocating alignment. Not enough memory?")
        << n << ": " << message;
  }
  EXPECT_GT(n, 20);  // every record and array of both chains was reached
  refine_delete(nullptr);
}

}  // namespace
