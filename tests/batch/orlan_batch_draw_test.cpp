// SPDX-License-Identifier: MIT
// The pictures of --draw as a user sees them: the SVG's nodes and edges are those of the
// largest components of the conserved subgraph with their "name1=name2" labels, the PNG is
// an image of the SVG's size, the progress chart has one point per generation, and every
// failure is a clear message that loses no good file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "support/graphviz_sanitizer.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

// Network 1 has three components: a triangle with a tail (4 nodes, 4 edges), a path of 3
// nodes and one edge; Network 2 the same edges between upper-case names and one node more.
// With the map of every name onto its upper-case twin, every edge is conserved.
const char* network1 = "a b\nb c\na c\nc d\ne f\nf g\nh i\n";
const char* network2 = "A B\nB C\nA C\nC D\nE F\nF G\nH I\nJ A\n";
const char* identity = "a A\nb B\nc C\nd D\ne E\nf F\ng G\nh H\ni I\n";

struct draw_fixture {
  run_fixture f;
  std::string n1 = f.dir.write("n1.txt", network1);
  std::string n2 = f.dir.write("n2.txt", network2);
  std::string prefix = f.out + "/e";
  args_list evaluate(const std::string& alignment, const args_list& more) const {
    args_list a = {"--evaluate",    f.dir.write("map.txt", alignment),
                   "--network1",    n1,
                   "--network2",    n2,
                   "--output-dir",  f.out,
                   "--output-name", "e"};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
};

// Every match of "<title>X</title>" right after the opening of a group of the class.
std::multiset<std::string> group_titles(const std::string& svg, const std::string& kind) {
  std::multiset<std::string> titles;
  const std::string open = "class=\"" + kind + "\">\n<title>";
  for (size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    const size_t from = at + open.size();
    titles.insert(svg.substr(from, svg.find("</title>", from) - from));
  }
  return titles;
}

// The number of the attribute name="...pt" of the SVG's root element.
double svg_points(const std::string& svg, const std::string& name) {
  const size_t root = svg.find("<svg ");
  const size_t at = svg.find(" " + name + "=\"", root);
  return at == std::string::npos ? -1 : std::stod(svg.substr(at + name.size() + 3));
}

// Width and height from a PNG's header, or -1 when it is not a PNG.
void png_size(const std::string& png, long* width, long* height) {
  *width = *height = -1;
  if (png.size() < 24 || png.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return;
  auto word = [&](size_t at) {
    long v = 0;
    for (size_t i = 0; i < 4; i++) v = v * 256 + static_cast<unsigned char>(png[at + i]);
    return v;
  };
  *width = word(16);
  *height = word(20);
}

TEST(OrlanBatchDraw, TheSvgHoldsExactlyTheLargestComponentsWithTheirLabels) {
  struct {
    args_list option;
    std::multiset<std::string> nodes;
    int edges;
    const char* caption;
  } cases[] = {
      {{"--draw"}, {"a=A", "b=B", "c=C", "d=D"}, 4, "largest component: 4 nodes, 4 edges"},
      {{"--draw-components", "2"},
       {"a=A", "b=B", "c=C", "d=D", "e=E", "f=F", "g=G"},
       6,
       "2 largest components: 7 nodes, 6 edges"},
      {{"--draw-components", "9"},
       {"a=A", "b=B", "c=C", "d=D", "e=E", "f=F", "g=G", "h=H", "i=I"},
       7,
       "3 largest components: 9 nodes, 7 edges"},
  };
  for (const auto& c : cases) {
    draw_fixture d;
    process_result r = run_batch(d.evaluate(identity, c.option));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Conserved subnetwork drawn to " + d.prefix + "_conserved.svg and " +
                         d.prefix + "_conserved.png\n"),
              std::string::npos)
        << r.out;
    const std::string svg = read_file(d.prefix + "_conserved.svg");
    EXPECT_EQ(group_titles(svg, "node"), c.nodes);
    EXPECT_EQ(group_titles(svg, "edge").size(), static_cast<size_t>(c.edges));
    EXPECT_NE(svg.find(">n1.txt vs n2.txt, S3 1.000000</text>"), std::string::npos) << svg;
    EXPECT_NE(svg.find(std::string(">") + c.caption + "</text>"), std::string::npos) << svg;
    // The PNG is the SVG at 96 pixels per inch (72 points).
    long width, height;
    png_size(read_file(d.prefix + "_conserved.png"), &width, &height);
    EXPECT_NEAR(width, svg_points(svg, "width") * 96 / 72, 1.0);
    EXPECT_NEAR(height, svg_points(svg, "height") * 96 / 72, 1.0);
    EXPECT_FALSE(file_present(d.prefix + "_progress.svg"));  // scoring has no generations
  }
}

