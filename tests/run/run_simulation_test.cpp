// SPDX-License-Identifier: MIT
#include "run/run_simulation.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "align/carrier.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_seed.h"
#include "control/run_stop.h"
#include "network/graph_read.h"
#include "run/run_search.h"
#include "support/abandoned_runs.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

// The settings of one in-process run of the fixture networks.
struct run_args {
  // Has no default: the tests put it below the fixture's output directory, so that listing that
  // directory shows what a run wrote.
  std::string prefix;
  int measure = ORL_MEASURE_S3;
  // The measure, this size and the number of generations become part of the periodic file names.
  // Expected names such as run_S3_6_10_0.txt are spelled out in several tests and depend on these
  // defaults.
  int size = 6;
  int elite = 3;
  int generations = 10;
  // Counts the intervals the run is divided into, not the generations between two outputs; 0
  // writes no periodic output.
  int frequency = 0;
  float alpha = 0.5f;
  const char* list = nullptr;
  const char* matrix = nullptr;
  int threads = 1;
};

// Runs the driver with standard output captured; returns the error text of an abandoned run
// ("" when it was abandoned without one), or `finished`.
std::string run(const run_fixture& f, const run_args& a, std::string* log = nullptr,
                const std::string* network1 = nullptr) {
  stdout_capture capture;
  std::string message = abandon_message([&] {
    // A given network1 replaces only the first network; the second is the fixture's in every run
    // made here.
    run_simulation((network1 ? *network1 : f.network1).c_str(), f.network2.c_str(), a.list,
                   a.prefix.c_str(), a.measure, a.size, a.elite, a.generations, a.frequency,
                   a.alpha, a.matrix, a.threads);
  });
  std::string text = capture.stop();
  if (log) *log = text;
  return message;
}

// What abandon_message gives for a run that came to its end. It differs from the empty string,
// which stands for a run abandoned without a message.
const std::string finished = "<not abandoned>";

std::vector<std::string> final_files(const std::string& name) {
  // Kept in alphabetical order, because some tests compare this list directly with a directory
  // listing.
  return {name + "_final_alignment.txt", name + "_final_stats.txt", name + "_final_visualize.sif"};
}

TEST(RunSimulation, WritesPeriodicOutputAtMultiplesOfTheInterval) {
  // The interval is the generations divided by the frequency, rounded down. For 10 generations, 3
  // gives an interval of 3 and outputs at 0, 3, 6 and 9, so the last generation is left out; 4
  // gives 2 and ends at 10.
  struct {
    int frequency;
    std::vector<int> generations;
  } cases[] = {{0, {}},
               {1, {0, 10}},
               {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
               {3, {0, 3, 6, 9}},
               {4, {0, 2, 4, 6, 8, 10}}};
  for (const auto& c : cases) {
    // A new fixture for each frequency, since the whole directory is compared and files of an
    // earlier case would count as extra.
    run_fixture f;
    run_args a;
    a.prefix = f.out + "/run";
    a.frequency = c.frequency;
    ASSERT_EQ(run(f, a), finished);
    std::vector<std::string> expected = final_files("run");
    std::string labels;
    for (int g : c.generations) {
      expected.push_back("run_S3_6_10_" + std::to_string(g) + ".txt");
      labels += "generation " + std::to_string(g) + "\n";
    }
    // The running statistics file belongs to the periodic output: at frequency 0 it must not
    // exist.
    if (!c.generations.empty()) expected.push_back("run_stats.txt");
    std::set<std::string> want(expected.begin(), expected.end());
    std::vector<std::string> got = list_dir(f.out);
    EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), want) << "F = " << c.frequency;
    std::string seen;
    // The labels are compared as one text, which checks their order and that none is repeated; the
    // set of file names above cannot show either.
    for (const std::string& line : split_lines(read_file(a.prefix + "_stats.txt")))
      if (line.rfind("generation ", 0) == 0) seen += line + "\n";
    EXPECT_EQ(seen, labels) << "F = " << c.frequency;
  }
}

