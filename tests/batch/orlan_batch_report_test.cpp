// SPDX-License-Identifier: MIT
// The report page of --report as a user sees it: in a real browser (Debian's Chromium,
// headless) the page draws as many nodes and edges as the SIF holds and shows the scores of
// the statistics file; the page's data and tables hold the run's files and settings; a page
// that cannot be written is a clear message that loses no good file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/graphviz_sanitizer.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

// Three components (4 nodes and 4 edges, 3 and 2, 2 and 1) in both networks, Network 2's
// names in upper case; the identity of letters conserves every edge.
const char* network1 = "a b\nb c\na c\nc d\ne f\nf g\nh i\n";
const char* network2 = "A B\nB C\nA C\nC D\nE F\nF G\nH I\nJ A\n";
const char* identity = "a A\nb B\nc C\nd D\ne E\nf F\ng G\nh H\ni I\n";

struct report_fixture {
  run_fixture f;
  std::string n1 = f.dir.write("n1.txt", network1);
  std::string n2 = f.dir.write("n2.txt", network2);
  std::string prefix = f.out + "/e";
  args_list evaluate(const std::string& alignment, const args_list& more = {}) const {
    return with({"--evaluate", f.dir.write("map.txt", alignment), "--network1", n1, "--network2",
                 n2, "--output-dir", f.out, "--output-name", "e", "--report"},
                more);
  }
  args_list run(const args_list& more = {}) const {
    return with(
        {"--network1", f.network1, "--network2", f.network2, "--output-dir", f.out, "--output-name",
         "r", "--population-size", "6", "--generations", "7", "--seed", "5", "--quiet", "--report"},
        more);
  }
};

// The text between the first `open` and the next `close` after it, or "" without one.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t at = text.find(open);
  if (at == std::string::npos) return "";
  const size_t from = at + open.size();
  const size_t to = text.find(close, from);
  return to == std::string::npos ? "" : text.substr(from, to - from);
}

// The "key value" lines of a statistics file.
std::vector<std::pair<std::string, std::string>> stats_of(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> out;
  std::istringstream in(read_file(path));
  std::string key, value;
  while (in >> key >> value) out.emplace_back(key, value);
  return out;
}

// The distinct node names and the lines of a SIF.
void sif_counts(const std::string& path, size_t* nodes, size_t* edges) {
  std::set<std::string> names;
  *edges = 0;
  for (const std::string& line : split_lines(read_file(path))) {
    std::istringstream words(line);
    std::string a, type, b;
    if (!(words >> a >> type >> b)) continue;
    names.insert(a);
    names.insert(b);
    ++*edges;
  }
  *nodes = names.size();
}

// Every score of the statistics file that the page shows is shown with the file's text.
void expect_scores_shown(const std::string& page, const std::string& stats_path) {
  const char* shown[] = {"S3_score",   "EC_score",         "ICS_score",
                         "node_score", "node_correctness", "score"};
  const auto stats = stats_of(stats_path);
  for (const char* key : shown) {
    std::string value;
    for (const auto& kv : stats)
      if (kv.first == key) value = kv.second;
    ASSERT_NE(value, "") << key;
    EXPECT_EQ(between(page, std::string("<td data-key=\"") + key + "\">", "</td>"), value) << key;
  }
}

const char* chromium = "/usr/bin/chromium";

// The page as the browser has it after its script ran (the layout included).
std::string browser_dom(const std::string& page, const scratch_dir& dir) {
  const std::string dom = dir.path() + "/dom.html";
  const std::string command = std::string(chromium) +
                              " --headless --no-sandbox --disable-gpu --no-first-run"
                              " --user-data-dir=" +
                              dir.path() +
                              "/profile --virtual-time-budget=30000 --dump-dom file://" + page +
                              " > " + dom + " 2>/dev/null";
  EXPECT_EQ(system(command.c_str()), 0) << command;
  return read_file(dom);
}