TEST(OrlanBatchDraw, ARunChartsEveryGenerationAndTheRefinement) {
  run_fixture f;
  const args_list run = {
      "--network1",    f.network1, "--network2",        f.network2, "--output-dir",  f.out,
      "--output-name", "r",        "--population-size", "6",        "--generations", "7",
      "--seed",        "5",        "--quiet",           "--draw"};
  process_result plain = run_batch(run);
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_NE(plain.out.find("Progress chart saved to " + f.out + "/r_progress.svg\n"),
            std::string::npos);
  std::string chart = read_file(f.out + "/r_progress.svg");
  EXPECT_NE(chart.find(">Best S3 per generation</text>"), std::string::npos) << chart;
  EXPECT_NE(chart.find(">generation</text>"), std::string::npos);
  EXPECT_EQ(chart.find("Refinement"), std::string::npos);
  const size_t points = chart.find("points=\"");
  ASSERT_NE(points, std::string::npos);
  const std::string curve = chart.substr(points, chart.find('"', points + 8) - points);
  EXPECT_EQ(std::count(curve.begin(), curve.end(), ','), 8);  // generations 0 to 7

  args_list refined = run;
  refined.insert(refined.end(), {"--refine-moves", "2000", "--threads", "1"});
  ASSERT_EQ(run_batch(refined).status, 0);
  chart = read_file(f.out + "/r_progress.svg");
  EXPECT_NE(chart.find(">Refinement: best S3 against time</text>"), std::string::npos) << chart;
  EXPECT_NE(chart.find(">seconds of refinement</text>"), std::string::npos);

  // With a node similarity the fitness mixes both scores, and the headings say so.
  args_list similar = run;
  similar.insert(similar.end(),
                 {"--similarity-pairs", f.dir.write("pairs.txt", "a a 1\n"), "--alpha", "0.25"});
  ASSERT_EQ(run_batch(similar).status, 0);
  chart = read_file(f.out + "/r_progress.svg");
  EXPECT_NE(
      chart.find(">Best score (0.25 \u00d7 S3 + 0.75 \u00d7 node score) per generation</text>"),
      std::string::npos)
      << chart;
}

TEST(OrlanBatchDraw, WithoutDrawNoPictureIsWritten) {
  draw_fixture d;
  process_result r = run_batch(d.evaluate(identity, {}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(list_dir(d.f.out),
            (std::vector<std::string>{"e_final_stats.txt", "e_final_visualize.sif"}));
  EXPECT_EQ(r.out.find("drawn"), std::string::npos);
}

TEST(OrlanBatchDraw, AnAlignmentWithoutConservedEdgesDrawsNothingAndSaysSo) {
  draw_fixture d;
  // Every edge of Network 1 lands on a pair that Network 2 does not join.
  process_result r =
      run_batch(d.evaluate("a A\nb D\nc I\nd J\ne B\nf H\ng C\nh E\ni G\n", {"--draw"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "No conserved edge to draw: " + d.prefix + "_final_visualize.sif is empty\n");
  EXPECT_EQ(list_dir(d.f.out),
            (std::vector<std::string>{"e_final_stats.txt", "e_final_visualize.sif"}));
}

TEST(OrlanBatchDraw, APictureThatCannotBeWrittenKeepsTheGoodFiles) {
  {
    // The SVG's name is taken by a folder: nothing is drawn over the earlier PNG.
    draw_fixture d;
    ASSERT_EQ(mkdir((d.prefix + "_conserved.svg").c_str(), 0755), 0);
    d.f.dir.write("out/e_conserved.png", "earlier picture");
    process_result r = run_batch(d.evaluate(identity, {"--draw"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "draw_run_pictures: Couldn't open file: " + d.prefix + "_conserved.svg\n");
    EXPECT_EQ(read_file(d.prefix + "_conserved.png"), "earlier picture");
  }
  {
    // A disk that fills up during the PNG: its earlier file stays whole, no ".part" is left.
    draw_fixture d;
    d.f.dir.write("out/e_conserved.png", "earlier picture");
    process_result r = run_batch_file_limit(d.evaluate(identity, {"--draw"}), 4096);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "draw_run_pictures: Couldn't write file: " + d.prefix + "_conserved.png\n");
    EXPECT_EQ(read_file(d.prefix + "_conserved.png"), "earlier picture");
    EXPECT_EQ(list_dir(d.f.out),
              (std::vector<std::string>{"e_conserved.png", "e_conserved.svg", "e_final_stats.txt",
                                        "e_final_visualize.sif"}));
  }
}

TEST(OrlanBatchDraw, BadUsage) {
  draw_fixture d;
  struct {
    args_list args;
    std::string problem;
  } cases[] = {
      {d.evaluate(identity, {"--draw-components", "0"}), "bad value for --draw-components: 0"},
      {d.evaluate(identity, {"--draw-components", "2x"}), "bad value for --draw-components: 2x"},
      {{"--evaluate", "map.txt", "--network1", d.n1, "--network2", d.n2, "--draw"},
       "--draw with --evaluate needs --output-dir"},
      {{"--resume", "x.orl", "--draw"}, "option not allowed with --resume: --draw"},
  };
  for (const auto& c : cases) {
    process_result r = run_batch(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "orlan-batch: " + c.problem);
  }
}

}  // namespace