TEST(RunSimulation, PeriodicFileNamesCarryMeasureSizeAndGenerations) {
  const char* tags[] = {"EC", "ICS", "S3"};
  for (int measure : {ORL_MEASURE_EC, ORL_MEASURE_ICS, ORL_MEASURE_S3}) {
    run_fixture f;
    run_args a;
    a.prefix = f.out + "/m";
    a.measure = measure;
    a.size = 4;
    a.elite = 2;
    a.generations = 2;
    a.frequency = 1;
    ASSERT_EQ(run(f, a), finished);
    // The measure constant is the index, so the tags have to stand in the order of the constants'
    // values.
    std::string tag = tags[measure];
    // Two generations at frequency 1 make an interval of 2, hence the files of generations 0 and
    // 2.
    EXPECT_TRUE(file_present(f.out + "/m_" + tag + "_4_2_0.txt")) << tag;
    EXPECT_TRUE(file_present(f.out + "/m_" + tag + "_4_2_2.txt")) << tag;
  }
}

TEST(RunSimulation, LogIsNetworksThenRecordsThenSummary) {
  run_fixture f;
  run_args a;
  a.prefix = f.out + "/run";
  a.frequency = 2;
  std::string log;
  ASSERT_EQ(run(f, a, &log), finished);
  // The log is rebuilt from the files themselves: what is printed must equal the records written,
  // byte for byte and in this order.
  std::string expected = "Graph " + f.network1 + " read. 5 vertices, 5 edges.\n" + "Graph " +
                         f.network2 + " read. 6 vertices, 6 edges.\n" +
                         read_file(a.prefix + "_stats.txt") +
                         read_file(a.prefix + "_final_stats.txt") + saved_lines(a.prefix);
  EXPECT_EQ(log, expected);
  std::vector<std::string> lines = split_lines(read_file(a.prefix + "_stats.txt"));
  // Frequency 2 over 10 generations gives three records, each of seven keyed lines and a blank
  // one, 24 lines in all.
  ASSERT_EQ(lines.size(), 3u * 8u);  // generations 0, 5, 10
  const char* keys[] = {"generation ", "score ",    "node_score ",      "EC_score ",
                        "ICS_score ",  "S3_score ", "node_correctness "};
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i % 8 == 7)
      EXPECT_EQ(lines[i], "");
    else
      EXPECT_EQ(lines[i].rfind(keys[i % 8], 0), 0u) << lines[i];
  }
}

TEST(RunSimulation, FinalStatisticsAgreeWithARecountOfTheFinalAlignment) {
  for (int measure : {ORL_MEASURE_EC, ORL_MEASURE_ICS, ORL_MEASURE_S3}) {
    run_fixture f;
    run_args a;
    a.prefix = f.out + "/run";
    a.measure = measure;
    ASSERT_EQ(run(f, a), finished);
    std::vector<name_pair> pairs = read_pairs(a.prefix + "_final_alignment.txt");
    ASSERT_EQ(pairs.size(), fixture_nodes1.size());
    std::map<std::string, std::string> map;
    for (size_t i = 0; i < pairs.size(); ++i) {
      EXPECT_EQ(pairs[i].first, fixture_nodes1[i]);  // Network 1 node order
      map[pairs[i].first] = pairs[i].second;
    }
    // The map is keyed by Network 1 names, so a node listed twice would leave fewer than 5
    // entries.
    ASSERT_EQ(map.size(), 5u);
    // The scores are worked out again from the names in the file, independently of the counts the
    // driver kept during its search.
    recount r = recount_alignment(map);
    // The divisor is the 5 edges of Network 1. EC, ICS and S3 share the conserved edges as
    // numerator and differ only in what they divide by.
    float ec = float(r.conserved) / 5.0f;
    float ics = float(r.conserved) / float(r.induced);
    float s3 = float(r.conserved) / float(r.union_edges);
    // In the order of the measure constants, because the expected "score" line picks its value by
    // the measure. With no matrix in the run the node score is 0, and the edge score stands alone.
    float scores[] = {ec, ics, s3};
    char expected[512];
    snprintf(expected, sizeof expected,
             "generation final\nscore %f\nnode_score %f\nEC_score %f\nICS_score %f\n"
             "S3_score %f\nnode_correctness %f\n\n",
             double(scores[measure]), 0.0, double(ec), double(ics), double(s3),
             double(r.node_correctness));
    EXPECT_EQ(read_file(a.prefix + "_final_stats.txt"), expected) << "measure " << measure;

    std::vector<std::string> lines = split_lines(read_file(a.prefix + "_final_visualize.sif"));
    // The visualization has one line for each conserved edge and none for the others.
    EXPECT_EQ(int(lines.size()), r.conserved);
    for (const std::string& line : lines) {
      char a1[16], x[16], b1[16], y[16];
      // A line has the form a=x i b=y, each end being a Network 1 node with its partner. The width
      // of 15 leaves room for the terminator in the 16-character arrays.
      ASSERT_EQ(sscanf(line.c_str(), "%15[^=]=%15s i %15[^=]=%15s", a1, x, b1, y), 4) << line;
      // Both ends must name the partners given in the alignment file, so the two files describe
      // the same map.
      EXPECT_EQ(map[a1], x);
      EXPECT_EQ(map[b1], y);
    }
  }
}

