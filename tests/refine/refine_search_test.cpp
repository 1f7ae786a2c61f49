// SPDX-License-Identifier: MIT
// The annealing chains: never worse than the start, repeatable with a moves budget however
// the pool schedules them, resumable from a saved state into the same result, stopped by a
// stop request with the best kept.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "align/carrier.h"
#include "base/orl_alloc.h"
#include "base/orl_guard.h"
#include "control/run_stop.h"
#include "parallel/worker_pool.h"
#include "refine/refine_search.h"
#include "support/random_graphs.h"
#include "support/test_support.h"

namespace {

using run_guard = orl_guard<refine_run, refine_run_delete>;
using pool_guard = orl_guard<worker_pool, worker_pool_delete>;

// A random pair (N1 = 40 < N2 = 50, or N1 = N2 = 50) and a random start; simple networks are
// refined through Network 2's bit matrix, the others through its rows.
struct search_pair {
  graph_guard g1;
  graph_guard g2;
  // Made by make_pair and owned by the pair, which has no guard for it and so frees it in its
  // destructor.
  carrier* scoring = nullptr;
  // A permutation of Network 2's 50 nodes. It has 50 entries even when Network 1 has only 40
  // nodes.
  std::vector<int> start;
  // The body runs before the members are destroyed, so the scoring goes while both networks still
  // exist.
  ~search_pair() { carrier_delete(scoring); }
};

// Every draw comes from one generator seeded here, in a fixed order: Network 1, Network 2, then
// the start. Equal arguments therefore give equal pairs, which the resume test relies on when it
// builds its pair a second time. Adding or moving a draw changes everything drawn after it.
void make_pair(search_pair* p, unsigned seed, int measure, bool simple, int n1 = 40) {
  std::mt19937 rng(seed);
  if (simple) {
    p->g1.reset(random_graph(n1, 3 * n1, SIMPLE_NETWORK, &rng));
    p->g2.reset(random_graph(50, 160, SIMPLE_NETWORK, &rng));
  } else {
    p->g1.reset(random_graph(n1, 3 * n1, {0.02, 0.05, false}, &rng));
    p->g2.reset(random_graph(50, 160, {0.02, 0.05, false}, &rng));
  }
  p->scoring = carrier_create(p->g1.get(), p->g2.get(), measure, 1.0f, nullptr);
  p->start.resize(50);
  for (int k = 0; k < 50; ++k) p->start[k] = k;
  std::shuffle(p->start.begin(), p->start.end(), rng);
}

refine_settings by_moves(long long moves, int threads) {
  refine_settings s;
  s.moves = moves;
  s.threads = threads;
  s.seed = 11;
  s.save_moves = 5000;
  return s;
}

refine_settings by_seconds(double seconds, int threads, unsigned seed) {
  refine_settings s;
  s.seconds = seconds;
  s.threads = threads;
  s.seed = seed;
  return s;
}

// Declare the pair before the guard of the run, as the tests here do, so that the networks and the
// scoring outlive the run.
refine_run* begin(const search_pair& p, const refine_settings& s) {
  return refine_run_create(p.g1.get(), p.g2.get(), p.scoring, p.start.data(), &s);
}

// Copies the map out so that two runs' maps compare by value. The length is Network 2's node
// count, since the image is a full permutation.
std::vector<int> best_map(const refine_run* run) {
  const refine_chain* c = refine_run_best(run);
  return std::vector<int>(c->best_image, c->best_image + run->graphs->network2->n_vertices);
}

// The best map's own counts give the best objective.
void expect_best_is_exact(const refine_run* run) {
  // The state is rebuilt from the map alone, so an error gathered while a chain updated its counts
  // move by move would show here. The comparison is exact, with no tolerance.
  const refine_chain* best = refine_run_best(run);
  orl_guard<refine_state, refine_state_delete> check(
      refine_state_create(run->graphs, best->best_image));
  EXPECT_EQ(refine_state_objective(check.get()), best->best_objective);
}

TEST(RefineSearch, ChainsNeverEndBelowTheStartAndImproveARandomMap) {
  for (bool simple : {true, false})
    for (int measure : {ORL_MEASURE_EC, ORL_MEASURE_ICS, ORL_MEASURE_S3}) {
      SCOPED_TRACE(testing::Message() << "simple " << simple << " measure " << measure);
      search_pair p;
      make_pair(&p, 3, measure, simple);
      run_guard run(begin(p, by_moves(40000, 3)));
      EXPECT_EQ(run->graphs->bits2.words != nullptr, simple);
      EXPECT_EQ(refine_run_go(run.get(), nullptr, nullptr, -1), 1);
      EXPECT_GT(refine_run_best(run.get())->best_objective, run->start_objective);
      EXPECT_EQ(refine_run_moves_tried(run.get()), 3 * 40000);
      expect_best_is_exact(run.get());
    }
}

// The chains on a pool's threads, on the calling thread alone and under the serial schedule
// end alike.
TEST(RefineSearch, AMovesBudgetRepeatsExactlyHoweverTheChainsAreScheduled) {
  // With 40 nodes some of Network 2's nodes stay unmatched; with 50 the two networks are of equal
  // size.
  for (int n1 : {40, 50}) {
    search_pair p;
    make_pair(&p, 5, ORL_MEASURE_S3, true, n1);
    run_guard alone(begin(p, by_moves(30000, 4)));
    refine_run_go(alone.get(), nullptr, nullptr, -1);
    for (int serial : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "n1 " << n1 << " serial " << serial);
      pool_guard pool(worker_pool_create(4));
      // This switch is not tied to one pool, so it is put back to 0 right after the run, before
      // any assertion.
      worker_pool_serial_schedule(serial);
      run_guard run(begin(p, by_moves(30000, 4)));
      EXPECT_EQ(refine_run_go(run.get(), pool.get(), nullptr, -1), 1);
      worker_pool_serial_schedule(0);
      // Chains are compared one by one, because two runs could share a best result while their
      // other chains differ.
      for (int k = 0; k < 4; ++k) {
        const refine_chain* a = &alone->chains[k];
        const refine_chain* b = &run->chains[k];
        EXPECT_EQ(b->accepted, a->accepted);
        EXPECT_EQ(b->objective, a->objective);
        EXPECT_EQ(std::vector<int>(b->best_image, b->best_image + 50),
                  std::vector<int>(a->best_image, a->best_image + 50));
      }
    }
  }
}