TEST(OrlanBatchReport, TheBrowserDrawsTheSubnetworkAndShowsTheScoresOfTheFiles) {
  if (access(chromium, X_OK) != 0)
    GTEST_SKIP() << "no " << chromium << " (scripts/install_deps.sh installs Debian's chromium)";
  report_fixture d;
  struct {
    args_list args;
    std::string prefix;
  } cases[] = {
      {d.evaluate(identity), d.prefix},
      {d.run({"--refine-moves", "500", "--threads", "1"}), d.f.out + "/r"},
  };
  std::string scoring_dom;
  for (const auto& c : cases) {
    process_result r = run_batch(c.args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string dom = browser_dom(c.prefix + "_report.html", d.f.dir);
    if (scoring_dom.empty()) scoring_dom = dom;
    const std::string status = between(dom, "<p id=\"graph-status\"", ">");
    size_t nodes, edges;
    sif_counts(c.prefix + "_final_visualize.sif", &nodes, &edges);
    ASSERT_GT(edges, 0u);
    EXPECT_EQ(between(status, "data-nodes=\"", "\""), std::to_string(nodes)) << dom;
    EXPECT_EQ(between(status, "data-edges=\"", "\""), std::to_string(edges));
    EXPECT_NE(dom.find("data-drawn=\"yes\""), std::string::npos);
    expect_scores_shown(dom, c.prefix + "_final_stats.txt");
  }
  // The scoring's three components are listed largest first.
  const std::string& dom = scoring_dom;
  EXPECT_NE(dom.find("<option value=\"0\">Component 1: 4 nodes, 4 edges</option>"
                     "<option value=\"1\">Component 2: 3 nodes, 2 edges</option>"
                     "<option value=\"2\">Component 3: 2 nodes, 1 edges</option>"),
            std::string::npos)
      << dom;
  EXPECT_NE(dom.find(">Drawn: 9 nodes (aligned pairs) and 7 conserved edges in 3 components."),
            std::string::npos);
}

TEST(OrlanBatchReport, AScoringsPageHoldsItsFilesAndSettings) {
  report_fixture d;
  process_result r = run_batch(d.evaluate(identity));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("Report page saved to " + d.prefix + "_report.html\n"), std::string::npos)
      << r.out;
  const std::string page = read_file(d.prefix + "_report.html");
  expect_scores_shown(page, d.prefix + "_final_stats.txt");
  EXPECT_NE(page.find("<title>ORLAN++ report: n1.txt \u2192 n2.txt</title>"), std::string::npos);
  EXPECT_NE(page.find("<tr><th>Alignment scored</th><td>" + d.f.dir.path() + "/map.txt</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><th>Edge measure</th><td>S3</td></tr>"), std::string::npos);
  const std::string data =
      between(page, "<script type=\"application/json\" id=\"orlan-data\">", "</script>");
  // The SIF's nodes in the order they first appear there, its edges by those numbers.
  EXPECT_EQ(read_file(d.prefix + "_final_visualize.sif"),
            "b=B i a=A\nc=C i b=B\nc=C i a=A\nd=D i c=C\nf=F i e=E\ng=G i f=F\ni=I i h=H\n");
  EXPECT_EQ(data,
            "{\"plotted\":\"S3\",\n\"search\":null,\n\"refinement\":null,\n"
            "\"nodes\":[\"b=B\",\"a=A\",\"c=C\",\"d=D\",\"f=F\",\"e=E\",\"g=G\",\"i=I\",\"h=H\"],\n"
            "\"edges\":[[0,1],[2,0],[2,1],[3,2],[4,5],[6,4],[7,8]],\n"
            "\"alignment\":[[\"a\",\"A\"],[\"b\",\"B\"],[\"c\",\"C\"],[\"d\",\"D\"],[\"e\",\"E\"],"
            "[\"f\",\"F\"],[\"g\",\"G\"],[\"h\",\"H\"],[\"i\",\"I\"]]}");
  // The library is inlined with its licence, and nothing is fetched.
  EXPECT_NE(page.find("/*! cytoscape 3.33.1\n"), std::string::npos);
  EXPECT_NE(page.find("Permission is hereby granted"), std::string::npos);
  EXPECT_EQ(page.find("<script src"), std::string::npos);
  EXPECT_EQ(page.find("<link"), std::string::npos);
}

