// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "islands/islands_fixture.h"
#include "support/memory_refusal.h"
#include "support/processor_mask.h"

#include "orlan_version.h"

namespace {

// A job of the fixture networks into f.out/run.
args_list base_args(const run_fixture& f) {
  // Tests append their own options to this list and may repeat one, such as --network1; they rely
  // on the later value taking effect.
  return {"--network1",
          f.network1,
          "--network2",
          f.network2,
          "--output-dir",
          f.out,
          "--output-name",
          "run",
          "--population-size",
          "8",
          "--generations",
          "6",
          "--output-frequency",
          "3",
          "--seed",
          "11",
          "--quiet"};
}

// Standard output without its first line.
std::string after_first_line(const std::string& text) {
  const size_t end = text.find('\n');
  // Text without a line break has no second line, so the result is empty.
  return end == std::string::npos ? "" : text.substr(end + 1);
}

// Without a line break find gives npos, and the whole text is returned.
std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// A generated pair of 40 and about 50 nodes in dir, on which the islands' searches differ.
struct generated_pair {
  std::string network1, network2;
  explicit generated_pair(const scratch_dir& dir) {
    const std::string out = dir.file("generated");
    // The directory name is fixed, so a scratch directory holds one generated pair.
    std::filesystem::create_directory(out);
    const std::string command = std::string(ORLAN_BINARY_DIR "/orlan-generate --seed 5 ") +
                                "--nodes 40 --out " + out + " > /dev/null";
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_EQ(system(command.c_str()), 0);
    network1 = out + "/network1.gw";
    network2 = out + "/network2.sif";
  }
};

TEST(OrlanIslands, OneRankWritesTheFilesAndLogOfOrlanBatch) {
  struct one_rank_case {
    const char* threads;
    args_list more;
  };
  // One, three and two threads are tried; the last case adds refinement and checkpoints, so those
  // files and log lines are compared as well.
  const std::vector<one_rank_case> cases = {
      {"1", {}}, {"3", {}}, {"2", {"--refine-moves", "5000", "--checkpoint-every", "2"}}};
  for (const one_rank_case& c : cases) {
    SCOPED_TRACE(std::string(c.threads) + (c.more.empty() ? "" : " refined"));
    run_fixture f;
    const args_list args = with(with(base_args(f), {"--threads", c.threads}), c.more);
    process_result batch = run_batch(args);
    ASSERT_EQ(batch.status, 0) << batch.err;
    const std::string batch_files = all_files(f.out);
    // Both programs write to the same path, so any path in their output is equal. The first result
    // is kept in memory and the folder emptied, so that no file of orlan-batch can pass for one of
    // the job's.
    std::filesystem::remove_all(f.out);
    std::filesystem::create_directory(f.out);
    process_result islands = run_islands(1, args);
    ASSERT_EQ(islands.status, 0) << islands.err;
    // orlan-islands also gives each checkpoint a second name; the rest is orlan-batch's.
    std::filesystem::remove(f.out + "/run_checkpoint.orl.previous");
    EXPECT_EQ(all_files(f.out), batch_files);
    EXPECT_EQ(first_line(islands.out), std::string("Islands: 1 rank of ") + c.threads +
                                           (c.threads[0] == '1' ? " thread" : " threads"));
    // Apart from the line about the islands, the log must match orlan-batch's character for
    // character.
    EXPECT_EQ(after_first_line(islands.out), batch.out);
    EXPECT_EQ(islands.err, "");
    if (!c.more.empty()) {
      // This shows that the refinement really ran; two logs that both lacked the line would be
      // equal too.
      EXPECT_EQ(occurrences(batch.out, "Refined from "), 1) << batch.out;
    }
  }
}

TEST(OrlanIslands, ARankDefaultsToTheProcessorsItMayRunOn) {
  // As under taskset -c, or a scheduler's cpuset: mpirun's ranks inherit the mask.
  for (int wanted : {1, 2}) {
    run_fixture f;
    // The mask is set before the job starts and must stay alive until it ends, as the child
    // processes take it over from this one.
    processor_mask mask(wanted);
    process_result r = run_islands(1, base_args(f));
    ASSERT_EQ(r.status, 0) << r.err;
    // The expected number is the mask's own count and not wanted, so the test follows what the
    // mask reports.
    EXPECT_EQ(first_line(r.out), "Islands: 1 rank of " + std::to_string(mask.count) +
                                     (mask.count == 1 ? " thread" : " threads"));
  }
}

TEST(OrlanIslands, ASeededThreeRankJobRepeatsByteForByte) {
  scratch_dir dir;
  generated_pair pair(dir);
  std::string texts[2], outs[2];
  // Both rounds use one output path, emptied in between, so paths in the log cannot make the texts
  // differ.
  const std::string out = dir.file("out");
  for (int k = 0; k < 2; k++) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    // With 12 generations and an interval of 2, exchanges follow generations 2, 4, 6, 8 and 10.
    // The job therefore repeats only if three communicating ranks of two threads each behave the
    // same every time.
    process_result r = run_islands(3, {"--network1",
                                       pair.network1,
                                       "--network2",
                                       pair.network2,
                                       "--output-dir",
                                       out,
                                       "--population-size",
                                       "20",
                                       "--generations",
                                       "12",
                                       "--output-frequency",
                                       "4",
                                       "--threads",
                                       "2",
                                       "--seed",
                                       "3",
                                       "--migration-interval",
                                       "2",
                                       "--migrants",
                                       "3",
                                       "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    texts[k] = all_files(out);
    outs[k] = r.out;
  }
  // The files and the log are compared separately, so a failure shows which of them changed.
  EXPECT_EQ(texts[0], texts[1]);
  EXPECT_EQ(outs[0], outs[1]);
  EXPECT_EQ(first_line(outs[0]), "Islands: 3 ranks of 2 threads");
}

// The line "Refined from A to B in N moves" of a log, or zeros when it has none.
struct refined_line {
  float from = 0, to = 0;
  long long moves = 0;
};

refined_line refined_of(const std::string& log) {
  refined_line r;
  const size_t at = log.find("Refined from ");
  if (at == std::string::npos) return r;
  // All three numbers must be read; a line in another form fails here instead of passing as zeros.
  EXPECT_EQ(
      sscanf(log.c_str() + at, "Refined from %f to %f in %lld moves", &r.from, &r.to, &r.moves), 3);
  return r;
}

// Without exchanges each island is orlan-batch with the seed S + r: the job's final files
// are those of the best of these runs (the first of equals), and they recount exactly; each
// island refines its own best with the seed of its rank, and the log's line of the
// refinement gives the best over the islands before and after, and the moves of them all.
// The seed 4294967294 gives the ranks the seeds 4294967294, 4294967295 and 0.
TEST(OrlanIslands, TheFinalBestIsTheBestOverTheIslandsAndRecountsExactly) {
  for (const args_list& more : {args_list{}, args_list{"--refine-moves", "20000"}}) {
    SCOPED_TRACE(more.empty() ? "search" : "refined");
    scratch_dir dir;
    generated_pair pair(dir);
    auto args = [&](const std::string& out, const std::string& seed) {
      return with(args_list{"--network1", pair.network1, "--network2", pair.network2,
                            "--output-dir", out, "--output-name", "run", "--population-size", "12",
                            "--generations", "5", "--threads", "1", "--seed", seed, "--quiet"},
                  more);
    };
    const std::string job_out = dir.file("job");
    std::filesystem::create_directory(job_out);
    process_result job = run_islands(3, with(args(job_out, "4294967294"), {"--migrants", "0"}));
    ASSERT_EQ(job.status, 0) << job.err;

    float best_score = -1;
    std::string best_files;
    std::vector<float> scores;
    refined_line expected;
    for (const char* seed : {"4294967294", "4294967295", "0"}) {
      const std::string out = dir.file(std::string("batch") + seed);
      std::filesystem::create_directory(out);
      process_result batch = run_batch(args(out, seed));
      ASSERT_EQ(batch.status, 0) << batch.err;
      const std::string stats = read_file(out + "/run_final_stats.txt");
      const float score = std::stof(stats.substr(stats.find("score ") + 6));
      scores.push_back(score);
      if (score > best_score) {
        best_score = score;
        best_files = all_files(out);
      }
      const refined_line island = refined_of(batch.out);
      expected.from = std::max(expected.from, island.from);
      expected.to = std::max(expected.to, island.to);
      expected.moves += island.moves;
    }
    // The islands must differ for the test to tell them apart.
    EXPECT_FALSE(scores[0] == scores[1] && scores[1] == scores[2]);
    EXPECT_EQ(all_files(job_out), best_files);
    const refined_line got = refined_of(job.out);
    EXPECT_EQ(got.from, expected.from);
    EXPECT_EQ(got.to, expected.to);
    EXPECT_EQ(got.moves, expected.moves);
    if (!more.empty()) {
      EXPECT_EQ(got.moves, 3 * 20000) << job.out;
    }

    process_result recount = run_batch({"--network1", pair.network1, "--network2", pair.network2,
                                        "--evaluate", job_out + "/run_final_alignment.txt"});
    ASSERT_EQ(recount.status, 0) << recount.err;
    const std::string stats = read_file(job_out + "/run_final_stats.txt");
    EXPECT_NE(recount.out.find(stats), std::string::npos) << recount.out;
  }
}

TEST(OrlanIslands, ATimeLimitStopsEveryRankAtOneGeneration) {
  run_fixture f;
  process_result r =
      run_islands(2, {"--network1", f.network1, "--network2", f.network2, "--output-dir", f.out,
                      "--output-name", "run", "--population-size", "6", "--generations",
                      "2000000000", "--threads", "1", "--time-limit", "0.5", "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(occurrences(r.out, "Stopped at generation "), 1);
  EXPECT_NE(r.out.find(" of 2000000000: time limit\n"), std::string::npos);
  EXPECT_EQ(list_dir(f.out),
            std::vector<std::string>(
                {"run_final_alignment.txt", "run_final_stats.txt", "run_final_visualize.sif"}));
}

struct refusal_case {
  const char* name;
  args_list more;       // added to the fixture job's options
  int status;           // of every rank
  std::string message;  // a line of standard error, once
};

TEST(OrlanIslands, ARefusedJobIsReportedOnceAndEveryRankExits) {
  run_fixture f;
  const std::string lists = f.dir.path();
  f.dir.write("pop0.txt", "");
  f.dir.write("pop1.txt", "");
  const std::vector<refusal_case> cases = {
      {"missing network",
       {"--network1", f.dir.file("missing.gw")},
       1,
       "--network1. No such file: " + f.dir.file("missing.gw")},
      {"too many migrants",
       {"--migrants", "9"},
       1,
       "\"Migrants\" must be no more than the population size"},
      {"one rank's list missing",
       {"--initial-population", lists + "/pop%r.txt"},
       1,
       "--initial-population. No such file: " + lists + "/pop2.txt"},
      {"bad interval",
       {"--migration-interval", "0"},
       2,
       "orlan-islands: bad value for --migration-interval: 0"},
      {"number with trailing text",
       {"--generations", "10k"},
       2,
       "orlan-islands: bad value for --generations: 10k"},
      {"evaluate",
       {"--evaluate", f.network1},
       2,
       "orlan-islands: --evaluate runs no search: use orlan-batch"},
  };
  for (const refusal_case& c : cases) {
    SCOPED_TRACE(c.name);
    process_result r = run_each_rank_status(3, with(base_args(f), c.more));
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(occurrences("\n" + r.err, "\n" + c.message + "\n"), 1) << r.err;
    EXPECT_EQ(occurrences(r.err, c.message), 1) << r.err;
    EXPECT_EQ(occurrences(r.err, "rank exit " + std::to_string(c.status) + "\n"), 3) << r.err;
    EXPECT_EQ(list_dir(f.out), std::vector<std::string>());
  }
  // mpirun itself exits with the status of the ranks.
  EXPECT_EQ(run_islands(2, with(base_args(f), cases[0].more)).status, 1);
  EXPECT_EQ(run_islands(2, with(base_args(f), cases[3].more)).status, 2);
}

// Every rank reads the same files; what the readers say of them is said once, by rank 0, as
// the log is.
TEST(OrlanIslands, TheReadersWarnOnceForTheJob) {
  run_fixture f;
  const std::string repeated = f.dir.write("repeated.txt", "a b\nb c\nc a\nb a\n");
  process_result r = run_islands(3, with(base_args(f), {"--network1", repeated}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "warning: Network file " + repeated + ": 1 repeated edges ignored.\n");
}

// Ranks given other files under one path, or other options (an MPMD mpirun stands in for
// hosts that disagree), are refused once their networks are read, before any exchange: rank 0
// names the first value that differs and the lowest rank that has it, and every rank exits 1.
TEST(OrlanIslands, RanksThatDisagreeOnTheirJobAreRefusedOnce) {
  run_fixture f;
  const std::string bigger = f.dir.write("bigger.sif", read_file(f.network2) + "f pp g\n");
  const struct {
    args_list others;
    std::string message;
  } cases[] = {
      {{"--network2", bigger},
       "The ranks disagree on the nodes of Network 2: rank 1 has 7, rank 0 has 6"},
      {{"--population-size", "10"},
       "The ranks disagree on --population-size: rank 1 has 10, rank 0 has 8"},
      {{"--migrants", "2"}, "The ranks disagree on --migrants: rank 1 has 2, rank 0 has 1"},
      {{"--generations", "9"}, "The ranks disagree on --generations: rank 1 has 9, rank 0 has 6"},
      {{"--migration-interval", "2"},
       "The ranks disagree on --migration-interval: rank 1 has 2, rank 0 has 10"},
      {{"--refine-moves", "100"},
       "The ranks disagree on the refinement: rank 1 has on, rank 0 has off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    process_result r =
        run_mpmd_each_rank_status({{1, base_args(f)}, {2, with(base_args(f), c.others)}});
    EXPECT_EQ(occurrences("\n" + r.err, "\n" + c.message + "\n"), 1) << r.err;
    EXPECT_EQ(occurrences(r.err, "rank exit 1\n"), 3) << r.err;
    EXPECT_EQ(occurrences(r.err, "The ranks disagree"), 1) << r.err;
    EXPECT_EQ(r.out.find("saved to"), std::string::npos) << r.out;
    EXPECT_EQ(list_dir(f.out), std::vector<std::string>());
  }
}

// Each rank checks its own population against the machine's memory before allocating it.
TEST(OrlanIslands, APopulationBeyondMemoryIsRefusedOnceBeforeItIsAllocated) {
  run_fixture f;
  const std::string chain = f.dir.write("chain.txt", chain_network());
  // The second --network2 and --population-size replace those of the base options; the chain's
  // 2000 nodes make each member of the huge population larger.
  process_result r = run_each_rank_status(
      3, with(base_args(f), {"--network2", chain, "--population-size",
                             std::to_string(kHugePopulation), "--threads", "1"}));
  const std::string message = huge_population_refusal(1);
  // An empty message would make the count below meaningless, so the test stops here.
  ASSERT_NE(message, "");
  // The log shows that both networks were read before the refusal, and that one rank alone writes
  // it. The graph lines come once, not three times.
  EXPECT_EQ(r.out, "Islands: 3 ranks of 1 thread\nGraph " + f.network1 +
                       " read. 5 vertices, 5 edges.\nGraph " + chain +
                       " read. 2000 vertices, 1999 edges.\n");
  EXPECT_EQ(occurrences("\n" + r.err, "\n" + message + "\n"), 1) << r.err;
  EXPECT_EQ(occurrences(r.err, "rank exit 1\n"), 3) << r.err;
  EXPECT_EQ(list_dir(f.out), std::vector<std::string>());
}

// The launch checks of the output places run on every rank before its search: an output
// folder that cannot take files (rank 0 writes them), and a rank's checkpoint that would
// replace an input. Reported once, and every rank exits with 1.
TEST(OrlanIslands, OutputPlacesAreCheckedOnEveryRankBeforeTheSearch) {
  run_fixture f;
  const std::string inputs = f.dir.path();
  // In the second case "net%r.gw" names the first network's file on rank 1 only. Rank 0's path is
  // a different one, so the clash is found only if every rank checks its own path and the result
  // is shared.
  struct {
    args_list more;
    std::string message;
  } cases[] = {
      {{"--output-name", "nosub/run"},
       "Output files cannot be created in " + f.out + "/nosub: No such file or directory"},
      {{"--checkpoint", inputs + "/net%r.gw", "--checkpoint-every", "1"},
       "Checkpoint " + f.network1 + " would replace the input file " + f.network1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    process_result r = run_each_rank_status(2, with(base_args(f), c.more));
    EXPECT_EQ(occurrences(r.err, c.message + "\n"), 1) << r.err;
    EXPECT_EQ(occurrences(r.err, "rank exit 1\n"), 2) << r.err;
    // The refusal must come before any output; not even a partial file may be left in the folder.
    EXPECT_EQ(list_dir(f.out), std::vector<std::string>());
  }
}

// A rank that dies (killed here once the job is under way) ends the whole job: mpirun
// returns instead of leaving the other ranks waiting for it.
TEST(OrlanIslands, ARankThatDiesEndsTheJob) {
  run_fixture f;
  mpi_job job(3, islands_program(),
              {"--network1", f.network1, "--network2", f.network2, "--output-dir", f.out,
               "--output-name", "run", "--population-size", "6", "--generations", "2000000000",
               "--output-frequency", "1", "--threads", "1", "--quiet"});
  const std::string started = f.out + "/run_S3_6_2000000000_0.txt";
  for (int k = 0; k < 3000 && !file_present(started); k++)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(file_present(started));
  std::vector<pid_t> ranks = job.ranks();
  ASSERT_EQ(ranks.size(), 3u);
  ASSERT_EQ(kill(ranks.back(), SIGKILL), 0);
  process_result r = job.wait(60);
  EXPECT_NE(r.status, -1) << "the job went on after one of its ranks died";
  EXPECT_NE(r.status, 0);
}

TEST(OrlanIslands, HelpAndVersionNeedNoMpirun) {
  process_result help = run_program(islands_program(), {"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(first_line(help.out),
            "usage: mpirun -n R orlan-islands --network1 PATH --network2 PATH [OPTION]...");
  EXPECT_NE(
      help.out.find("  --migration-interval K     generations between exchanges (default 10)\n"),
      std::string::npos);
  EXPECT_NE(help.out.find("  --migrants M "), std::string::npos);
  EXPECT_NE(help.out.find("  --similarity-pairs PATH "), std::string::npos);
  EXPECT_NE(help.out.find("  --refine-moves M "), std::string::npos);
  EXPECT_EQ(help.out.find("--evaluate"), std::string::npos);
  process_result version = run_program(islands_program(), {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "orlan-islands (ORLAN++) " ORLAN_VERSION_TEXT "\n");
}

}  // namespace