TEST(RunSimulation, SummaryIsFourLinesAndKeepsAPercentInThePrefix) {
  run_fixture f;
  run_args a;
  // The prefix holds %s and %d, which would be expanded or read missing arguments if it were ever
  // used as a format string.
  a.prefix = f.out + "/100%s_%d_run";
  std::string log;
  ASSERT_EQ(run(f, a, &log), finished);
  std::string p = a.prefix;
  EXPECT_EQ(std::string(orl_finalstr), "ORLAN++ has finished running.\n" + saved_lines(p));
  EXPECT_NE(log.find("Final alignment saved to " + p + "_final_alignment.txt\n"),
            std::string::npos);
  EXPECT_TRUE(file_present(p + "_final_visualize.sif"));
}

TEST(RunSimulation, LongPrefixIsNeitherCutNorOverrun) {
  run_fixture f;
  std::string dir = f.out;
  for (int i = 0; i < 8; ++i) {  // a prefix of more than 800 characters
    dir += "/" + std::string(100, char('a' + i));
    // The directories are made here, level by level, because a run refuses a prefix whose
    // directory does not exist.
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  }
  run_args a;
  a.prefix = dir + "/" + std::string(40, 'r');
  a.frequency = 1;
  std::string log;
  ASSERT_EQ(run(f, a, &log), finished);
  EXPECT_TRUE(file_present(a.prefix + "_S3_6_10_10.txt"));
  std::string summary = saved_lines(a.prefix);
  ASSERT_GE(log.size(), summary.size());
  // The log has no such bound: it must end with the complete summary, whatever the length of the
  // prefix.
  EXPECT_EQ(log.substr(log.size() - summary.size()), summary);
  // The window's summary keeps what fits in its buffer.
  std::string full = "ORLAN++ has finished running.\n" + summary;
  // One character less than the buffer, which also holds the terminator.
  EXPECT_EQ(std::string(orl_finalstr), full.substr(0, ORL_FINALSTR_SIZE - 1));
}

TEST(RunSimulation, ZeroGenerationsDescribeTheRankedInitialPopulation) {
  run_fixture f;
  run_args a;
  a.prefix = f.out + "/zero";
  a.generations = 0;
  ASSERT_EQ(run(f, a), finished);
  std::vector<std::string> got = list_dir(f.out);
  // No periodic files and no statistics file, but the three final files are written even though no
  // generation was bred.
  EXPECT_EQ(got, final_files("zero"));
}

