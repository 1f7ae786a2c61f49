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

// The lines of text with sep between their two words, each followed by tail.
std::string rewritten(const std::string& text, const std::string& sep, const std::string& tail) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    const size_t blank = line.find(' ');
    out += line.substr(0, blank) + sep + line.substr(blank + 1) + tail + "\n";
    at = end + 1;
  }
  return out;
}

// A seeded run of the two networks with more options: its log (network 1's path as
// NETWORK1), standard error, and files.
struct noted_outcome {
  std::string log;
  std::string err;
  std::string files;
};

noted_outcome noted_run(const run_fixture& f, const std::string& network1,
                        const std::string& network2, const args_list& more) {
  const std::string out = f.dir.file("out_" + std::filesystem::path(network1).filename().string());
  std::filesystem::create_directory(out);
  args_list args = {"--network1",        network1, "--network2",    network2, "--output-dir", out,
                    "--output-name",     "run",    "--seed",        "11",     "--threads",    "1",
                    "--population-size", "12",     "--generations", "6"};
  args.insert(args.end(), more.begin(), more.end());
  process_result r = run_batch(args);
  EXPECT_EQ(r.status, 0) << network1 << ": " << r.err;
  return {without_path(r.out, out), r.err, all_files(out)};
}

// STRING's links with their header and scores, read with --min-weight, give the run of the
// confident edges alone; so do comma- and tab-separated lists with a header.
TEST(BatchFormats, ScoredListsWithHeadersGiveTheRunOfTheirEdges) {
  run_fixture f;
  const std::string plain1 = read_file(FIXTURES + "small.txt");
  const std::string network1 = f.dir.write("net1.txt", plain1);
  const std::string network2 = f.dir.write("net2.txt", kNetwork2);
  const noted_outcome expected = noted_run(f, network1, network2, {});
  ASSERT_EQ(expected.err, "");
  const std::string header = "protein1 protein2 combined_score\n";
  const std::string string1 = f.dir.write(
      "string1.txt", header + rewritten(plain1, " ", " 900") + "P1 Q1 150\nQ2 P3 699\n");
  const std::string string2 =
      f.dir.write("string2.txt", header + rewritten(kNetwork2, " ", " 700") + "P1 Z 10\n");
  const std::string csv = f.dir.write("net1.csv", "source,target\r\n" + rewritten(plain1, ",", ""));
  const std::string tsv = f.dir.write("net1.tsv", "Source\tTarget\n" + rewritten(plain1, "\t", ""));
  auto note = [](const std::string& path, const std::string& what) {
    return "note: Network file " + path + ": " + what + "\n";
  };
  auto skipped = [&](const std::string& path, const std::string& words) {
    return note(path, "line 1 taken for a header and skipped: " + words);
  };
  const std::string string_header = "protein1 protein2 combined_score";

  noted_outcome run = noted_run(f, string1, string2, {"--min-weight", "700"});
  EXPECT_EQ(without_path(without_path(run.log, string1), string2),
            without_path(without_path(expected.log, network1), network2));
  EXPECT_EQ(run.files, expected.files);
  EXPECT_EQ(run.err, skipped(string1, string_header) +
                         note(string1, "2 of its edge lines below the least weight 700 left out.") +
                         skipped(string2, string_header) +
                         note(string2, "1 of its edge lines below the least weight 700 left out."));
  for (const auto& [list, header] :
       {std::pair<std::string, const char*>{csv, "source target"}, {tsv, "Source Target"}}) {
    run = noted_run(f, list, network2, {});
    EXPECT_EQ(without_path(run.log, list), without_path(expected.log, network1)) << list;
    EXPECT_EQ(run.files, expected.files) << list;
    EXPECT_EQ(run.err, skipped(list, header));
  }

  // One threshold each: Z is kept in Network 2, Q1 and Q2 are left out of Network 1. A later
  // option changes what an earlier one set.
  run = noted_run(f, string1, string2, {"--min-weight", "5", "--min-weight1", "700", "--quiet"});
  EXPECT_EQ(run.log.substr(0, run.log.find("Graph " + string2)),
            "Graph " + string1 + " read. 8 vertices, 12 edges.\n");
  EXPECT_NE(run.log.find("Graph " + string2 + " read. 11 vertices, 13 edges.\n"),
            std::string::npos);
  // Unfiltered, the header is still skipped and the low edges read.
  run = noted_run(f, string1, network2, {});
  EXPECT_NE(run.log.find("Graph " + string1 + " read. 10 vertices, 14 edges.\n"),
            std::string::npos);
  EXPECT_EQ(run.err, skipped(string1, string_header));

  // --evaluate reads the networks as the run did.
  const std::string alignment = f.dir.file("out_net1.txt/run_final_alignment.txt");
  process_result scored = run_batch({"--evaluate", alignment, "--network1", string1, "--network2",
                                     string2, "--min-weight", "700"});
  process_result plain =
      run_batch({"--evaluate", alignment, "--network1", network1, "--network2", network2});
  ASSERT_EQ(scored.status, 0) << scored.err;
  EXPECT_EQ(without_path(without_path(scored.out, string1), string2),
            without_path(without_path(plain.out, network1), network2));
}

