// SPDX-License-Identifier: MIT
// orlan-batch with sparse similarity pairs and the scoring of existing alignments
// (--similarity-pairs, --similarity-raw, --evaluate), started as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

// A seeded one-thread run of the fixture networks into dir/run.
args_list seeded_run(const run_fixture& f, const std::string& dir) {
  // Every run gets the same output name, so runs into different folders leave file names that can
  // be compared directly. Seed 7 and the single thread make two runs differ only by the options a
  // test adds.
  return {"--quiet",  "--threads",         "1",        "--seed",        "7", "--network1",
          f.network1, "--network2",        f.network2, "--output-dir",  dir, "--output-name",
          "run",      "--population-size", "12",       "--generations", "6"};
}

// Names no output folder: a test that wants the statistics saved adds --output-dir, the others
// read them from standard output.
args_list evaluate_args(const run_fixture& f, const std::string& alignment) {
  return {"--evaluate", alignment, "--network1", f.network1, "--network2", f.network2};
}

// The name has to be new within the fixture: create_directory accepts a folder that already
// exists, and files left in it would then enter the comparisons.
std::string fresh_dir(const run_fixture& f, const std::string& name) {
  std::string dir = f.dir.file(name);
  std::filesystem::create_directory(dir);
  return dir;
}

// A 5 x 6 dense matrix and the same values as sparse pairs (every cell not listed is 0).
const char kDense[] =
    "5 6\n0.9 0 0 0 0 0.2\n0 0.8 0 0 0 0\n0 0 0.7 0.1 0 0\n0 0 0 0.6 0 0\n0 0 0 0 0.5 0\n";
// Rows are Network 1 nodes a to e and columns Network 2 nodes a to f, so "a f 0.2" is the sixth
// value of the first row and "c d 0.1" the fourth of the third. Keep both constants in step.
const char kPairs[] = "a a 0.9\na f 0.2\nb b 0.8\nc c 0.7\nc d 0.1\nd d 0.6\ne e 0.5\n";

// Recounts the edges from the alignment file itself, so the tool's counts are checked against a
// separate computation. The text has the form of the three lines that --evaluate adds after the
// usual final statistics.
std::string counts_of(const std::string& alignment_file) {
  std::map<std::string, std::string> map;
  for (const name_pair& p : read_pairs(alignment_file)) map[p.first] = p.second;
  recount c = recount_alignment(map);
  return "conserved_edges " + std::to_string(c.conserved) + "\ninduced_edges " +
         std::to_string(c.induced) + "\nunion_edges " + std::to_string(c.union_edges) + "\n";
}

// Two runs with equal seeds differ only in how the similarity is given, so a value read into the
// wrong cell can show up as a difference in the output files or the log.
TEST(BatchSimilarity, SparsePairsRunAsTheEqualDenseMatrix) {
  run_fixture f;
  std::string dense = f.dir.write("dense.txt", kDense);
  std::string pairs = f.dir.write("pairs.tsv", kPairs);
  std::string by_dense = fresh_dir(f, "dense");
  std::string by_pairs = fresh_dir(f, "pairs");
  process_result a = run_batch(with(seeded_run(f, by_dense), {"--node-similarity", dense}));
  process_result b = run_batch(with(seeded_run(f, by_pairs), {"--similarity-pairs", pairs}));
  ASSERT_EQ(a.status, 0) << a.err;
  ASSERT_EQ(b.status, 0) << b.err;
  EXPECT_EQ(b.err, "");
  EXPECT_EQ(all_files(by_pairs), all_files(by_dense));
  // The log is the same but for the line of the similarity read and the folder names.
  std::string log = b.out;
  // The 7 is the number of lines in kPairs, and 5 of 5 holds because each of a to e starts at
  // least one of them. Changing kPairs changes this text.
  std::string line =
      "Similarity file " + pairs + " read. 7 pairs, 5 of 5 Network 1 nodes with one.\n";
  size_t at = log.find(line);
  ASSERT_NE(at, std::string::npos) << log;
  // This line has to go before the folder names are replaced: the path of pairs.tsv begins with
  // the path of the pairs folder, so the loop below would alter it and the line would no longer be
  // found.
  log.erase(at, line.size());
  // Ends because the replacement does not contain the text searched for.
  for (size_t k; (k = log.find(by_pairs)) != std::string::npos;)
    log.replace(k, by_pairs.size(), by_dense);
  // With that one line removed nothing is left over, so the dense run prints no line of its own
  // for its matrix.
  EXPECT_EQ(log, a.out);
}