TEST(RunSimulation, EqualNodeCountsAreAcceptedAndALargerNetwork1Refused) {
  run_fixture f;
  run_args a;
  a.prefix = f.out + "/same";
  // Network 2 is aligned with itself, 6 nodes to 6: the largest Network 1 that is still accepted.
  std::string same = f.network2;
  EXPECT_EQ(run(f, a, nullptr, &same), finished);
  run_fixture g;
  // A chain of seven nodes, one more than the 6 of Network 2.
  std::string larger = g.dir.write("big.txt", "a b\nb c\nc d\nd e\ne f\nf g\n");
  a.prefix = g.out + "/big";
  EXPECT_EQ(run(g, a, nullptr, &larger),
            "The number of nodes in Network 1 need to be less or equal to to the nodes in "
            "Network 2");
  EXPECT_TRUE(list_dir(g.out).empty());
}

TEST(RunSimulation, ListFileSeedsThePopulationAndFillsTheRest) {
  run_fixture f;
  f.dir.write("best.txt", "a a\nb b\nc c\nd d\ne e\n");
  // The entry is a bare file name and is looked up beside the list file, as the path in the log
  // line checked below shows.
  std::string list = f.dir.write("list.txt", "best.txt\n");
  run_args a;
  a.prefix = f.out + "/list";
  a.list = list.c_str();
  a.generations = 1;
  std::string log;
  ASSERT_EQ(run(f, a, &log), finished);
  std::vector<std::string> lines = split_lines(log);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[2], "Reading alignments from: " + list);
  EXPECT_EQ(lines[3], "Alignment " + f.dir.path() + "/best.txt read.");
  // The identity map conserves every edge, and the elite keeps it or an equal map (exchanging
  // a and b maps Network 1 onto itself).
  std::map<std::string, std::string> map;
  for (const name_pair& p : read_pairs(a.prefix + "_final_alignment.txt")) map[p.first] = p.second;
  // All 5 edges of Network 1, the most that an alignment can conserve.
  EXPECT_EQ(recount_alignment(map).conserved, 5);
}

// The runs of the table the batch tool's tests share, and missing files, which the driver
// meets in its readers: each leaves its message pending and writes nothing.
TEST(RunSimulation, AbandonedRunsReportTheirFailure) {
  run_fixture f;
  const std::string missing = f.dir.file("missing.gw");
  // One fixture serves all the cases, because each of them must leave the output directory empty.
  std::vector<abandoned_run> cases = abandoned_runs(f);
  cases.push_back(
      {"missing network", ABANDONED_NETWORK1, missing, "Couldn't open network file: " + missing});
  cases.push_back(
      {"missing list", ABANDONED_LIST, missing, "Error reading population file: " + missing});
  for (const abandoned_run& c : cases) {
    run_args a;
    a.prefix = f.out + "/run";
    // The case's path takes the place of exactly one input, chosen by its kind; the other inputs
    // stay valid, so the message can only come from that one.
    a.matrix = c.input == ABANDONED_MATRIX ? c.path.c_str() : nullptr;
    a.list = c.input == ABANDONED_LIST ? c.path.c_str() : nullptr;
    EXPECT_EQ(run(f, a, nullptr, c.input == ABANDONED_NETWORK1 ? &c.path : nullptr), c.message)
        << c.what;
    // The flag for a finished run is set for an abandoned one as well.
    EXPECT_EQ(orlandonep, 1) << c.what;
    EXPECT_TRUE(list_dir(f.out).empty()) << c.what;
  }
  orl_outcome_clear();
}

TEST(RunSimulation, UnwritableOutputPlaceIsRefusedBeforeAnythingIsRead) {
  // Without periodic output the first file would be opened only after the search, so the early
  // refusal is checked for both settings.
  for (int frequency : {0, 1}) {
    run_fixture f;
    run_args a;
    // The directory "missing" is never made, and the message names that directory, not the prefix.
    a.prefix = f.out + "/missing/run";
    a.frequency = frequency;
    orl_outcome_clear();
    std::string log;
    EXPECT_EQ(run(f, a, &log),
              "Output files cannot be created in " + f.out + "/missing: No such file or directory");
    EXPECT_EQ(log, "");  // refused before the networks are read
    EXPECT_EQ(orlanerrorp, 1);
    EXPECT_TRUE(list_dir(f.out).empty());
  }
  orl_outcome_clear();
}

