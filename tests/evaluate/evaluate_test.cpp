// SPDX-License-Identifier: MIT
#include "evaluate/evaluate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "align/alignment.h"
#include "align/carrier.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "network/graph_read.h"
#include "support/listing_rejections.h"
#include "support/rejected_file.h"
#include "support/test_support.h"
#include "support/warning_capture.h"

namespace {

using name_pair = std::pair<std::string, std::string>;

// The edges of the networks of the shared table of refused files, for the recount: Network 1
// = a b c d (edges a-b b-c c-d a-c); Network 2 = x y z w v b (edges x-y y-z z-w x-z w-v v-b),
// so that b is a name of both.
const std::vector<name_pair> kEdges1 = {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"a", "c"}};
const std::vector<name_pair> kEdges2 = {{"x", "y"}, {"y", "z"}, {"z", "w"},
                                        {"x", "z"}, {"w", "v"}, {"v", "b"}};

bool has_edge(const std::vector<name_pair>& edges, const std::string& u, const std::string& v) {
  for (const name_pair& e : edges)
    if ((e.first == u && e.second == v) || (e.first == v && e.second == u)) return true;
  return false;
}

// The record evaluate_alignment must print for map (Network 1 name -> Network 2 name) under
// measure, recounted here edge by edge; no node similarity.
std::string expected_record(const std::map<std::string, std::string>& map, int measure) {
  std::set<std::string> image;
  for (const auto& m : map) image.insert(m.second);
  int conserved = 0;
  for (const name_pair& e : kEdges1)
    conserved += has_edge(kEdges2, map.at(e.first), map.at(e.second));
  int induced = 0;
  for (const name_pair& e : kEdges2) induced += image.count(e.first) && image.count(e.second);
  int union_edges = static_cast<int>(kEdges1.size()) + induced - conserved;
  int same = 0;
  for (const auto& m : map) same += m.first == m.second;
  float ec = static_cast<float>(conserved) / static_cast<float>(kEdges1.size());
  float ics = static_cast<float>(conserved) / static_cast<float>(induced);
  float s3 = static_cast<float>(conserved) / static_cast<float>(union_edges);
  float score = measure == ORL_MEASURE_EC ? ec : measure == ORL_MEASURE_ICS ? ics : s3;
  char text[512];
  snprintf(text, sizeof text,
           "generation final\nscore %f\nnode_score %f\nEC_score %f\nICS_score %f\nS3_score %f\n"
           "node_correctness %f\n\nconserved_edges %d\ninduced_edges %d\nunion_edges %d\n",
           static_cast<double>(score), 0.0, static_cast<double>(ec), static_cast<double>(ics),
           static_cast<double>(s3), static_cast<double>(static_cast<float>(same) / 4.0f), conserved,
           induced, union_edges);
  return text;
}

struct Evaluate : ::testing::Test {
  scratch_dir dir;
  std::string network1 = dir.write("net1.txt", kListingNetwork1);
  std::string network2 = dir.write("net2.txt", kListingNetwork2);
  std::vector<std::string> warnings;
  warning_capture capture{&warnings};

  evaluate_request request(const std::string& alignment, int measure = ORL_MEASURE_S3) {
    kept = alignment;
    evaluate_request r;
    r.alignment_path = kept.c_str();
    r.network1_path = network1.c_str();
    r.network2_path = network2.c_str();
    r.edge_measure = measure;
    r.alpha = 0.5f;
    return r;
  }
  // What evaluate_alignment prints after the log lines of its reads.
  std::string record_of(const evaluate_request& r) {
    stdout_capture out;
    evaluate_alignment(&r);
    std::string text = out.stop();
    size_t at = text.find("generation final\n");
    return at == std::string::npos ? text : text.substr(at);
  }
  std::string kept;
};

const std::map<std::string, std::string> kMap = {{"a", "x"}, {"b", "y"}, {"c", "z"}, {"d", "b"}};

TEST_F(Evaluate, EveryFormMatchesTheRecount) {
  struct form {
    std::string text;
    bool swapped;
  };
  const std::vector<form> forms = {
      {"a x\nb y\nc z\nd b\n", false},
      {"c\tz\r\nd\tb\r\na\tx\r\nb\ty\r\n", false},
      {"# from another aligner\n\nd b 0.93\n  b   y\nc z\na x", false},
      {"y b\nb d\nx a\nz c\n", true},
      // "b d" fits both orders (b is a name of both networks); "y b" then tells.
      {"b d\ny b\nx a\nz c\n", true},
  };
  for (int measure : {ORL_MEASURE_EC, ORL_MEASURE_ICS, ORL_MEASURE_S3}) {
    for (const form& f : forms) {
      warnings.clear();
      std::string path = dir.write("alignment.txt", f.text);
      EXPECT_EQ(record_of(request(path, measure)), expected_record(kMap, measure)) << f.text;
      std::vector<std::string> wanted;
      if (f.swapped)
        wanted.push_back("alignment file " + path +
                         " names Network 2's nodes first: its columns are read swapped");
      EXPECT_EQ(warnings, wanted) << f.text;
    }
  }
}