TEST(OrlanBatchReport, ARunsPageChartsBothPhasesLabelledWithWhatTheyPlot) {
  report_fixture d;
  ASSERT_EQ(run_batch(d.run({"--refine-moves", "500", "--threads", "1"})).status, 0);
  std::string page = read_file(d.f.out + "/r_report.html");
  const std::string search = between(page, "\"search\":[", "],\n");
  EXPECT_EQ(std::count(search.begin(), search.end(), '['), 8);  // generations 0 to 7
  EXPECT_EQ(between(page, "\"plotted\":\"", "\""), "S3");
  EXPECT_NE(between(page, "\"refinement\":[[0,", "]"), "");
  EXPECT_NE(page.find("<tr><th>Refinement</th><td>500 moves per thread</td></tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><th>Population size</th><td>6</td></tr>"), std::string::npos);
  EXPECT_NE(page.find("<tr><th>Generations run</th><td>7</td></tr>"), std::string::npos);

  // With a node similarity the fitness mixes both scores, and the chart says so.
  const std::string pairs = d.f.dir.write("pairs.txt", "a a 1\nb b 0.5\n");
  ASSERT_EQ(run_batch(d.run({"--similarity-pairs", pairs, "--alpha", "0.25"})).status, 0);
  page = read_file(d.f.out + "/r_report.html");
  EXPECT_EQ(between(page, "\"plotted\":\"", "\""),
            "score (0.25 \u00d7 S3 + 0.75 \u00d7 node score)");
  EXPECT_EQ(between(page, "\"refinement\":", ","), "null");
}

TEST(OrlanBatchReport, NamesThatLookLikeMarkupStayText) {
  report_fixture d;
  const std::string n1 = d.f.dir.write("m1.txt", "</script><b>x y&z\n");
  const std::string n2 = d.f.dir.write("m2.txt", "</script><b>X Y&Z\n");
  process_result r =
      run_batch({"--evaluate", d.f.dir.write("m.txt", "</script><b>x </script><b>X\ny&z Y&Z\n"),
                 "--network1", n1, "--network2", n2, "--output-dir", d.f.out, "--report"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string page = read_file(d.f.out + "/m1_m2_report.html");
  EXPECT_NE(page.find("\"nodes\":[\"y\\u0026z=Y\\u0026Z\",\"\\u003c/script\\u003e\\u003cb\\u003ex="
                      "\\u003c/script\\u003e\\u003cb\\u003eX\"]"),
            std::string::npos);
  EXPECT_EQ(page.find("<b>"), std::string::npos);
}

TEST(OrlanBatchReport, APageThatCannotBeWrittenIsSaidAndKeepsTheRunsFiles) {
  report_fixture d;
  ASSERT_EQ(mkdir((d.prefix + "_report.html").c_str(), 0755), 0);
  process_result r = run_batch(d.evaluate(identity));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "report_page: Couldn't open file: " + d.prefix + "_report.html\n");
  EXPECT_EQ(list_dir(d.f.out), (std::vector<std::string>{
                                   "e_final_stats.txt", "e_final_visualize.sif", "e_report.html"}));
  EXPECT_NE(read_file(d.prefix + "_final_stats.txt"), "");
}

TEST(OrlanBatchReport, BadUsage) {
  report_fixture d;
  process_result r =
      run_batch({"--evaluate", "map.txt", "--network1", d.n1, "--network2", d.n2, "--report"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "orlan-batch: --report with --evaluate needs --output-dir");
  r = run_batch({"--resume", "x.orl", "--report"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
            "orlan-batch: option not allowed with --resume: --report");
}

}  // namespace