TEST(RunSimulation, OutputFileThatCannotBeOpenedIsTheRunsError) {
  // With periodic output the file of generation 0 is the one that fails; without it, the final
  // statistics. The message begins with the name of the function that could not open its file.
  struct {
    int frequency;
    std::string file;  // a directory in its place
    std::string who;
  } cases[] = {{0, "run_final_stats.txt", "population_save_best_stats"},
               {1, "run_S3_6_10_0.txt", "alignment_write"}};
  for (const auto& c : cases) {
    run_fixture f;
    run_args a;
    a.prefix = f.out + "/run";
    a.frequency = c.frequency;
    // A directory cannot be opened for writing under any permissions, so the failure also occurs
    // when the tests run as root.
    ASSERT_EQ(mkdir((f.out + "/" + c.file).c_str(), 0700), 0);
    orl_outcome_clear();
    std::string log;
    EXPECT_EQ(run(f, a, &log), c.who + ": Couldn't open file: " + f.out + "/" + c.file);
    // The failure is told by the run's message and is not printed among the log lines.
    EXPECT_EQ(log.find("Couldn't"), std::string::npos);
    EXPECT_EQ(orlanerrorp, 1);
  }
  orl_outcome_clear();
}

TEST(RunSimulation, EveryAllocationFailureAbandonsCleanly) {
  run_fixture f;
  // The header gives 5 rows for the nodes of Network 1 and 6 columns for those of Network 2.
  // Matrix, list and periodic output are all in use, so that their allocations are among those
  // made to fail.
  std::string matrix =
      f.dir.write("m.txt",
                  "5 6\n"
                  "1 0 0 0 0 0\n0 1 0 0 0 0\n0 0 1 0 0 0\n0 0 0 1 0 0\n0 0 0 0 1 0\n");
  std::string list = f.dir.write("list.txt", "best.txt\n");
  f.dir.write("best.txt", "a a\nb b\nc c\nd d\ne e\n");
  run_args a;
  a.prefix = f.out + "/run";
  // Kept small, because the whole run is repeated once for each allocation it makes.
  a.size = 4;
  a.elite = 2;
  a.generations = 2;
  a.frequency = 2;
  a.matrix = matrix.c_str();
  a.list = list.c_str();
  int failures = 0;
  // Each round lets the failure come one allocation later. The bound only keeps the loop from
  // going on without end.
  for (long n = 1; n < 100000; ++n) {
    orl_alloc_fail_after(n);
    std::string message = run(f, a);
    // Switched off before the message is looked at, so that the test's own work cannot meet the
    // failure.
    orl_alloc_fail_after(0);
    // A run that finishes has made fewer allocations than the count reached, so there is no
    // further failure to try.
    if (message == finished) break;
    ++failures;
    EXPECT_NE(message.find("Not enough memory?"), std::string::npos) << n << ": " << message;
  }
  // Guards against a loop that proves nothing: if the failures never took effect, the first run
  // would finish and end it.
  EXPECT_GT(failures, 20);
  orl_outcome_clear();
}

TEST(RunSimulation, FixedSeedWithOneThreadIsRepeatable) {
  run_fixture f;
  std::string runs[2];
  for (std::string& files : runs) {
    // Fixed anew before each run, so that both draw the same numbers from the beginning.
    orl_seed_fix(12345);
    run_args a;
    // Both runs use the same prefix, which keeps the file names comparable. The second has to
    // replace the files of the first; statistics appended to the old ones would make the texts
    // differ.
    a.prefix = f.out + "/seeded";
    a.frequency = 10;
    a.size = 8;
    a.elite = 2;
    ASSERT_EQ(run(f, a), finished);
    files = all_files(f.out);
  }
  orl_seed_unfix();
  EXPECT_EQ(runs[0], runs[1]);
}