TEST(BatchSimilarity, WarningsGoToStandardError) {
  run_fixture f;
  std::string text = "# bitscores, columns swapped\n";
  // Each line pairs an unknown name with the known node a. The twelve lines are reported as one
  // warning with a total, and the # line above is not counted.
  for (int k = 0; k < 12; ++k) text += "ghost" + std::to_string(k) + " a 7\n";
  text += "a a 900\nb b 450\nb b 300\n";  // Network 2's names are also Network 1's: not swapped
  std::string pairs = f.dir.write("pairs.txt", text);
  process_result r = run_batch(with(seeded_run(f, f.out), {"--similarity-pairs", pairs}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "warning: 12 lines name nodes that neither network has\n"
            "warning: 1 line repeats a pair listed before: the pair keeps its larger "
            "value\nwarning: similarity values in " +
                pairs +
                " go up to 900: all are divided by 900 to lie between 0 and 1 "
                "(--similarity-raw keeps them as they are)\n");
  // The identity alignment scored with the raw values: (900 + 450) / 5.
  std::string identity = f.dir.write("identity.txt", "a a\nb b\nc c\nd d\ne e\n");
  // Same pairs file, now with --similarity-raw, so the 900 and 450 reach the score undivided.
  process_result raw = run_batch({"--evaluate", identity, "--network1", f.network1, "--network2",
                                  f.network2, "--similarity-pairs", pairs, "--similarity-raw"});
  ASSERT_EQ(raw.status, 0) << raw.err;
  // Only the warning about division has to be gone; the other two are not checked here.
  EXPECT_EQ(raw.err.find("divided"), std::string::npos);
  // Also shows which repeated value was kept: 300 for b would give (900 + 300) / 5 = 240, and
  // adding both would give 330. Nodes c, d and e have no pair and add 0.
  EXPECT_NE(raw.out.find("node_score 270.000000\n"), std::string::npos) << raw.out;
}

TEST(BatchSimilarity, SparsePairsAndAMatrixTogetherAreBadUsage) {
  run_fixture f;
  std::string pairs = f.dir.write("pairs.tsv", kPairs);
  // One file serves both options, since the combination is refused whatever the file holds. Bad
  // usage exits with 2, unlike the refused settings further down, which exit with 1.
  process_result r = run_batch(
      with(seeded_run(f, f.out), {"--similarity-pairs", pairs, "--node-similarity", pairs}));
  EXPECT_EQ(r.status, 2);
  // Only the first line is compared, as the usage text follows it.
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "orlan-batch: --similarity-pairs cannot be combined with --node-similarity");
  EXPECT_TRUE(list_dir(f.out).empty());
}