// A checkpoint keeps the thresholds: the resumed run reads the networks as the first did, and
// a resume is given none again.
TEST(BatchFormats, AResumedRunKeepsItsMinWeights) {
  run_fixture f;
  const std::string plain1 = read_file(FIXTURES + "small.txt");
  const std::string string1 =
      f.dir.write("string1.txt", "protein1 protein2 combined_score\n" +
                                     rewritten(plain1, " ", " 900") + "P1 Q1 150\n");
  const std::string network2 = f.dir.write("net2.txt", kNetwork2);
  noted_outcome run =
      noted_run(f, string1, network2, {"--min-weight1", "700", "--checkpoint-every", "3"});
  const std::string checkpoint = f.dir.file("out_string1.txt/run_checkpoint.orl");
  process_result again = run_batch({"--resume", checkpoint, "--quiet"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.out.substr(0, again.out.find('\n') + 1),
            "Graph " + string1 + " read. 8 vertices, 12 edges.\n");
  EXPECT_EQ(all_files(f.dir.file("out_string1.txt")), run.files);
  process_result refused = run_batch({"--resume", checkpoint, "--min-weight", "5"});
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("option not allowed with --resume: --min-weight"), std::string::npos);
  process_result bad = run_batch(
      {"--network1", string1, "--network2", network2, "--output-dir", f.out, "--min-weight", "-1"});
  EXPECT_EQ(bad.status, 2);
  EXPECT_NE(bad.err.find("bad value for --min-weight: -1"), std::string::npos);
}

// A file that its reader accepts with a warning, igraph's own or ours, is aligned after the
// warning's one line on standard error.
TEST(BatchFormats, FilesReadWithAWarningAreAlignedAfterIt) {
  const struct {
    const char* name;
    const char* header;      // written before the nodes
    const char* node_extra;  // written into node "a"
    const char* warning;
  } cases[] = {
      {"d.gml", " directed 1\n", "", "directed edges taken as undirected."},
      {"c.gml", "", " weird [ x 1 ]", "Composite vertex attribute 'weird' ignored in GML file."},
  };
  for (const auto& c : cases) {
    run_fixture f;
    const std::string path = f.dir.write(
        c.name, std::string("graph [\n") + c.header + " node [ id 1 label \"a\"" + c.node_extra +
                    " ]\n node [ id 2 label \"b\" ]\n edge [ source 2 target 1 ]\n]\n");
    process_result r =
        run_batch({"--network1", path, "--network2", f.network2, "--output-dir", f.out,
                   "--population-size", "6", "--generations", "2", "--quiet"});
    EXPECT_EQ(r.status, 0) << c.name;
    EXPECT_EQ(r.err, "warning: Network file " + path + ": " + c.warning + "\n");
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Graph " + path + " read. 2 vertices, 1 edges.");
  }
}

}  // namespace