TEST(RunSimulation, ObserverSeesEveryGenerationAndTheLog) {
  struct seen {
    std::vector<int> generations;
    int logs = 0;
  } s;
  // The callbacks are plain functions without captures, so they reach the record only through the
  // user pointer, given last.
  run_observer o{[](int g, int total, float, void* u) {
                   EXPECT_EQ(total, 10);
                   static_cast<seen*>(u)->generations.push_back(g);
                 },
                 [](void* u) { ++static_cast<seen*>(u)->logs; }, &s};
  run_simulation_observe(&o);
  run_fixture f;
  run_args a;
  a.prefix = f.out + "/obs";
  a.frequency = 2;
  EXPECT_EQ(run(f, a), finished);
  // Removed before the test returns, because the observer and the record it points to live on this
  // stack.
  run_simulation_observe(nullptr);
  EXPECT_EQ(s.generations, std::vector<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_EQ(s.logs, 4);  // generations 0, 5, 10 and the final output
}

// The settings of run_args with a time limit.
run_settings settings_of(const run_fixture& f, const run_args& a, double time_limit) {
  run_settings s;
  // The settings borrow the characters of the fixture and of the arguments, so both have to
  // outlive the run and stay unchanged during it.
  s.source_graph_file = f.network1.c_str();
  s.target_graph_file = f.network2.c_str();
  s.initial_population_file = a.list;
  s.output_file_prefix = a.prefix.c_str();
  s.edge_optimizing_measure = a.measure;
  s.population_size = a.size;
  s.elite_count = a.elite;
  s.number_of_generations = a.generations;
  s.output_frequency = a.frequency;
  s.edge_node_weight = a.alpha;
  s.node_matrix_comparison_file = a.matrix;
  s.number_of_threads = a.threads;
  s.time_limit = time_limit;
  return s;
}

// The record of one generation in a statistics text, from "generation" up to its blank line.
std::string stats_record(const std::string& text, const std::string& label) {
  size_t at = text.find("generation " + label + "\n");
  if (at == std::string::npos) return "";
  // The 2 takes in both line breaks found, so the record ends with its blank line.
  return text.substr(at, text.find("\n\n", at) + 2 - at);
}

// Drops the "generation" line but keeps its line break. The record must contain one: substr throws
// on an empty record, where find gives npos.
std::string without_label(const std::string& record) { return record.substr(record.find('\n')); }

// The same seeded run from the files and from networks already read, kept to the end: the same
// best member, nothing written, and the networks left to their owner.
TEST(RunSimulation, AKeptRunOfNetworksInMemoryIsTheRunOfTheFiles) {
  run_fixture f;
  run_args a;
  a.prefix = f.out + "/files";
  orl_seed_fix(2024);
  ASSERT_EQ(run(f, a), finished);
  // Taken before the second run and compared after it, which shows that the kept run neither added
  // nor changed a file.
  const std::string written = all_files(f.out);
  std::string listing;
  for (const name_pair& p : read_pairs(a.prefix + "_final_alignment.txt"))
    listing += p.first + " " + p.second + "\n";

  // Also takes in the lines printed by the two graph_read calls below, not just those of the run.
  stdout_capture quiet;
  graph* network1 = graph_read(f.network1.c_str());
  graph* network2 = graph_read(f.network2.c_str());
  run_settings s = settings_of(f, a, 0.0);
  // No file names: the networks are handed over as graphs already read.
  s.source_graph_file = nullptr;
  s.target_graph_file = nullptr;
  s.network1 = network1;
  s.network2 = network2;
  s.writes_elsewhere = 1;
  orl_seed_fix(2024);
  run_search* r = nullptr;
  EXPECT_EQ(abandon_message([&] { r = run_simulation_kept(&s); }), finished);
  quiet.stop();
  orl_seed_unfix();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->generation, a.generations);
  EXPECT_EQ(r->search_stop, RUN_STOP_NONE);
  // The best member stands first. Its permutation gives, for each vertex number of Network 1, the
  // number of the partner in Network 2.
  const alignment* best = r->members->members[0];
  std::string kept;
  // Going by vertex number gives the node order of the alignment file, so the two listings can be
  // compared as text.
  for (int i = 0; i < network1->n_vertices; ++i)
    kept += std::string(network1->vertices_by_number[i]->name) + " " +
            network2->vertices_by_number[best->perm->elements[i]]->name + "\n";
  EXPECT_EQ(kept, listing);
  // Deleting the run leaves the networks alone; they are read once more by no one and are freed by
  // this test, which owns them.
  run_search_delete(r);
  EXPECT_EQ(all_files(f.out), written);
  graph_delete(network1);
  graph_delete(network2);
}

