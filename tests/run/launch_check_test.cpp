// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "run/launch.h"
#include "run/orlanparams.h"
#include "support/test_support.h"

namespace {

using params_guard = orl_guard<orlanparams, orlanparams_delete>;

// A record that passes every check: real files in a scratch directory.
struct launch_fixture {
  // Each fixture has its own directory, so cases that change paths cannot disturb one another.
  scratch_dir dir;
  params_guard p{orlanparams_create()};
  // Filled through record_advisory in the order in which the check gives them.
  std::vector<std::string> advisories;
  // Networks given built to launch_check_library (only their presence counts).
  graph built{nullptr, nullptr, 0, nullptr, 0};
  // Null means that the network is not in memory, so its path is checked. Tests point these at
  // built when the path should not matter.
  const graph* given1 = nullptr;
  const graph* given2 = nullptr;

  // Sets only the fields that a valid record needs here; the weight, the elite fraction and the
  // output frequency keep the values from orlanparams_create. The files hold just "x", which is
  // enough because the check asks whether they exist and does not parse them.
  launch_fixture() {
    orlanparams_store_text(&p->source_graph_file, dir.write("n1.gw", "x").c_str());
    orlanparams_store_text(&p->target_graph_file, dir.write("n2.sif", "x").c_str());
    orlanparams_store_text(&p->output_dir, dir.path().c_str());
    orlanparams_store_text(&p->output_name, "run1");
    p->population_size = 100;
    p->number_of_generations = 10;
    p->number_of_threads = 4;
  }
  // Clears the outcome and the message first, so that what a test reads afterwards comes from this
  // call alone. Returns 1 for a refusal and 0 for an accepted record.
  int check() {
    orl_outcome_clear();
    orl_errstr[0] = '\0';
    return launch_check(p.get(), record_advisory, this);
  }
  // Static, so that it can be passed as a plain function pointer; check hands over the fixture
  // itself as user, and it is cast back here.
  static void record_advisory(const char* text, void* user) {
    static_cast<launch_fixture*>(user)->advisories.push_back(text);
  }
};

// The message is a function of the fixture because some texts contain the scratch directory's
// path, which is known only once the fixture exists.
struct refusal_case {
  const char* what;
  std::function<void(launch_fixture&)> change;
  std::function<std::string(const launch_fixture&)> message;
};

// A message that does not depend on the fixture.
std::function<std::string(const launch_fixture&)> text(const std::string& message) {
  // Captured by value, since the returned function is called long after the argument is gone.
  return [message](const launch_fixture&) { return message; };
}

// Each case spoils a valid record in one respect, so the message must come from that field. The
// NaN rows guard the way the ranges are tested: ordered comparisons with NaN are false, so a test
// of the form x < 0 || x > 1 would let NaN through.
TEST(LaunchCheck, RefusesEachBadFieldWithItsMessage) {
  const std::string missing = "/nonexistent/orlan-file";
  const refusal_case cases[] = {
      {"empty network 1",
       [](launch_fixture& f) { orlanparams_store_text(&f.p->source_graph_file, ""); },
       text("\"Network 1\". No such file: ")},
      {"missing network 2",
       [&](launch_fixture& f) { orlanparams_store_text(&f.p->target_graph_file, missing.c_str()); },
       [&](const launch_fixture&) { return "\"Network 2\". No such file: " + missing; }},
      {"missing output dir",
       [&](launch_fixture& f) { orlanparams_store_text(&f.p->output_dir, missing.c_str()); },
       [&](const launch_fixture&) {
         return "\"Output File Directory\". No such directory: " + missing;
       }},
      {"output dir is a file",
       [](launch_fixture& f) { orlanparams_store_text(&f.p->output_dir, f.p->source_graph_file); },
       [](const launch_fixture& f) {
         // The path exists but is a regular file, which has its own message, apart from that of a
         // missing directory.
         return "\"Output File Directory\". Not a directory: " + f.dir.file("n1.gw");
       }},
      {"output dir of / alone",
       [](launch_fixture& f) { orlanparams_store_text(&f.p->output_dir, "/"); },
       text("\"Output File Directory\". No such directory: ")},
      {"missing initial population",
       [&](launch_fixture& f) {
         orlanparams_store_text(&f.p->initial_population_file, missing.c_str());
       },
       [&](const launch_fixture&) {
         return "\"Initial Population File\". No such file: " + missing;
       }},
      {"weight 1.5", [](launch_fixture& f) { f.p->edge_node_weight = 1.5f; },
       text("\"Edge-Node Weight\" needs to be between 0 and 1 inclusive")},
      {"weight -0.1", [](launch_fixture& f) { f.p->edge_node_weight = -0.1f; },
       text("\"Edge-Node Weight\" needs to be between 0 and 1 inclusive")},
      {"weight NaN", [](launch_fixture& f) { f.p->edge_node_weight = NAN; },
       text("\"Edge-Node Weight\" needs to be between 0 and 1 inclusive")},
      {"node measure, missing file",
       [&](launch_fixture& f) {
         // The comparison file is checked only when this is set: the plain fixture names no such
         // file and passes, while the case after this one sets the measure alone and is refused
         // with "(none)".
         f.p->node_optimizing_measure = 1;
         orlanparams_store_text(&f.p->node_matrix_comparison_file, missing.c_str());
       },
       [&](const launch_fixture&) { return "\"Node Comparison File\". No such file: " + missing; }},
      {"node measure, no file chosen", [](launch_fixture& f) { f.p->node_optimizing_measure = 1; },
       text("\"Node Comparison File\". No such file: (none)")},
      {"population 0", [](launch_fixture& f) { f.p->population_size = 0; },
       text("\"Population Size\" must be a positive integer")},
      {"population -5", [](launch_fixture& f) { f.p->population_size = -5; },
       text("\"Population Size\" must be a positive integer")},
      {"population 1", [](launch_fixture& f) { f.p->population_size = 1; },
       text("\"Population Size\" must be at least 2")},
      {"generations 0", [](launch_fixture& f) { f.p->number_of_generations = 0; },
       text("\"Number of Generations\" must be a positive integer")},
      {"fraction 0", [](launch_fixture& f) { f.p->fraction_elite = 0.0f; },
       text("\"Fraction of Elite Members\" must be between 0 and 1 exclusive")},
      {"fraction 1", [](launch_fixture& f) { f.p->fraction_elite = 1.0f; },
       text("\"Fraction of Elite Members\" must be between 0 and 1 exclusive")},
      {"fraction 1.2", [](launch_fixture& f) { f.p->fraction_elite = 1.2f; },
       text("\"Fraction of Elite Members\" must be between 0 and 1 exclusive")},
      {"fraction NaN", [](launch_fixture& f) { f.p->fraction_elite = NAN; },
       text("\"Fraction of Elite Members\" must be between 0 and 1 exclusive")},
      {"frequency -1", [](launch_fixture& f) { f.p->output_frequency = -1; },
       text("\"Frequency of Output\" must be a non-negative integer no more than the "
            "number of generations")},
      {"frequency above generations", [](launch_fixture& f) { f.p->output_frequency = 11; },
       text("\"Frequency of Output\" must be a non-negative integer no more than the "
            "number of generations")},
      {"threads 0", [](launch_fixture& f) { f.p->number_of_threads = 0; },
       text("\"Number of Threads\" must be a positive integer")},
  };
  for (const refusal_case& c : cases) {
    // A fresh record for each case, because the check itself changes the record, for instance the
    // directory and the thread count.
    launch_fixture f;
    c.change(f);
    EXPECT_EQ(f.check(), 1) << c.what;
    EXPECT_EQ(std::string(orl_errstr), c.message(f)) << c.what;
    // A refusal marks the run both as done and as failed; an accepted record leaves the done flag
    // at 0.
    EXPECT_EQ(orlandonep, 1) << c.what;
    EXPECT_EQ(orlanerrorp, 1) << c.what;
  }
  // The outcome flags are global, so tests that end in a refusal clear them for the tests that
  // follow.
  orl_outcome_clear();
}

TEST(LaunchCheck, AcceptsTheBoundaryValues) {
  // The weight may be exactly 0 or 1, unlike the elite fraction, which excludes both ends. A
  // population of 2 is the smallest allowed, and a frequency of 10 equals the fixture's 10
  // generations, where 11 is refused. An empty output name is allowed too.
  const std::function<void(launch_fixture&)> cases[] = {
      [](launch_fixture& f) { f.p->edge_node_weight = 0.0f; },
      [](launch_fixture& f) { f.p->edge_node_weight = 1.0f; },
      [](launch_fixture& f) { f.p->population_size = 2; },
      [](launch_fixture& f) { f.p->output_frequency = 10; },
      [](launch_fixture& f) { orlanparams_store_text(&f.p->output_name, ""); },
  };
  for (const auto& change : cases) {
    launch_fixture f;
    change(f);
    EXPECT_EQ(f.check(), 0) << orl_errstr;
    EXPECT_EQ(orlandonep, 0);
  }
}

// Three fields are bad at once and only one is reported. The weight is spoiled last but checked
// before the population size and the threads, so the order of the checks decides which message the
// user sees.
TEST(LaunchCheck, ChecksInOrderAndStopsAtTheFirstBadField) {
  launch_fixture f;
  f.p->population_size = 0;
  f.p->number_of_threads = 0;
  f.p->edge_node_weight = 2.0f;
  EXPECT_EQ(f.check(), 1);
  EXPECT_STREQ(orl_errstr, "\"Edge-Node Weight\" needs to be between 0 and 1 inclusive");
  orl_outcome_clear();
}

// Exactly one separator goes, be it a slash or a backslash. A typed "dir//" becomes "dir/", and as
// the prefix adds a slash of its own it reads "dir//run1". A lone "/" is left empty by the same
// step, which is why the table of refusals expects a message with no path after the colon.
TEST(LaunchCheck, RemovesOneTrailingSeparatorAndBuildsThePrefix) {
  struct {
    std::string suffix;  // appended to the scratch directory
    std::string dir;     // output_dir afterwards, relative to the scratch directory
  } cases[] = {{"/", ""}, {"//", "/"}, {"\\", ""}, {"/\\", "/"}, {"", ""}};
  for (const auto& c : cases) {
    launch_fixture f;
    std::string typed = f.dir.path() + c.suffix;
    orlanparams_store_text(&f.p->output_dir, typed.c_str());
    ASSERT_EQ(f.check(), 0) << orl_errstr;
    EXPECT_EQ(std::string(f.p->output_dir), f.dir.path() + c.dir) << typed;
    EXPECT_EQ(std::string(f.p->output_file_prefix), f.dir.path() + c.dir + "/run1") << typed;
  }
}

// The slash is added even with nothing to follow it, so that whatever is appended to the prefix
// still lands inside the directory.
TEST(LaunchCheck, EmptyOutputNameGivesDirectoryAndSlash) {
  launch_fixture f;
  orlanparams_store_text(&f.p->output_name, "");
  ASSERT_EQ(f.check(), 0);
  EXPECT_EQ(std::string(f.p->output_file_prefix), f.dir.path() + "/");
}

TEST(LaunchCheck, CompletesEliteCountAndThreads) {
  struct {
    int size;
    float fraction;
    int threads;
    int elite;
    int threads_after;
  } cases[] = {
      {15000, 0.5f, 4, 7500, 4}, {10, 0.05f, 4, 0, 4}, {10, 0.5f, 16, 5, 10}, {2, 0.99f, 1, 1, 1}};
  for (const auto& c : cases) {
    launch_fixture f;
    f.p->population_size = c.size;
    f.p->fraction_elite = c.fraction;
    f.p->number_of_threads = c.threads;
    ASSERT_EQ(f.check(), 0) << orl_errstr;
    EXPECT_EQ(f.p->elite_count, c.elite) << c.size << " * " << c.fraction;
    EXPECT_EQ(f.p->number_of_threads, c.threads_after);
  }
}

// The check completes the record as it goes and does not undo this on a refusal. A frequency of 99
// is above the 10 generations, yet by then the separator is gone, the prefix is built and the
// elite count is set. Running the check again on such a record has to work from these changed
// fields.
TEST(LaunchCheck, CompletionsStayWhenALaterCheckRefuses) {
  launch_fixture f;
  std::string typed = f.dir.path() + "/";
  orlanparams_store_text(&f.p->output_dir, typed.c_str());
  f.p->output_frequency = 99;
  EXPECT_EQ(f.check(), 1);
  EXPECT_EQ(std::string(f.p->output_dir), f.dir.path());
  EXPECT_EQ(std::string(f.p->output_file_prefix), f.dir.path() + "/run1");
  // Half of the population of 100, by the fraction that orlanparams_create sets.
  EXPECT_EQ(f.p->elite_count, 50);
  orl_outcome_clear();
}

// 2000 / 3 and 10 / 4 both leave a remainder of 2 and give one advisory; 10 / 5 and 10 / 10 leave
// none. A frequency of 0 is valid and gives no advisory, so it has to be told apart before any
// remainder is taken, as dividing by zero is undefined.
TEST(LaunchCheck, AdvisesWhenTheFrequencyDoesNotDivideAndGoesOn) {
  struct {
    int generations;
    int frequency;
    size_t advisories;
  } cases[] = {{2000, 3, 1}, {10, 4, 1}, {10, 5, 0}, {10, 0, 0}, {10, 10, 0}};
  for (const auto& c : cases) {
    launch_fixture f;
    f.p->number_of_generations = c.generations;
    f.p->output_frequency = c.frequency;
    // An advisory does not refuse the record.
    EXPECT_EQ(f.check(), 0);
    // Ends the test on a mismatch, so that the first advisory is not read from an empty list.
    ASSERT_EQ(f.advisories.size(), c.advisories) << c.generations << " / " << c.frequency;
    if (c.advisories) {
      EXPECT_EQ(f.advisories[0],
                "You probably want the \"Frequency of Output\" to divide the \"Number of "
                "Generations\".");
    }
  }
}

// The checks of a library caller: no output directory, empty network paths for networks held
// in memory; with search 0 only those that scoring needs.
TEST(LaunchCheck, LibraryChecksSkipTheOutputAndNetworksInMemory) {
  struct {
    const char* what;
    // 1 asks for the checks of a full search, 0 for those of scoring alone. A population of 0 is
    // refused with 1 and accepted with 0, but a weight of 2 is refused in both.
    int search;
    std::function<void(launch_fixture&)> change;
    std::string message;  // "" when accepted
  } cases[] = {
      {"networks in memory, no output directory", 1,
       [](launch_fixture& f) {
         orlanparams_store_text(&f.p->source_graph_file, "");
         orlanparams_store_text(&f.p->target_graph_file, "");
         orlanparams_store_text(&f.p->output_dir, "/nonexistent/orlan-dir");
         // With both networks given, their empty paths are accepted. The missing output directory
         // must pass as well, since this check does not look at it.
         f.given1 = f.given2 = &f.built;
       },
       ""},
      {"an empty path of a network not in memory", 1,
       [](launch_fixture& f) {
         orlanparams_store_text(&f.p->target_graph_file, "");
         // Only Network 1 is in memory, so the empty path of Network 2 is still refused.
         f.given1 = &f.built;
       },
       "\"Network 2\". No such file: "},
      {"a named network that is missing", 1,
       [](launch_fixture& f) {
         orlanparams_store_text(&f.p->target_graph_file, "/nonexistent/orlan-file");
       },
       "\"Network 2\". No such file: /nonexistent/orlan-file"},
      {"a missing initial population", 1,
       [](launch_fixture& f) {
         orlanparams_store_text(&f.p->initial_population_file, "/nonexistent/orlan-list");
       },
       "\"Initial Population File\". No such file: /nonexistent/orlan-list"},
      {"a bad size", 1, [](launch_fixture& f) { f.p->population_size = 0; },
       "\"Population Size\" must be a positive integer"},
      {"a bad size when scoring", 0, [](launch_fixture& f) { f.p->population_size = 0; }, ""},
      {"a bad weight when scoring", 0, [](launch_fixture& f) { f.p->edge_node_weight = 2.0f; },
       "\"Edge-Node Weight\" needs to be between 0 and 1 inclusive"},
  };
  for (const auto& c : cases) {
    launch_fixture f;
    // 3 does not divide the fixture's 10 generations, so launch_check would give an advisory for
    // this record.
    f.p->output_frequency = 3;  // no advisory: the library's runs write no periodic output
    c.change(f);
    // launch_check_library is called directly here, so the clearing that the fixture's check does
    // is repeated.
    orl_outcome_clear();
    orl_errstr[0] = '\0';
    const int refused = launch_check_library(f.p.get(), c.search, f.given1, f.given2);
    EXPECT_EQ(refused, c.message.empty() ? 0 : 1) << c.what;
    EXPECT_EQ(std::string(refused ? orl_errstr : ""), c.message) << c.what;
    // The prefix stays unset whether the record is accepted or refused, because without an output
    // directory there is nothing to build it from.
    EXPECT_EQ(f.p->output_file_prefix, nullptr) << c.what;
    EXPECT_TRUE(f.advisories.empty()) << c.what;
    orl_outcome_clear();
  }
}

// The first check builds a prefix and the second fails while replacing it. The record must then
// hold null and not the earlier prefix or a pointer to freed memory, so that nothing later uses or
// frees it by mistake.
TEST(LaunchCheck, FailedPrefixAllocationLeavesNoPrefix) {
  launch_fixture f;
  ASSERT_EQ(f.check(), 0);
  ASSERT_NE(f.p->output_file_prefix, nullptr);
  // Makes the next tracked allocation fail. The expected message shows that this is the one for
  // the prefix.
  orl_alloc_fail_after(1);
  EXPECT_EQ(f.check(), 1);
  // Turned off before the comparisons and the clean-up, which should run with allocation working
  // normally.
  orl_alloc_fail_after(0);
  EXPECT_STREQ(orl_errstr, "Error allocating output file prefix. Not enough memory?");
  EXPECT_EQ(f.p->output_file_prefix, nullptr);
  orl_outcome_clear();
}

}  // namespace
