// SPDX-License-Identifier: MIT
// Refinement in the batch tool as a user sees it: the log line before the exact final
// statistics, repeatable runs with a moves budget, option errors.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/refined_line.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

const std::string examples = ORLAN_SOURCE_DIR "/examples/";

// A short search of the example networks (500 and 520 nodes) into f.out/run.
args_list example_args(const run_fixture& f) {
  return {"--network1",
          examples + "network1.gw",
          "--network2",
          examples + "network2.sif",
          "--output-dir",
          f.out,
          "--output-name",
          "run",
          "--population-size",
          "10",
          "--generations",
          "2",
          "--seed",
          "4",
          "--quiet"};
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
    process_result r = run_batch(
        with(with(example_args(f), c.extra), {"--threads", "2", "--refine-moves", "30000"}));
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
  args_list a = with(example_args(f),
                     {"--threads", "3", "--refine-moves", "20000", "--output-frequency", "1"});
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
      {{"--refine", "-1"}, "bad value for --refine: -1"},
      {{"--refine", "5s"}, "bad value for --refine: 5s"},
      {{"--refine"}, "option needs a value: --refine"},
      {{"--refine-moves", "0"}, "bad value for --refine-moves: 0"},
      {{"--refine-moves", "1.5"}, "bad value for --refine-moves: 1.5"},
      {{"--refine-moves", "many"}, "bad value for --refine-moves: many"},
      {{"--refine-moves", "99999999999999999999"},
       "bad value for --refine-moves: 99999999999999999999"},
      {{"--refine", "0%", "--time-limit", "5"}, "bad value for --refine: 0%"},
      {{"--refine", "101%", "--time-limit", "5"}, "bad value for --refine: 101%"},
      {{"--refine", "%", "--time-limit", "5"}, "bad value for --refine: %"},
      {{"--refine", "half%", "--time-limit", "5"}, "bad value for --refine: half%"},
      {{"--refine", "50%%", "--time-limit", "5"}, "bad value for --refine: 50%%"},
      {{"--refine", "90%"}, "--refine with a share needs --time-limit"},
      {{"--refine-start", "best"}, "bad value for --refine-start: best"},
      {{"--refine-start", ""}, "bad value for --refine-start: "},
      {{"--refine-start"}, "option needs a value: --refine-start"},
  };
  for (const auto& c : cases) {
    process_result r = run_batch(with(example_args(f), c.extra));
    EXPECT_EQ(r.status, 2) << c.problem;
    EXPECT_EQ(r.err, "orlan-batch: " + c.problem +
                         "\nusage: orlan-batch --network1 PATH --network2 PATH "
                         "[OPTION]...\nTry 'orlan-batch --help' for the list of options.\n");
    EXPECT_EQ(r.out, "");
  }
  process_result help = run_batch({"--help"});
  EXPECT_NE(help.out.find("--refine SECONDS"), std::string::npos);
  EXPECT_NE(help.out.find("--refine-moves M"), std::string::npos);
  EXPECT_NE(help.out.find("--refine-start START"), std::string::npos);
}

// A dense pair with realistic noise (200 nodes of mean degree 45; the 15 % edges that Network 2
// adds each close an open path of length two), from a near-random start: the seeded refinement
// of a fixed budget reaches the true map's S3. A start temperature fixed in units of one lost
// pair freezes such a pair in a basin near S3 0.4.
TEST(OrlanBatchRefine, ADenseClosurePairReachesTheTrueMap) {
  run_fixture f;
  scratch_dir pair;
  const std::string command = std::string(ORLAN_BINARY_DIR "/orlan-generate") +
                              " --seed 1 --nodes 200 --extra 0 --retain 0.8 --link 0.5"
                              " --remove 0 --add 0.15 --noise closure --out '" +
                              pair.path() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string identity;
  for (int k = 1; k <= 200; ++k) {
    char line[32];
    snprintf(line, sizeof line, "P%04d P%04d\n", k, k);
    identity += line;
  }
  pair.write("true.txt", identity);
  const args_list networks = {"--network1", pair.file("network1.gw"), "--network2",
                              pair.file("network2.sif")};
  process_result truth = run_batch(with(networks, {"--evaluate", pair.file("true.txt")}));
  ASSERT_EQ(truth.status, 0) << truth.err;
  EXPECT_NE(truth.out.find("\nS3_score 0.869507\n"), std::string::npos) << truth.out;
  const args_list search = with(networks, {"--output-dir", f.out, "--population-size", "10",
                                           "--generations", "1", "--threads", "1", "--quiet"});
  for (const char* seed : {"1", "3"}) {
    process_result r = run_batch(with(search, {"--seed", seed, "--refine-moves", "1000000"}));
    ASSERT_EQ(r.status, 0) << r.err;
    refined_line line;
    ASSERT_TRUE(find_refined(r.out, &line)) << r.out;
    EXPECT_LT(line.from, 0.2) << seed;
    EXPECT_NE(r.out.find("\nS3_score 0.869507\n"), std::string::npos) << seed << r.out;
  }
  // From the relaxation a thousand moves are enough: it starts at the true map.
  process_result r =
      run_batch(with(search, {"--seed", "1", "--refine-moves", "1000", "--refine-start", "relax"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nS3_score 0.869507\n"), std::string::npos) << r.out;
}

// A share of the whole limit: with 100 % the search stops after its first ranking and the
// refinement has the rest, as with --refine of the limit itself.
TEST(OrlanBatchRefine, AShareOfTheTimeLimitIsThatMuchOfIt) {
  run_fixture f;
  process_result r =
      run_batch(with(example_args(f), {"--time-limit", "0.5", "--refine", "100%", "--quiet"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Stopped at generation 0 of "), std::string::npos) << r.out;
  refined_line line;
  EXPECT_TRUE(find_refined(r.out, &line)) << r.out;
}

// The refinement's budget and start are part of the checkpoint: a run resumed from the
// checkpoint of its last generation refines as the run did and writes the same files.
TEST(OrlanBatchRefine, AResumedRunRefinesAsTheRunDid) {
  std::vector<std::string> alignments;
  for (const char* start : {"search", "relax"}) {
    SCOPED_TRACE(start);
    run_fixture f;
    args_list a = with(example_args(f), {"--threads", "2", "--refine-moves", "20000",
                                         "--checkpoint-every", "1", "--refine-start", start});
    process_result whole = run_batch(a);
    ASSERT_EQ(whole.status, 0) << whole.err;
    const std::string files = all_files(f.out);
    process_result resumed = run_batch({"--resume", f.out + "/run_checkpoint.orl", "--quiet"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_NE(resumed.out.find(" in 40000 moves\n"), std::string::npos) << resumed.out;
    EXPECT_EQ(all_files(f.out), files);
    alignments.push_back(read_file(f.out + "/run_final_alignment.txt"));
  }
  EXPECT_NE(alignments[0], alignments[1]);
  run_fixture f;
  args_list a = with(example_args(f),
                     {"--threads", "2", "--refine-moves", "20000", "--checkpoint-every", "1"});
  ASSERT_EQ(run_batch(a).status, 0);
  process_result refused =
      run_batch({"--resume", f.out + "/run_checkpoint.orl", "--refine", "5", "--quiet"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("option not allowed with --resume: --refine"), std::string::npos);
  refused = run_batch({"--resume", f.out + "/run_checkpoint.orl", "--refine-start", "relax"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("option not allowed with --resume: --refine-start"),
            std::string::npos);
}

}  // namespace
