// Refinement of the best member after the search, as a user sees it: the log line, exact final
// files, repeatable runs with a moves budget, option errors, the time limit shared with the
// search and a stop request during the refinement.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "control/run_stop.h"
#include "run/orl_error.h"
#include "run/run_fixture.h"
#include "run/run_observer.h"
#include "run/run_simulation.h"
#include "support/test_support.h"

namespace {

using args_list = std::vector<std::string>;

const std::string examples = ORLAN_SOURCE_DIR "/examples/";

// A short search of the example networks (500 and 520 nodes) into f.out/run.
args_list example_args(const run_fixture& f) {
  return {"--network1",        examples + "network1.gw", "--network2",    examples + "network2.sif",
          "--output-dir",      f.out,                    "--output-name", "run",
          "--population-size", "10",                     "--generations", "2",
          "--seed",            "4",                      "--quiet"};
}

args_list with(args_list a, const args_list& more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

struct refined_line {
  double from;
  double to;
  long long moves;
  std::string after;  // the log from the line after it
};

// The "Refined from S to S' in N moves" line of a log.
bool find_refined(const std::string& log, refined_line* line) {
  size_t at = log.find("Refined from ");
  if (at == std::string::npos) return false;
  char tail[64];
  if (sscanf(log.c_str() + at, "Refined from %lf to %lf in %lld moves%63[\n]", &line->from,
             &line->to, &line->moves, tail) != 4)
    return false;
  line->after = log.substr(log.find('\n', at) + 1);
  return true;
}

TEST(OrlanBatchRefine, TheLogLineComesBeforeTheExactFinalStatisticsAndNeverReportsWorse) {
  struct {
    args_list extra;
    const char* score_line;  // the final statistics line that holds the refined score
  } cases[] = {
      {{}, "score "},
      {{"--measure", "EC"}, "EC_score "},
      {{"--measure", "ICS"}, "ICS_score "},
      {{"--measure", "EC", "--node-similarity", examples + "similarity.txt", "--alpha", "0.5"},
       "score "},
  };
  for (const auto& c : cases) {
    run_fixture f;
    process_result r =
        run_batch(with(with(example_args(f), c.extra), {"--threads", "2", "--refine-moves", "30000"}));
    ASSERT_EQ(r.status, 0) << r.err;
    refined_line line;
    ASSERT_TRUE(find_refined(r.out, &line)) << r.out;
    EXPECT_EQ(line.moves, 60000);
    EXPECT_GT(line.to, line.from);  // a random start of ten members is easy to improve
    const std::string stats = read_file(f.out + "/run_final_stats.txt");
    EXPECT_EQ(line.after.substr(0, stats.size()), stats);
    char expected[64];
    snprintf(expected, sizeof expected, "\n%s%f\n", c.score_line, line.to);
    EXPECT_NE(stats.find(expected), std::string::npos) << stats;
  }
}

TEST(OrlanBatchRefine, AMovesBudgetWithASeedRepeatsByteForByte) {
  run_fixture f;
  args_list a = with(example_args(f), {"--threads", "3", "--refine-moves", "20000",
                                        "--output-frequency", "1"});
  process_result first = run_batch(a);
  const std::string files = all_files(f.out);
  process_result second = run_batch(a);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(all_files(f.out), files);
  EXPECT_NE(first.out.find(" in 60000 moves\n"), std::string::npos);
}

TEST(OrlanBatchRefine, BadValuesAreBadUsage) {
  run_fixture f;
  struct {
    args_list extra;
    std::string problem;
  } cases[] = {
      {{"--refine", "x"}, "bad value for --refine: x"},
      {{"--refine", "0"}, "bad value for --refine: 0"},
      {{"--refine", "-1"}, "bad value for --refine: -1"},
      {{"--refine", "5s"}, "bad value for --refine: 5s"},
      {{"--refine"}, "option needs a value: --refine"},
      {{"--refine-moves", "0"}, "bad value for --refine-moves: 0"},
      {{"--refine-moves", "1.5"}, "bad value for --refine-moves: 1.5"},
      {{"--refine-moves", "many"}, "bad value for --refine-moves: many"},
      {{"--refine-moves", "99999999999999999999"},
       "bad value for --refine-moves: 99999999999999999999"},
  };
  for (const auto& c : cases) {
    process_result r = run_batch(with(example_args(f), c.extra));
    EXPECT_EQ(r.status, 2) << c.problem;
    EXPECT_EQ(r.err, "orlan-batch: " + c.problem +
                         "\nusage: orlan-batch --network1 PATH --network2 PATH --output-dir DIR "
                         "[OPTION]...\nTry 'orlan-batch --help' for the list of options.\n");
    EXPECT_EQ(r.out, "");
  }
  process_result help = run_batch({"--help"});
  EXPECT_NE(help.out.find("--refine SECONDS"), std::string::npos);
  EXPECT_NE(help.out.find("--refine-moves M"), std::string::npos);
}

const std::string example1 = examples + "network1.gw";
const std::string example2 = examples + "network2.sif";

// A search of the example networks on two threads, population 10, as good as endless.
run_settings example_settings(const std::string& prefix) {
  return run_settings{example1.c_str(), example2.c_str(), nullptr, prefix.c_str(), 2, 10, 5,
                      1000000000,       0,               0.5f,    nullptr,        2, 0.0};
}

std::string run_captured(const run_settings& s) {
  stdout_capture capture;
  EXPECT_EQ(abandon_message([&] { run_simulation_settings(&s); }), "<not abandoned>");
  return capture.stop();
}

TEST(RunRefine, AStopDuringTheRefinementKeepsTheBestFound) {
  run_fixture f;
  const std::string prefix = f.out + "/stop";
  run_settings s = example_settings(prefix);
  s.number_of_generations = 3;
  s.refine_seconds = 3600;
  run_observer o{nullptr, nullptr, nullptr,
                 [](double, float, void*) { run_stop_request(RUN_STOP_INTERRUPTED); }};
  run_simulation_observe(&o);
  const std::string log = run_captured(s);
  run_simulation_observe(nullptr);
  refined_line line;
  ASSERT_TRUE(find_refined(log, &line)) << log;
  EXPECT_NE(log.find("Stopped during refinement: interrupted\nRefined from "), std::string::npos);
  EXPECT_EQ(log.find("Stopped at generation"), std::string::npos);
  EXPECT_GT(line.to, line.from);
  EXPECT_EQ(line.after.substr(0, 17), "generation final\n");
  EXPECT_EQ(list_dir(f.out), std::vector<std::string>({"stop_final_alignment.txt",
                                                       "stop_final_stats.txt",
                                                       "stop_final_visualize.sif"}));
  run_stop_reset();
}

TEST(RunRefine, WithATimeLimitTheSearchStopsEarlyEnoughForTheRefinement) {
  run_fixture f;
  const std::string prefix = f.out + "/limit";
  run_settings s = example_settings(prefix);
  s.time_limit = 1.0;
  s.refine_seconds = 0.5;
  const std::string log = run_captured(s);
  const size_t stopped = log.find("Stopped at generation ");
  ASSERT_NE(stopped, std::string::npos) << log;
  EXPECT_NE(log.find(": time limit\nRefined from ", stopped), std::string::npos) << log;
  refined_line line;
  ASSERT_TRUE(find_refined(log, &line));
  EXPECT_GE(line.to, line.from);
  EXPECT_EQ(std::string(orl_finalstr).substr(0, 28), "ORLAN++ stopped at generatio");
  run_stop_reset();
}

}  // namespace
