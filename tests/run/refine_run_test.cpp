// SPDX-License-Identifier: MIT
// Refinement in the run driver: a stop request during it keeps the best found, and a time
// limit covers the search and the refinement together.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/orl_error.h"
#include "control/run_stop.h"
#include "run/run_observer.h"
#include "run/run_simulation.h"
#include "support/refined_line.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

// Runs the driver with refinement switched on and ends it in three ways: a stop while refining, a
// lasting stop while searching, and a time limit. The outcome is read from the captured log, where
// the order of the stop line and the "Refined from" line tells which phase was ended. The observer
// and the stop request outlive a run, so the tests that set an observer remove it, and all three
// reset the stop request at their end. The paths are named objects because the settings keep only
// pointers to their characters.
const std::string examples = ORLAN_SOURCE_DIR "/examples/";
const std::string example1 = examples + "network1.gw";
const std::string example2 = examples + "network2.sif";

// A search of the example networks on two threads, population 10, as good as endless.
run_settings example_settings(const std::string& prefix) {
  run_settings s;
  s.source_graph_file = example1.c_str();
  s.target_graph_file = example2.c_str();
  s.initial_population_file = nullptr;
  // Points into the caller's string, which therefore has to outlive the run; a temporary passed as
  // prefix would leave it dangling.
  s.output_file_prefix = prefix.c_str();
  s.edge_optimizing_measure = 2;
  s.population_size = 10;
  s.elite_count = 5;
  s.number_of_generations = 1000000000;
  s.output_frequency = 0;
  s.edge_node_weight = 0.5f;
  s.node_matrix_comparison_file = nullptr;
  s.number_of_threads = 2;
  s.time_limit = 0.0;
  return s;
}

std::string run_captured(const run_settings& s) {
  stdout_capture capture;
  // Reaching the end is part of what is checked: an abandoned run shows its message in place of
  // this marker.
  EXPECT_EQ(abandon_message([&] { run_simulation_settings(&s); }), "<not abandoned>");
  return capture.stop();
}

TEST(RunRefine, AStopDuringTheRefinementKeepsTheBestFound) {
  run_fixture f;
  const std::string prefix = f.out + "/stop";
  run_settings s = example_settings(prefix);
  // Three generations are soon over, while an hour of refinement leaves the stop request as the
  // only practical way for the run to end.
  s.number_of_generations = 3;
  s.refine_seconds = 3600;
  // The generation callback, the log callback and the user pointer stay empty; only the fourth
  // slot, called during refinement, asks for the stop.
  run_observer o{nullptr, nullptr, nullptr,
                 [](double, float, void*) { run_stop_request(RUN_STOP_INTERRUPTED); }};
  run_simulation_observe(&o);
  const std::string log = run_captured(s);
  run_simulation_observe(nullptr);
  refined_line line;
  ASSERT_TRUE(find_refined(log, &line)) << log;
  EXPECT_NE(log.find("Stopped during refinement: interrupted\nRefined from "), std::string::npos);
  // The search completed its three generations, so the stop must not be reported as one of the
  // search.
  EXPECT_EQ(log.find("Stopped at generation"), std::string::npos);
  EXPECT_GT(line.to, line.from);
  // "generation final" and its line break are 17 characters: the final record follows the
  // refinement line directly.
  EXPECT_EQ(line.after.substr(0, 17), "generation final\n");
  EXPECT_EQ(list_dir(f.out),
            std::vector<std::string>(
                {"stop_final_alignment.txt", "stop_final_stats.txt", "stop_final_visualize.sif"}));
  run_stop_reset();
}

TEST(RunRefine, AGracefulStopOfTheSearchIsFollowedByTheRefinement) {
  run_fixture f;
  const std::string prefix = f.out + "/graceful";
  run_settings s = example_settings(prefix);
  s.refine_moves = 20000;
  run_observer o{[](int g, int, float, void*) {
                   // Requested at generation 1 of a practically endless search, so that the search
                   // can only have ended through this request.
                   if (g == 1) run_stop_request_lasting(RUN_STOP_INTERRUPTED);
                 },
                 nullptr, nullptr};
  run_simulation_observe(&o);
  const std::string log = run_captured(s);
  run_simulation_observe(nullptr);
  EXPECT_NE(log.find("Stopped at generation 1 of 1000000000: interrupted\nRefined from "),
            std::string::npos)
      << log;
  refined_line line;
  ASSERT_TRUE(find_refined(log, &line));
  // Twice the 20000 of refine_moves, in a run of two threads: the lasting stop did not cut the
  // refinement short.
  EXPECT_EQ(line.moves, 40000);
  EXPECT_GT(line.to, line.from);
  // The lasting request is cleared by its own call, beside the ordinary one, so that neither
  // reaches a later test.
  run_stop_reset_lasting();
  run_stop_reset();
}

TEST(RunRefine, WithATimeLimitTheSearchStopsEarlyEnoughForTheRefinement) {
  run_fixture f;
  const std::string prefix = f.out + "/limit";
  run_settings s = example_settings(prefix);
  s.time_limit = 1.0;
  // Half of the one second limit is meant for refining, so the search has to stop before the limit
  // itself is reached.
  s.refine_seconds = 0.5;
  const std::string log = run_captured(s);
  const size_t stopped = log.find("Stopped at generation ");
  ASSERT_NE(stopped, std::string::npos) << log;
  EXPECT_NE(log.find(": time limit\nRefined from ", stopped), std::string::npos) << log;
  refined_line line;
  ASSERT_TRUE(find_refined(log, &line));
  // Equality is allowed here, unlike in the tests above: a short refinement may find nothing
  // better.
  EXPECT_GE(line.to, line.from);
  const std::string summary = orl_finalstr;
  EXPECT_EQ(summary.rfind("ORLAN++ has finished running: its time limit ended the search at "
                          "generation ",
                          0),
            0u)
      << summary;
  EXPECT_EQ(summary.find("Stopped at generation"), std::string::npos) << summary;
  run_stop_reset();
}

}  // namespace