TEST_F(Evaluate, AListingHeldInMemoryScoresAsItsFile) {
  // Swapped, with a first line that fits both orders: the stream is read twice.
  std::string text = "b d\ny b\nx a\nz c\n";
  FILE* stream = fmemopen(&text[0], text.size(), "r");
  ASSERT_NE(stream, nullptr);
  evaluate_request r = request("(mapping)");
  r.alignment_stream = stream;
  stdout_capture out;
  graph* g1 = graph_read(network1.c_str());
  graph* g2 = graph_read(network2.c_str());
  alignment* a = evaluate_score(&r, g1, g2, nullptr);
  const std::string log = out.stop();
  fclose(stream);
  char figures[160];
  snprintf(figures, sizeof figures,
           "generation final\nscore %f\n|conserved_edges %d\ninduced_edges %d\nunion_edges %d\n",
           static_cast<double>(a->score), a->conserved_edges, a->induced_edges, a->union_edges);
  const std::string expected = expected_record(kMap, ORL_MEASURE_S3);
  EXPECT_EQ(figures, expected.substr(0, expected.find("node_score")) + "|" +
                         expected.substr(expected.find("conserved_edges")));
  alignment_delete(a);
  graph_delete(g1);
  graph_delete(g2);
  EXPECT_NE(log.find("Alignment (mapping) read.\n"), std::string::npos);
  EXPECT_EQ(warnings, std::vector<std::string>({"alignment file (mapping) names Network 2's "
                                                "nodes first: its columns are read swapped"}));
}

TEST_F(Evaluate, OtherMapsMatchTheRecount) {
  const std::vector<std::map<std::string, std::string>> maps = {
      {{"a", "z"}, {"b", "x"}, {"c", "y"}, {"d", "w"}},
      {{"a", "v"}, {"b", "b"}, {"c", "w"}, {"d", "y"}},
      {{"a", "y"}, {"b", "w"}, {"c", "b"}, {"d", "x"}},
  };
  for (const auto& map : maps) {
    std::string text;
    for (auto it = map.rbegin(); it != map.rend(); ++it)
      text += it->first + " " + it->second + "\n";
    std::string path = dir.write("alignment.txt", text);
    EXPECT_EQ(record_of(request(path)), expected_record(map, ORL_MEASURE_S3)) << text;
  }
}

TEST_F(Evaluate, PrintsTheReadsAndWritesTheUsualFiles) {
  std::string path = dir.write("alignment.txt", "a x\nb y\nc z\nd b\n");
  evaluate_request r = request(path);
  std::string prefix = dir.file("scored");
  r.output_prefix = prefix.c_str();
  stdout_capture out;
  evaluate_alignment(&r);
  std::string record = expected_record(kMap, ORL_MEASURE_S3);
  EXPECT_EQ(out.stop(), "Graph " + network1 + " read. 4 vertices, 4 edges.\nGraph " + network2 +
                            " read. 6 vertices, 6 edges.\nAlignment " + path + " read.\n" + record +
                            "Statistics saved to " + prefix +
                            "_final_stats.txt\nCommon conserved subgraph saved to " + prefix +
                            "_final_visualize.sif\n");
  EXPECT_EQ(read_file(prefix + "_final_stats.txt"), record);
  EXPECT_EQ(std::string(orl_finalstr), record);  // the summary the window shows
  // Conserved: a-b onto x-y, b-c onto y-z, a-c onto x-z.
  EXPECT_EQ(read_file(prefix + "_final_visualize.sif"), "b=y i a=x\nc=z i b=y\nc=z i a=x\n");
}

// Every refused file of the shared table, scored as the batch tool scores it.
TEST_F(Evaluate, RefusalsNameTheLineOrCountTheNodes) {
  for (const listing_rejection& c : listing_rejections()) {
    rejected_file file(dir, c.file, c.text);
    evaluate_request r = request(file.path);
    stdout_capture out;
    const std::string message = abandon_message([&] { evaluate_alignment(&r); });
    out.stop();
    EXPECT_EQ(message, rejection_message(c.message, file.path)) << c.file;
  }
}

TEST_F(Evaluate, FilesThatCannotBeRead) {
  stdout_capture out;
  // Network 2 as Network 1: more nodes than the other network.
  std::string alignment = dir.write("alignment.txt", "a x\nb y\nc z\nd b\n");
  evaluate_request r = request(alignment);
  r.network1_path = network2.c_str();
  r.network2_path = network1.c_str();
  EXPECT_EQ(abandon_message([&] { evaluate_alignment(&r); }),
            "The number of nodes in Network 1 need to be less or equal to to the nodes in "
            "Network 2");
  // An output prefix in a folder that does not exist.
  r = request(alignment);
  std::string prefix = dir.file("no/such");
  r.output_prefix = prefix.c_str();
  EXPECT_EQ(abandon_message([&] { evaluate_alignment(&r); }),
            "evaluate_alignment: Couldn't open file: " + prefix + "_final_stats.txt");
  EXPECT_EQ(out.stop().find("Couldn't"), std::string::npos);
}

}  // namespace

namespace {

// Every allocation of a scoring, made to fail in turn, abandons with an allocation message
// and leaks nothing (the sanitizer build checks the leaks).
TEST_F(Evaluate, EveryFailedAllocationAbandonsCleanly) {
  std::string path = dir.write("alignment.txt", "y b\nb d\nx a\nz c\n");
  std::string pairs_path = dir.write("pairs.txt", "y b 3\nx a 1\n");
  similarity_pairs_source pairs{pairs_path.c_str(), 0};
  std::string prefix = dir.file("scored");
  int failures = 0;
  for (long n = 1;; ++n) {
    evaluate_request r = request(path);
    r.pairs = &pairs;
    r.output_prefix = prefix.c_str();
    stdout_capture out;
    orl_alloc_fail_after(n);
    std::string message = abandon_message([&] { evaluate_alignment(&r); });
    orl_alloc_fail_after(0);
    out.stop();
    if (message == "<not abandoned>") break;
    EXPECT_NE(message.find("Not enough memory?"), std::string::npos) << n << ": " << message;
    ++failures;
  }
  EXPECT_GT(failures, 10);
}

}  // namespace