// Each chain has 23000 moves with a save point every 5000. Stopping at the second leaves 13000 to
// go, and since 23000 is no multiple of 5000 the resumed run also has to end on a short stretch of
// 3000.
TEST(RefineSearch, ASavedStateResumesIntoTheSameResult) {
  for (bool simple : {true, false}) {
    search_pair p;
    make_pair(&p, 8, ORL_MEASURE_S3, simple);
    const refine_settings s = by_moves(23000, 2);
    run_guard whole(begin(p, s));
    refine_run_go(whole.get(), nullptr, nullptr, -1);

    pool_guard pool(worker_pool_create(2));
    run_guard part(begin(p, s));
    // 0 tells that the run paused at the save point limit with budget left.
    EXPECT_EQ(refine_run_go(part.get(), pool.get(), nullptr, 2), 0);
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(refine_run_write(part.get(), file), 0);
    rewind(file);
    search_pair other;
    make_pair(&other, 8, ORL_MEASURE_S3, simple);
    // The start is another one and the budget below is 5 moves instead of 23000, so equal results
    // can only come from what the file restores. Only the networks, the scoring and the number of
    // chains agree with the saved run.
    for (int k = 0; k < 50; ++k) other.start[k] = 49 - k;
    run_guard resumed(begin(other, by_moves(5, 2)));
    ASSERT_EQ(refine_run_read(resumed.get(), file), 0);
    fclose(file);
    EXPECT_EQ(resumed->save_points, 2);
    EXPECT_EQ(refine_run_moves_tried(resumed.get()), 2 * 10000);
    EXPECT_EQ(refine_run_go(resumed.get(), pool.get(), nullptr, -1), 1);
    // Both totals are 2 * 23000, which shows that the saved budget replaced the 5 moves given at
    // creation.
    EXPECT_EQ(refine_run_moves_tried(resumed.get()), refine_run_moves_tried(whole.get()));
    EXPECT_EQ(refine_run_best(resumed.get())->best_objective,
              refine_run_best(whole.get())->best_objective);
    EXPECT_EQ(best_map(resumed.get()), best_map(whole.get()));
  }
}

std::string written(const refine_run* run) {
  FILE* file = tmpfile();
  refine_run_write(run, file);
  // Writing leaves the position at the end of the file, so it is also the size.
  long size = ftell(file);
  rewind(file);
  std::string text(size, '\0');
  EXPECT_EQ(fread(&text[0], 1, size, file), static_cast<size_t>(size));
  fclose(file);
  return text;
}

