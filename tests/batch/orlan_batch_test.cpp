// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "orlan_version.h"
#include "support/abandoned_runs.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

// A small complete run of the fixture networks into f.out/run.
args_list base_args(const run_fixture& f) {
  // Tests add their own options after this list, and a repeated option replaces the one given
  // here: the advisory test below adds --generations 10 and gets files named run_S3_6_10_*, not
  // run_S3_6_4_*. These values also show up in the expected file names, so changing one means
  // changing those names too.
  return {"--network1",    f.network1, "--network2",        f.network2, "--output-dir",  f.out,
          "--output-name", "run",      "--population-size", "6",        "--generations", "4",
          "--threads",     "1"};
}

TEST(OrlanBatch, NormalRunPrintsTheLogAndExitsZero) {
  run_fixture f;
  process_result r = run_batch(with(base_args(f), {"--output-frequency", "2"}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
  std::string p = f.out + "/run";
  // The log is compared with the files the same run wrote, not with fixed scores, so no seed is
  // needed. The order is part of the check: both graph lines, the statistics of the search, the
  // final statistics, then the lines that name the saved files.
  EXPECT_EQ(r.out, "Graph " + f.network1 + " read. 5 vertices, 5 edges.\nGraph " + f.network2 +
                       " read. 6 vertices, 6 edges.\n" + read_file(p + "_stats.txt") +
                       read_file(p + "_final_stats.txt") + saved_lines(p));
  // A periodic file's name is built from output name, measure, population size, generations asked
  // for and the generation it holds. With 4 generations and a frequency of 2 the step is 4 / 2 =
  // 2, which gives generations 0, 2 and 4.
  EXPECT_EQ(list_dir(f.out),
            std::vector<std::string>({"run_S3_6_4_0.txt", "run_S3_6_4_2.txt", "run_S3_6_4_4.txt",
                                      "run_final_alignment.txt", "run_final_stats.txt",
                                      "run_final_visualize.sif", "run_stats.txt"}));
}

TEST(OrlanBatch, OptionsMeanWhatTheWindowFieldsMean) {
  run_fixture f;
  // One row for each of Network 1's five nodes and one column for each of Network 2's six. Row k
  // has its 1 in column k, so the sixth column is all zeros and no node gains by mapping there.
  std::string matrix =
      f.dir.write("sim.txt", "5 6\n" + std::string("1 0 0 0 0 0\n") +
                                 "0 1 0 0 0 0\n0 0 1 0 0 0\n0 0 0 1 0 0\n0 0 0 0 1 0\n");
  std::string out = f.out + "/";  // one trailing separator is dropped
  // This argument tests two things at once: the value joined to its option by an equals sign, and
  // blanks around a path, which are dropped. The output name below has blanks as well, and its
  // files still begin with "ec_".
  process_result r = run_batch({"--network1= " + f.network1 + " ",
                                "--network2",
                                f.network2,
                                "--output-dir",
                                out,
                                "--output-name",
                                " ec ",
                                "--measure",
                                "EC",
                                "--node-similarity",
                                matrix,
                                "--alpha",
                                "0",
                                "--population-size",
                                "40",
                                "--generations",
                                "30",
                                "--elite-fraction",
                                "0.25",
                                "--threads",
                                "64",
                                "--output-frequency",
                                "1",
                                "--quiet"});
  ASSERT_EQ(r.status, 0) << r.err;
  // alpha 0 with the identity matrix: the best alignment maps every node onto its namesake.
  EXPECT_EQ(read_file(f.out + "/ec_final_alignment.txt"), "a a\nb b\nc c\nd d\ne e\n");
  // The name proves that the trimmed name, the measure, the population size and the generations
  // all arrived. A frequency of 1 makes the step 30 / 1 = 30, so generation 30 has a file.
  EXPECT_TRUE(file_present(f.out + "/ec_EC_40_30_30.txt"));
  // All five pairs have similarity 1, yet the printed score is 1 and not 5, so it does not grow
  // with the number of nodes.
  EXPECT_NE(r.out.find("node_score 1.000000\n"), std::string::npos);
}

// These values are well formed but cannot be used, which is status 1 and a bare message. A value
// that cannot be parsed is bad usage instead, with status 2 and the usage text, as in
// BadUsageExitsTwoWithAShortUsage: --alpha nan belongs here, --alpha abc would not.
TEST(OrlanBatch, RefusedLaunchesPrintTheMessageAndExitOne) {
  run_fixture f;
  std::string missing = f.dir.file("missing");
  struct {
    args_list extra;
    // The whole of standard error except its newline. An empty path therefore leaves the message
    // ending right after the colon and blank.
    std::string message;
  } cases[] = {
      {{"--network1", ""}, "--network1. No such file: "},
      {{"--network2", missing}, "--network2. No such file: " + missing},
      {{"--output-dir", missing}, "--output-dir. No such directory: " + missing},
      {{"--output-dir", f.network1}, "--output-dir. Not a directory: " + f.network1},
      {{"--initial-population", missing}, "--initial-population. No such file: " + missing},
      {{"--alpha", "1.5"}, "--alpha needs to be between 0 and 1 inclusive"},
      {{"--alpha", "nan"}, "--alpha needs to be between 0 and 1 inclusive"},
      {{"--node-similarity", missing}, "--node-similarity. No such file: " + missing},
      {{"--population-size", "0"}, "--population-size must be a positive integer"},
      {{"--population-size", "1"}, "--population-size must be at least 2"},
      {{"--generations", "0"}, "--generations must be a positive integer"},
      {{"--elite-fraction", "1"}, "--elite-fraction must be between 0 and 1 exclusive"},
      {{"--output-frequency", "5"},
       "--output-frequency must be a non-negative integer no more than the number of "
       "generations"},
      {{"--threads", "0"}, "--threads must be a positive integer"},
  };
  for (const auto& c : cases) {
    // The base options are good, so the extra one is the only reason to refuse. The frequency of
    // 5, for instance, is too high only because the base asks for 4 generations.
    process_result r = run_batch(with(base_args(f), c.extra));
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_EQ(r.err, c.message + "\n");
    EXPECT_EQ(r.out, "");
  }
  // One look after the loop is enough, because a file left behind by any case would still be in
  // the shared folder.
  EXPECT_TRUE(list_dir(f.out).empty());
}

// The runs of the table the driver's tests share: the message on standard error, exit
// status 1, nothing written.
TEST(OrlanBatch, AbandonedRunsPrintTheMessageAndExitOne) {
  run_fixture f;
  for (const abandoned_run& c : abandoned_runs(f)) {
    // Any input kind other than the first network or the matrix ends up as --initial-population,
    // so a new kind in the shared table needs its own branch here.
    const char* option = c.input == ABANDONED_NETWORK1 ? "--network1"
                         : c.input == ABANDONED_MATRIX ? "--node-similarity"
                                                       : "--initial-population";
    process_result r = run_batch(with(base_args(f), {option, c.path}));
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, c.message + "\n");
    // Unlike a refused launch, standard output need not be empty here; it must only not claim that
    // a file was saved.
    EXPECT_EQ(r.out.find("saved to"), std::string::npos);
  }
  EXPECT_TRUE(list_dir(f.out).empty());
}

TEST(OrlanBatch, UnwritableOutputExitsOneWithItsLineOnStandardError) {
  // A directory in place of an output file cannot be opened for writing, even by root.
  struct {
    std::string file;  // the first file that cannot be written, made a directory
    std::string line;  // the message, before the file name
  } cases[] = {
      {"run_S3_6_4_0.txt", "alignment_write: Couldn't open file: "},
      {"run_stats.txt", "population_save_best_stats: Couldn't open file: "},
      {"run_final_stats.txt", "population_save_best_stats: Couldn't open file: "},
      {"run_final_alignment.txt", "alignment_write: Couldn't open file: "},
      {"run_final_visualize.sif", "alignment_graph_write: Couldn't open file: "},
  };
  for (const auto& c : cases) {
    // Each case needs a fresh folder, or the directory made for one case would block the same file
    // in the next.
    run_fixture f;
    std::string file = f.out + "/" + c.file;
    mkdir(file.c_str(), 0700);
    process_result r = run_batch(with(base_args(f), {"--output-frequency", "1"}));
    EXPECT_EQ(r.status, 1) << file;
    // An exact match, so the failure is reported once and no later file adds a message of its own.
    EXPECT_EQ(r.err, c.line + file + "\n");
    EXPECT_EQ(r.out.find("Couldn't"), std::string::npos) << file;
    // Holds for the last file too: when only the SIF fails, the alignment written before it is not
    // announced either.
    EXPECT_EQ(r.out.find("saved to"), std::string::npos) << file;
  }
}

// An output folder that cannot take files is refused before the networks are read: a
// missing subfolder of the output name, and a folder the user may not write in (root may
// write anywhere, so root runs the tool as the user "nobody").
TEST(OrlanBatch, UnwritableOutputPlaceIsRefusedAtLaunch) {
  run_fixture f;
  // The output name may hold a subfolder. The folder checked, and named in the message, is then
  // the output folder joined with that part.
  process_result r = run_batch(with(base_args(f), {"--output-name", "nosub/x"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "Output files cannot be created in " + f.out + "/nosub: No such file or directory\n");
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(list_dir(f.out).empty());

  // A result of an earlier run, put there to show that the refusal neither truncates nor removes
  // it.
  f.dir.write("out/run_final_stats.txt", "old\n");
  // The other user must be able to pass through the scratch directory, or the run could fail on
  // reaching its inputs rather than on the output folder.
  chmod(f.dir.path().c_str(), 0755);
  // Reading and searching stay allowed and only writing is taken away, so creating a file is what
  // fails.
  chmod(f.out.c_str(), 0555);
  r = run_batch_unprivileged(base_args(f));
  // Restored before the checks, so that the folder can be emptied again whatever they find.
  chmod(f.out.c_str(), 0755);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Output files cannot be created in " + f.out + ": Permission denied\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(list_dir(f.out), std::vector<std::string>{"run_final_stats.txt"});
  EXPECT_EQ(read_file(f.out + "/run_final_stats.txt"), "old\n");
}

TEST(OrlanBatch, AdvisoryIsAWarningAndTheRunGoesOn) {
  run_fixture f;
  process_result r =
      run_batch(with(base_args(f), {"--generations", "10", "--output-frequency", "3"}));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "warning: You probably want --output-frequency to divide --generations.\n");
  // The step is 10 / 3 = 3 in whole numbers, so files are due at generations 0, 3, 6 and 9. The
  // last generation gets no periodic file, which is what the warning is about.
  EXPECT_TRUE(file_present(f.out + "/run_S3_6_10_9.txt"));
  EXPECT_FALSE(file_present(f.out + "/run_S3_6_10_10.txt"));
}

TEST(OrlanBatch, BadUsageExitsTwoWithAShortUsage) {
  run_fixture f;
  struct {
    args_list extra;
    // Only the middle of the message; the loop adds the program name before it and the usage text
    // after it.
    std::string problem;
  } cases[] = {
      {{"--bogus"}, "unknown option: --bogus"},
      {{"--generations"}, "option needs a value: --generations"},
      {{"--population-size", "abc"}, "bad value for --population-size: abc"},
      {{"--alpha", ""}, "bad value for --alpha: "},
      {{"--measure", "s3"}, "bad value for --measure: s3"},
      {{"--seed", "-1"}, "bad value for --seed: -1"},
      {{"--seed", "4294967296"}, "bad value for --seed: 4294967296"},
      // A number with anything after it is not taken in part.
      {{"--population-size", "2e4"}, "bad value for --population-size: 2e4"},
      {{"--population-size", " 6"}, "bad value for --population-size:  6"},
      {{"--generations", "10k"}, "bad value for --generations: 10k"},
      {{"--threads", "4.0"}, "bad value for --threads: 4.0"},
      {{"--output-frequency", "1 "}, "bad value for --output-frequency: 1 "},
      {{"--alpha", "0.5e"}, "bad value for --alpha: 0.5e"},
      {{"--elite-fraction", "0,5"}, "bad value for --elite-fraction: 0,5"},
      {{"--seed", "12abc"}, "bad value for --seed: 12abc"},
      {{"--seed", "0x10"}, "bad value for --seed: 0x10"},
      {{"--checkpoint-every", "5k"}, "bad value for --checkpoint-every: 5k"},
      {{"--refine-moves", "100k"}, "bad value for --refine-moves: 100k"},
      {{"stray"}, "unexpected argument: stray"},
      {{"-x"}, "unexpected argument: -x"},
      {{"--", "stray"}, "unexpected argument: stray"},
      {{"--n", "x"}, "unknown option: --n"},  // network1, network2 or node-similarity
      {{"--quiet=1"}, "unknown option: --quiet=1"},
      {{"--time-limit", "0"}, "bad value for --time-limit: 0"},
      {{"--time-limit", "-2"}, "bad value for --time-limit: -2"},
      {{"--time-limit", "1e-400"}, "bad value for --time-limit: 1e-400"},
      {{"--time-limit", "10s"}, "bad value for --time-limit: 10s"},
      {{"--time-limit", "nan"}, "bad value for --time-limit: nan"},
      {{"--time-limit", "inf"}, "bad value for --time-limit: inf"},
      {{"--time-limit"}, "option needs a value: --time-limit"},
      {{"--min-weight", "-1"}, "bad value for --min-weight: -1"},
      {{"--min-weight2", "nan"}, "bad value for --min-weight2: nan"},
      // The tables are a run's own, written as it goes.
      {{"--tables", "--evaluate", "a.txt"}, "--tables cannot be combined with --evaluate"},
      {{"--tables", "--checkpoint-every", "5"}, "--tables cannot be combined with checkpoints"},
      {{"--checkpoint", "c.orl", "--tables"}, "--tables cannot be combined with checkpoints"},
  };
  for (const auto& c : cases) {
    // The extra options come last, which the cases without a value rely on: with nothing after
    // --generations, there is no next argument to take as its value.
    process_result r = run_batch(with(base_args(f), c.extra));
    EXPECT_EQ(r.status, 2) << c.problem;
    EXPECT_EQ(r.err, "orlan-batch: " + c.problem +
                         "\nusage: orlan-batch --network1 PATH --network2 PATH "
                         "[OPTION]...\nTry 'orlan-batch --help' for the list of options.\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(list_dir(f.out).empty());
}

TEST(OrlanBatch, HelpAndVersion) {
  process_result help = run_batch({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  // The placeholders are part of the search, so renaming an argument in the help text fails here
  // as well as dropping an option.
  for (const char* option : {"--network1 PATH",
                             "--network2 PATH",
                             "--output-dir DIR",
                             "--output-name NAME",
                             "--measure S3|EC|ICS",
                             "--node-similarity PATH",
                             "--alpha X",
                             "--initial-population PATH",
                             "--population-size N",
                             "--generations G",
                             "--elite-fraction F",
                             "--threads T",
                             "--output-frequency K",
                             "--seed S",
                             "--time-limit SECONDS",
                             "--checkpoint-every K",
                             "--checkpoint PATH",
                             "--resume FILE",
                             "--quiet",
                             "--version"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  process_result version = run_batch({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "orlan-batch (ORLAN++) " ORLAN_VERSION_TEXT "\n");
}

TEST(OrlanBatch, ShortenedOptionNamesAreTheirOptions) {
  run_fixture f;
  process_result full = run_batch(with(base_args(f), {"--seed", "3", "--measure", "EC"}));
  // A shortened name must fit one option only; --n in the bad usage table fits several and is
  // refused. Both runs use the same folder, seed and single thread, so their logs can be compared
  // as a whole, paths included.
  process_result shortened = run_batch(with(base_args(f), {"--se=3", "--meas", "EC"}));
  ASSERT_EQ(full.status, 0) << full.err;
  EXPECT_EQ(shortened.status, 0) << shortened.err;
  EXPECT_EQ(shortened.out, full.out);
}

TEST(OrlanBatch, TimeLimitStopsTheSearchAndWritesTheFinalFiles) {
  run_fixture f;
  // Two billion generations cannot finish, so only the limit of a microsecond can end the run.
  // With --refine 0 the expected log has no refinement line between the stop message and the final
  // statistics.
  process_result r =
      run_batch(with(base_args(f), {"--generations", "2000000000", "--time-limit", "0.000001",
                                    "--output-frequency", "1", "--refine", "0"}));
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string p = f.out + "/run";
  // Generation 0 already ends past the limit.
  EXPECT_EQ(r.out, "Graph " + f.network1 + " read. 5 vertices, 5 edges.\nGraph " + f.network2 +
                       " read. 6 vertices, 6 edges.\n" + read_file(p + "_stats.txt") +
                       "Stopped at generation 0 of 2000000000: time limit\n" +
                       read_file(p + "_final_stats.txt") + saved_lines(p));
  // The file name keeps the number of generations asked for, not the number run.
  EXPECT_EQ(list_dir(f.out),
            std::vector<std::string>({"run_S3_6_2000000000_0.txt", "run_final_alignment.txt",
                                      "run_final_stats.txt", "run_final_visualize.sif",
                                      "run_stats.txt"}));
  // No generation followed, so the final alignment is the best one of generation 0.
  EXPECT_EQ(read_file(p + "_final_alignment.txt"), read_file(p + "_S3_6_2000000000_0.txt"));
}

TEST(OrlanBatch, SeedWithOneThreadIsRepeatable) {
  run_fixture f;
  // The frequency says how many times to write after generation 0, not how many generations lie
  // between writes. Here the step is 8 / 8 = 1, so generations 0 to 8 each get a file.
  args_list a = with(base_args(f), {"--seed", "99", "--population-size", "12", "--generations", "8",
                                    "--output-frequency", "8"});
  process_result first = run_batch(a);
  // Taken before the second run, which writes to the same names and replaces these files.
  std::string files = all_files(f.out);
  process_result second = run_batch(a);
  ASSERT_EQ(first.status, 0);
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(all_files(f.out), files);
  EXPECT_EQ(list_dir(f.out).size(), 13u);  // 9 periodic, the log, three final files
}

TEST(OrlanBatch, ProgressBarOnlyOnATerminalAndNeverOnStandardOutput) {
  run_fixture f;
  // The fixed seed and the single thread from the base options make the three runs search alike,
  // so any difference in their output comes from the terminal or from --quiet.
  args_list a = with(base_args(f), {"--seed", "5", "--output-frequency", "2"});
  process_result plain = run_batch(a);
  process_result shown = run_batch(a, true);
  process_result quiet = run_batch(with(a, {"--quiet"}), true);
  ASSERT_EQ(shown.status, 0);
  EXPECT_EQ(plain.err, "");
  EXPECT_NE(shown.err.find("generation 4 of 4  best score "), std::string::npos) << shown.err;
  EXPECT_NE(shown.err.find("  left 0:00"), std::string::npos);
  EXPECT_EQ(shown.out, plain.out);
  // --quiet silences the bar even on a terminal but leaves the log on standard output as it was.
  EXPECT_EQ(quiet.err, "");
  EXPECT_EQ(quiet.out, plain.out);
}

}  // namespace
