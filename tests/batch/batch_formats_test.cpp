// SPDX-License-Identifier: MIT
// orlan-batch on networks in GraphML, GML and Pajek: the same network in every format gives
// the same seeded run and the same --evaluate and --similarity-pairs results, and a bad file
// in any format stops the tool with its reader's message and exit status 1.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/network_rejections.h"
#include "support/rejected_file.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

const std::string FIXTURES = std::string(ORLAN_SOURCE_DIR) + "/tests/fixtures/formats/";
const char* const FORMATS[] = {"small.txt", "small.gw", "small.graphml", "small.gml", "small.net"};

// Network 2 of every run: ten nodes, the names of the fixture's first eight among them.
const char kNetwork2[] =
    "P1 P2\nP2 P3\nP3 P4\nP4 P5\nP5 P6\nP6 P7\nP7 P8\nP8 P9\nP9 P10\nP10 P1\nP1 P5\nP3 P7\n";
const char kPairs[] = "P1 P1 0.9\nP2 P3 0.5\nP8 P10 0.7\n";

// The log with network 1's path written as NETWORK1, so that runs of different files compare.
std::string without_path(std::string log, const std::string& path) {
  for (size_t at = log.find(path); at != std::string::npos; at = log.find(path)) {
    log.replace(at, path.size(), "NETWORK1");
  }
  return log;
}

struct outcome {
  std::string log;
  std::string files;
};

outcome seeded_run(const run_fixture& f, const std::string& network1, const std::string& network2,
                   const args_list& more) {
  std::string out = f.dir.file("out_" + std::filesystem::path(network1).filename().string());
  std::filesystem::create_directory(out);
  args_list args = {"--network1",         network1, "--network2",    network2,
                    "--output-dir",       out,      "--output-name", "run",
                    "--population-size",  "12",     "--generations", "6",
                    "--threads",          "1",      "--seed",        "11",
                    "--output-frequency", "3"};
  args.insert(args.end(), more.begin(), more.end());
  process_result r = run_batch(args);
  EXPECT_EQ(r.status, 0) << network1 << ": " << r.err;
  EXPECT_EQ(r.err, "") << network1;
  return {without_path(without_path(r.out, out), network1), all_files(out)};
}

TEST(BatchFormats, OneNetworkInEveryFormatGivesTheSameSeededRun) {
  run_fixture f;
  std::string network2 = f.dir.write("net2.txt", kNetwork2);
  std::string pairs = f.dir.write("pairs.tsv", kPairs);
  for (const args_list& more : {args_list{}, args_list{"--similarity-pairs", pairs}}) {
    outcome first = seeded_run(f, FIXTURES + FORMATS[0], network2, more);
    EXPECT_NE(first.log.find("Graph NETWORK1 read. 8 vertices, 12 edges.\n"), std::string::npos);
    for (const char* name : FORMATS) {
      outcome run = seeded_run(f, FIXTURES + name, network2, more);
      EXPECT_EQ(run.log, first.log) << name;
      EXPECT_EQ(run.files, first.files) << name;
    }
  }
  std::string alignment = f.dir.file("out_small.txt/run_final_alignment.txt");
  process_result first = run_batch(
      {"--evaluate", alignment, "--network1", FIXTURES + FORMATS[0], "--network2", network2});
  ASSERT_EQ(first.status, 0) << first.err;
  for (const char* name : FORMATS) {
    process_result r =
        run_batch({"--evaluate", alignment, "--network1", FIXTURES + name, "--network2", network2});
    EXPECT_EQ(r.status, 0) << name;
    EXPECT_EQ(without_path(r.out, FIXTURES + name), without_path(first.out, FIXTURES + FORMATS[0]))
        << name;
  }
}

// Every network file the readers refuse (the table their tests share), as Network 1: its
// message on standard error, exit status 1, nothing printed or written.
TEST(BatchFormats, BadFilesStopTheToolWithTheirReason) {
  run_fixture f;
  for (const network_rejection& c : network_rejections()) {
    const rejected_file file(f.dir, c.name, c.text);
    process_result r = run_batch({"--network1", file.path, "--network2", f.network2, "--output-dir",
                                  f.out, "--population-size", "6", "--generations", "2"});
    EXPECT_EQ(r.status, 1) << c.name;
    EXPECT_EQ(r.err, rejection_message(c.message, file.path) + "\n");
    EXPECT_EQ(r.out, "") << c.name;
  }
  EXPECT_TRUE(list_dir(f.out).empty());
}

TEST(BatchFormats, DirectedFileIsAlignedWithAWarning) {
  run_fixture f;
  std::string directed =
      f.dir.write("d.gml",
                  "graph [\n directed 1\n node [ id 1 label \"a\" ]\n node [ id 2 label \"b\" ]\n"
                  " edge [ source 2 target 1 ]\n]\n");
  process_result r = run_batch({"--network1", directed, "--network2", f.network2, "--output-dir",
                                f.out, "--population-size", "6", "--generations", "2", "--quiet"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "warning: Network file " + directed + ": directed edges taken as undirected.\n");
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Graph " + directed + " read. 2 vertices, 1 edges.");
}

}  // namespace