TEST(BatchSimilarity, EvaluatingTheFinalAlignmentReproducesTheFinalStatistics) {
  run_fixture f;
  std::string dense = f.dir.write("dense.txt", kDense);
  std::string pairs = f.dir.write("pairs.tsv", kPairs);
  // The defaults, then another measure with each of the two similarity forms. Each set goes to
  // both the run and the scoring, because the scores depend on these options.
  const std::vector<args_list> settings = {
      {},
      {"--measure", "EC", "--node-similarity", dense, "--alpha", "0.3"},
      {"--measure", "ICS", "--similarity-pairs", pairs},
  };
  int n = 0;
  for (const args_list& s : settings) {
    std::string run_dir = fresh_dir(f, "run" + std::to_string(n));
    // The counter moves on only here, so run0 is paired with scored0, run1 with scored1, and so
    // on.
    std::string scored_dir = fresh_dir(f, "scored" + std::to_string(n++));
    process_result run = run_batch(with(seeded_run(f, run_dir), s));
    ASSERT_EQ(run.status, 0) << run.err;
    std::string final_alignment = run_dir + "/run_final_alignment.txt";
    process_result scored = run_batch(with(with(evaluate_args(f, final_alignment), s),
                                           {"--output-dir", scored_dir, "--output-name", "run"}));
    ASSERT_EQ(scored.status, 0) << scored.err;
    EXPECT_EQ(scored.err, "");
    // What the scoring should save: the run's own final statistics followed by the recounted
    // edges.
    std::string record = read_file(run_dir + "/run_final_stats.txt") + counts_of(final_alignment);
    EXPECT_EQ(read_file(scored_dir + "/run_final_stats.txt"), record);
    EXPECT_EQ(read_file(scored_dir + "/run_final_visualize.sif"),
              read_file(run_dir + "/run_final_visualize.sif"));
    // The scoring saves two files and does not write the alignment again.
    EXPECT_EQ(list_dir(scored_dir),
              std::vector<std::string>({"run_final_stats.txt", "run_final_visualize.sif"}));
    std::string tail = "Alignment " + final_alignment + " read.\n" + record +
                       "Statistics saved to " + scored_dir + "/run_final_stats.txt\n" +
                       "Common conserved subgraph saved to " + scored_dir +
                       "/run_final_visualize.sif\n";
    // Without this check a shorter output would make the subtraction below wrap around, and substr
    // would throw instead of the test failing with a message.
    ASSERT_GE(scored.out.size(), tail.size());
    EXPECT_EQ(scored.out.substr(scored.out.size() - tail.size()), tail);
  }
}

TEST(BatchSimilarity, OtherFormsOfTheAlignmentScoreTheSame) {
  run_fixture f;
  std::string run_dir = fresh_dir(f, "run");
  ASSERT_EQ(run_batch(seeded_run(f, run_dir)).status, 0);
  std::string final_alignment = run_dir + "/run_final_alignment.txt";
  std::string record = read_file(run_dir + "/run_final_stats.txt") + counts_of(final_alignment);
  std::vector<name_pair> pairs = read_pairs(final_alignment);
  // Reversing the lines shows that their order does not matter to the score.
  std::reverse(pairs.begin(), pairs.end());
  std::string tabs, swapped;
  for (const name_pair& p : pairs) {
    // Tabs and Windows line ends in one form, exchanged columns in the other.
    tabs += p.first + "\t" + p.second + "\r\n";
    swapped += p.second + " " + p.first + "\n";
  }
  for (const std::string& text : {tabs, swapped}) {
    std::string path = f.dir.write("other.txt", text);
    process_result r = run_batch(evaluate_args(f, path));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Alignment " + path + " read.\n" + record), std::string::npos) << r.out;
  }
}

// Scorings refused for their settings or their other inputs (the refused alignment listings
// are in their shared table, read by BatchInputFiles).
TEST(BatchSimilarity, RefusedEvaluationsPrintTheMessageAndExitOne) {
  run_fixture f;
  std::string missing = f.dir.file("missing");
  std::string good = f.dir.write("good.txt", "a a\nb b\nc c\nd d\ne e\n");
  struct {
    args_list args;
    std::string message;
  } cases[] = {
      {with(evaluate_args(f, good), {"--network1", missing}),
       "--network1. No such file: " + missing},
      {with(evaluate_args(f, good), {"--output-dir", missing}),
       "--output-dir. No such directory: " + missing},
      {with(evaluate_args(f, good), {"--alpha", "2"}),
       "--alpha needs to be between 0 and 1 inclusive"},
      {with(evaluate_args(f, good), {"--node-similarity", missing}),
       "--node-similarity. No such file: " + missing},
      {with(evaluate_args(f, good), {"--similarity-pairs", missing}),
       "Error opening similarity file: " + missing},
  };
  for (const auto& c : cases) {
    process_result r = run_batch(c.args);
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err, c.message + "\n");
    // No search was started before the refusal.
    EXPECT_EQ(r.out.find("generation"), std::string::npos);
  }
}

TEST(BatchSimilarity, HelpNamesTheNewOptions) {
  process_result r = run_batch({"--help"});
  EXPECT_EQ(r.status, 0);
  // Looks for each option together with its PATH placeholder, where it takes one.
  for (const char* option : {"--similarity-pairs PATH", "--similarity-raw", "--evaluate PATH"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

}  // namespace