TEST(RunSimulation, AStopRequestEndsTheSearchAfterItsGeneration) {
  // The observer asks for the stop while generation 4 of 10 ends.
  run_observer o{[](int g, int, float, void*) {
                   if (g == 4) run_stop_request(RUN_STOP_INTERRUPTED);
                 },
                 nullptr, nullptr};
  run_stop_request(RUN_STOP_TIME_LIMIT);  // left from an earlier run: forgotten at the start
  run_simulation_observe(&o);
  run_fixture f;
  run_args a;
  a.prefix = f.out + "/stop";
  // An interval of 1 writes each generation, which gives the files of generation 4 that the final
  // ones are compared with.
  a.frequency = 10;
  std::string log;
  EXPECT_EQ(run(f, a, &log), finished);
  run_simulation_observe(nullptr);
  std::vector<std::string> expected = final_files("stop");
  for (int g = 0; g <= 4; g++) expected.push_back("stop_S3_6_10_" + std::to_string(g) + ".txt");
  expected.push_back("stop_stats.txt");
  // The listing comes sorted, and there the capital S of the periodic names precedes the lower
  // case of the final ones.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(list_dir(f.out), expected);
  const std::string final_stats = read_file(f.out + "/stop_final_stats.txt");
  // The stop line stands between the last periodic record and the final record.
  EXPECT_NE(log.find(read_file(f.out + "/stop_stats.txt") +
                     "Stopped at generation 4 of 10: interrupted\n" + final_stats),
            std::string::npos);
  // The final files are those of generation 4.
  EXPECT_EQ(without_label(final_stats), without_label(stats_record(log, "4")));
  EXPECT_EQ(read_file(f.out + "/stop_final_alignment.txt"),
            read_file(f.out + "/stop_S3_6_10_4.txt"));
  EXPECT_EQ(std::string(orl_finalstr),
            "ORLAN++ stopped at generation 4 of 10.\n" + saved_lines(a.prefix));
  // The reason stays readable after the run has ended, so it has to be reset here.
  EXPECT_EQ(run_stop_pending(), RUN_STOP_INTERRUPTED);
  run_stop_reset();
}

TEST(RunSimulation, ATimeLimitStopsAtTheFirstGenerationEndingPastIt) {
  run_fixture f;
  run_args a;
  a.prefix = f.out + "/limit";
  a.generations = 1000000;
  // A billionth of a second has passed by the end of generation 0, so the run stops there and
  // still writes its final files.
  const run_settings s = settings_of(f, a, 1e-9);
  stdout_capture capture;
  EXPECT_EQ(abandon_message([&] { run_simulation_settings(&s); }), finished);
  std::string log = capture.stop();
  EXPECT_NE(log.find("Stopped at generation 0 of 1000000: time limit\ngeneration final\n"),
            std::string::npos);
  EXPECT_EQ(list_dir(f.out), final_files("limit"));
  run_stop_reset();
  // A limit the run never reaches changes nothing.
  a.generations = 10;
  a.prefix = f.out + "/unlimited";
  // A limit of a million seconds, far beyond what ten generations take.
  const run_settings roomy = settings_of(f, a, 1e6);
  stdout_capture quiet;
  EXPECT_EQ(abandon_message([&] { run_simulation_settings(&roomy); }), finished);
  EXPECT_EQ(quiet.stop().find("Stopped"), std::string::npos);
  EXPECT_EQ(std::string(orl_finalstr), "ORLAN++ has finished running.\n" + saved_lines(a.prefix));
}

}  // namespace
