// SPDX-License-Identifier: MIT
// orlan-batch as a shell user meets it: the short usage of a command line that lacks what a
// run needs, -h, the default place and name of the output files, and a time limit that is the
// whole recommended run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

// The tests compare standard error whole, so a change to the tool's short usage, even of a blank,
// has to be made here too.
const std::string usage_tail =
    "usage: orlan-batch --network1 PATH --network2 PATH [OPTION]...\n"
    "Try 'orlan-batch --help' for the list of options.\n";

// The test process works in folder while it lives (the tool inherits it), then returns.
struct working_in {
  // The folder to go back to, or "/" when getcwd fails, for example on a path too long for the
  // buffer.
  std::string before;
  explicit working_in(const std::string& folder) {
    char here[4096];
    before = getcwd(here, sizeof here) ? here : "/";
    // A non-fatal check, since the fatal ASSERT macros return from the function and cannot be used
    // in a constructor. After a failure the test goes on in the old folder.
    EXPECT_EQ(chdir(folder.c_str()), 0) << folder;
  }
  ~working_in() { EXPECT_EQ(chdir(before.c_str()), 0); }
};

// A small run of the fixture networks, without output options.
args_list small(const std::string& network1, const std::string& network2) {
  // One thread and a fixed seed keep the run repeatable. Callers append their own options after
  // these, and a later option replaces an earlier one of the same name.
  return {"--network1",        network1, "--network2",    network2,
          "--population-size", "6",      "--generations", "4",
          "--threads",         "1",      "--seed",        "1"};
}

// With both networks missing, only --network1 is named, and --evaluate needs the two networks just
// as a search does. Exit status 2 marks bad usage.
TEST(BatchCommandLine, AMissingOptionIsBadUsageThatNamesIt) {
  run_fixture f;
  const std::string alignment = f.dir.write("a.txt", "a a\nb b\nc c\nd d\ne e\n");
  const struct {
    args_list args;
    const char* missing;
  } cases[] = {
      {{}, "--network1"},
      {{"--quiet"}, "--network1"},
      {{"--network1", f.network1}, "--network2"},
      {{"--network2", f.network2, "--generations", "3"}, "--network1"},
      {{"--evaluate", alignment, "--network1", f.network1}, "--network2"},
  };
  for (const auto& c : cases) {
    const process_result r = run_batch(c.args);
    EXPECT_EQ(r.status, 2) << c.missing;
    EXPECT_EQ(r.err, "orlan-batch: missing option: " + std::string(c.missing) + "\n" + usage_tail);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_TRUE(list_dir(f.out).empty());
}

TEST(BatchCommandLine, DashHIsTheHelp) {
  const process_result help = run_batch({"--help"});
  const process_result h = run_batch({"-h"});
  EXPECT_EQ(h.status, 0);
  EXPECT_EQ(h.err, "");
  EXPECT_EQ(h.out, help.out);
  // The newline at the front of the searched text ties the entry to the start of a line.
  EXPECT_NE(h.out.find("\n  -h, --help                 this text\n"), std::string::npos);
  // Another single-letter option is still refused, so -h is accepted by name and not as part of a
  // looser rule.
  const process_result other = run_batch({"-v"});
  EXPECT_EQ(other.status, 2);
  EXPECT_EQ(other.err, "orlan-batch: unexpected argument: -v\n" + usage_tail);
}

TEST(BatchCommandLine, WithoutOutputOptionsTheFilesGoHereNamedAfterTheNetworks) {
  run_fixture f;
  const std::string plain = f.dir.write("plain", read_file(f.network2));
  const std::string dotted = f.dir.write("yeast.v2.gw", read_file(f.network1));
  const struct {
    std::string network1, network2, name;
  } cases[] = {
      {f.network1, f.network2, "net1_net2"},
      {dotted, plain, "yeast.v2_plain"},
  };
  for (const auto& c : cases) {
    const std::string folder = f.dir.file(c.name);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Lives to the end of this pass of the loop, so the run and its checks happen inside the
    // folder and the next pass starts from the original one.
    working_in here(folder);
    const process_result r = run_batch(small(c.network1, c.network2));
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole listing is compared, so a temporary file left beside the three outputs would fail
    // the test too.
    EXPECT_EQ(list_dir(folder), std::vector<std::string>({c.name + "_final_alignment.txt",
                                                          c.name + "_final_stats.txt",
                                                          c.name + "_final_visualize.sif"}));
    EXPECT_NE(r.out.find(saved_lines("./" + c.name)), std::string::npos) << r.out;
  }
  // Scoring writes files only where --output-dir says.
  const std::string alignment = f.dir.write("a.txt", "a a\nb b\nc c\nd d\ne e\n");
  // Scoring runs from the empty output folder, where a file written to the working folder by
  // default would show up in the listing below.
  working_in here(f.out);
  const process_result scored =
      run_batch({"--network1", f.network1, "--network2", f.network2, "--evaluate", alignment});
  EXPECT_EQ(scored.status, 0) << scored.err;
  EXPECT_TRUE(list_dir(f.out).empty());
}

TEST(BatchCommandLine, ATimeLimitAloneRefinesAndRefineZeroTurnsItOff) {
  run_fixture f;
  // The second --generations overrides the 4 from small(). Two thousand million generations cannot
  // finish in 0.2 seconds, so the time limit is what ends the search.
  const args_list limited = with(
      small(f.network1, f.network2),
      {"--output-dir", f.out, "--generations", "2000000000", "--time-limit", "0.2", "--quiet"});
  // The last refinement option decides: 5 followed by 0 leaves it off, while 0 followed by 10% or
  // by a number of moves turns it on again.
  const struct {
    args_list more;
    bool refines;
  } cases[] = {
      {{}, true},
      {{"--refine", "0"}, false},
      {{"--refine", "0.0"}, false},
      {{"--refine", "5", "--refine", "0"}, false},
      {{"--refine", "0", "--refine", "10%"}, true},
      {{"--refine", "0", "--refine-moves", "100"}, true},
  };
  for (const auto& c : cases) {
    const process_result r = run_batch(with(limited, c.more));
    ASSERT_EQ(r.status, 0) << r.err;
    // Shows that the limit stopped the search, without which the check for refinement below would
    // say nothing about timed runs.
    EXPECT_NE(r.out.find(" of 2000000000: time limit\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\nRefined from ") != std::string::npos, c.refines) << r.out;
  }
  // Given a number of moves, the refinement must report exactly that many, even with a time limit
  // set.
  const process_result moves = run_batch(with(limited, {"--refine-moves", "100"}));
  EXPECT_NE(moves.out.find(" in 100 moves\n"), std::string::npos) << moves.out;
}

}  // namespace