TEST(RefineSearch, ReadRefusesWhatIsNotASavedState) {
  search_pair p;
  make_pair(&p, 9, ORL_MEASURE_S3, true);
  const refine_settings s = by_moves(1000, 2);
  run_guard run(begin(p, s));
  refine_run_go(run.get(), nullptr, nullptr, -1);
  const std::string good = written(run.get());
  std::string twice_used = good;
  size_t image = twice_used.find("image ");
  size_t second = twice_used.find(' ', image + 6);
  // The first entry repeated: not a permutation.
  std::string first_entry = twice_used.substr(image + 6, second - image - 6);
  size_t third = twice_used.find(' ', second + 1);
  twice_used.replace(second + 1, third - second - 1, first_entry);
  std::string old_version = good;
  old_version.replace(0, 12, "refinement 1");
  // The earlier schedule's state: its temperatures give way to the run's own.
  std::string old_schedule = good;
  old_schedule.replace(0, 12, "refinement 2");
  const size_t temperatures = old_schedule.find("temperatures ");
  old_schedule.replace(temperatures, old_schedule.find(' ', temperatures + 13) - temperatures,
                       "temperatures 0x1p+3");
  std::string unknown_version = good;
  unknown_version.replace(0, 12, "refinement 4");
  // What refine_run_read gives for text, into a run with threads chains; kept is that run.
  auto read_into = [&](const std::string& text, int threads, run_guard* kept) {
    FILE* file = tmpfile();
    fputs(text.c_str(), file);
    rewind(file);
    kept->reset(begin(p, by_moves(1000, threads)));
    const int read = refine_run_read(kept->get(), file);
    fclose(file);
    return read;
  };
  run_guard target;
  const std::string cases[] = {
      "",         "refinement 2\n", "refinement 3\n", good.substr(0, good.size() / 2),
      twice_used, unknown_version,
  };
  for (const std::string& text : cases)
    EXPECT_EQ(read_into(text, 2, &target), 1) << text.substr(0, 40);
  EXPECT_EQ(read_into(good, 3, &target), 1);         // another thread count's
  EXPECT_EQ(read_into(old_version, 2, &target), 2);  // the earlier refinement's, told apart
  EXPECT_EQ(read_into(old_schedule, 2, &target), 0);
  EXPECT_EQ(written(target.get()), good);
  EXPECT_EQ(read_into(good, 2, &target), 0);  // the good text reads back,
  EXPECT_EQ(written(target.get()), good);     // into the same text
}

// Asks for the stop the first time the run reports progress.
void stop_at_once(double, double, void*) { run_stop_request(RUN_STOP_INTERRUPTED); }

TEST(RefineSearch, AStopRequestEndsItWithTheBestKept) {
  for (worker_pool* pool : {static_cast<worker_pool*>(nullptr), worker_pool_create(3)}) {
    pool_guard owned(pool);
    search_pair p;
    make_pair(&p, 4, ORL_MEASURE_S3, true);
    run_guard run(begin(p, by_seconds(3600.0, 3, 1)));
    run_stop_reset();
    const refine_watch watch{stop_at_once, nullptr};
    EXPECT_EQ(refine_run_go(run.get(), pool, &watch, -1), 0);
    EXPECT_EQ(run->stopped, RUN_STOP_INTERRUPTED);
    EXPECT_GE(refine_run_best(run.get())->best_objective, run->start_objective);
    expect_best_is_exact(run.get());
    run_stop_reset();
  }
}

// Fails the first allocation, then the second and so on, until creating the run succeeds. Each
// earlier n must end in one of the two messages instead of a run.
TEST(RefineSearch, EveryFailedAllocationIsReported) {
  search_pair p;
  make_pair(&p, 2, ORL_MEASURE_S3, true);
  const refine_settings s = by_moves(100, 2);
  int n = 1;
  for (;; ++n) {
    orl_alloc_fail_after(n);
    refine_run* run = nullptr;
    // When an allocation fails, begin does not return a run, so run stays null and the message
    // tells which allocation gave up.
    std::string message = abandon_message([&] { run = begin(p, s); });
    // Turned off before the code below allocates for its own needs.
    orl_alloc_fail_after(0);
    if (run) {
      refine_run_delete(run);
      break;
    }
    EXPECT_TRUE(message == "Error allocating auxiliary space. Not enough memory?" ||
                message == "Error allocating alignment. Not enough memory?")
        << n << ": " << message;
  }
  EXPECT_GT(n, 20);  // every record and array of both chains was reached
  refine_run_delete(nullptr);
}

}  // namespace
