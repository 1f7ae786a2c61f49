// SPDX-License-Identifier: MIT
#include "draw/conserved_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "support/test_support.h"

namespace {

// A conserved subgraph of two components: a triangle with a tail and one edge.
const char kSubgraph[] = "a=A i b=B\nb=B i c=C\nc=C i a=A\nc=C i d=D\ne=E i f=F\n";

TEST(ConservedPicture, EveryFailedAllocationAbandonsWithItsMessage) {
  // Allocation n = 1, 2, ... fails in turn until a picture is made: the record and the
  // reader's arrays each give their message, and nothing is left behind under ASan.
  scratch_dir dir;
  const std::string path = dir.write("c.sif", kSubgraph);
  const std::set<std::string> messages = {
      "Error allocating the picture. Not enough memory?",
      "Error allocating graph. Not enough memory?",
      "Error allocating vertex set by name/number. Not enough memory?",
      "Error allocating edge set. Not enough memory?",
      "Error allocating vertex. Not enough memory?",
      "Error allocating vertex name. Not enough memory?",
      "Error allocating edge. Not enough memory?",
      "Error allocating line buffer. Not enough memory?",
  };
  std::set<std::string> seen;
  for (long n = 1; n < 500; n++) {
    conserved_picture* made = nullptr;
    orl_alloc_fail_after(n);
    const std::string message =
        abandon_message([&] { made = conserved_picture_create(path.c_str(), "title", 2); });
    orl_alloc_fail_after(0);
    if (made) {
      conserved_picture_delete(made);
      break;
    }
    EXPECT_EQ(messages.count(message), 1u) << "allocation " << n << ": " << message;
    seen.insert(message);
  }
  orl_outcome_clear();
  EXPECT_EQ(seen.count("Error allocating the picture. Not enough memory?"), 1u);
}

TEST(ConservedPicture, FilesWithoutAPictureNameThePath) {
  scratch_dir dir;
  const std::string missing = dir.file("none.sif");
  const std::string empty = dir.write("empty.sif", "");
  EXPECT_EQ(abandon_message([&] { conserved_picture_create(missing.c_str(), "title", 1); }),
            "Couldn't open conserved subgraph file: " + missing);
  EXPECT_EQ(abandon_message([&] { conserved_picture_create(empty.c_str(), "title", 1); }),
            "No conserved edge to draw: " + empty + " is empty");
  orl_outcome_clear();
}

// Twelve hubs in a path, each with 99 leaves of its own: one component of 1 200 dots.
std::string hubs_and_leaves() {
  std::string sif;
  for (int h = 0; h < 12; h++) {
    const std::string hub = "h" + std::to_string(h) + "=H" + std::to_string(h);
    if (h > 0)
      sif += "h" + std::to_string(h - 1) + "=H" + std::to_string(h - 1) + " i " + hub + "\n";
    for (int l = 0; l < 99; l++)
      sif += hub + " i l" + std::to_string(h) + "_" + std::to_string(l) + "=L\n";
  }
  return sif;
}

// The larger of the SVG root's width and height, in points.
double svg_side(const std::string& svg) {
  const size_t root = svg.find("<svg ");
  const double w = std::stod(svg.substr(svg.find(" width=\"", root) + 8));
  const double h = std::stod(svg.substr(svg.find(" height=\"", root) + 9));
  return std::max(w, h);
}

TEST(ConservedPicture, ALargeComponentGrowsWithItsNodesAndLabelsItsHubsUnderALegend) {
  scratch_dir dir;
  const std::string sif = dir.write("big.sif", hubs_and_leaves());
  conserved_picture* picture = conserved_picture_create(sif.c_str(), "big & small", 1);
  ASSERT_NE(picture, nullptr);
  const std::string path = dir.file("big.svg");
  conserved_picture_write(picture, "svg", path.c_str(), "test");
  conserved_picture_delete(picture);
  const std::string svg = read_file(path);
  // 0.5 inches times the square root of 1 200 nodes: 17.3 inches, 1 247 points.
  EXPECT_NEAR(svg_side(svg), 0.5 * std::sqrt(1200.0) * 72, 3.0);
  EXPECT_NE(svg.find(">big &amp; small</text>"), std::string::npos);
  EXPECT_NE(svg.find(">largest component: 1200 nodes, 1199 edges</text>"), std::string::npos);
  EXPECT_NE(svg.find(">node colour by degree in the component, from:</text>"), std::string::npos);
  // The scale of shades up to the highest degree, 101, each named by its lowest degree: 1 for
  // the lightest, 69 for the darkest (101 to the power 5.5 / 6, rounded up).
  EXPECT_NE(svg.find(">1</text>"), std::string::npos);
  EXPECT_NE(svg.find(">69</text>"), std::string::npos);
  // Every hub is named beside its dot; no leaf is.
  for (int h = 0; h < 12; h++)
    EXPECT_NE(svg.find(">h" + std::to_string(h) + "=H" + std::to_string(h) + "</text>"),
              std::string::npos)
        << h;
  EXPECT_EQ(svg.find(">l0_0=L</text>"), std::string::npos);
}

// The x of the centre of the node named name in the SVG.
double node_x(const std::string& svg, const std::string& name) {
  const size_t at = svg.find("<title>" + name + "</title>");
  if (at == std::string::npos) return -1e9;
  return std::stod(svg.substr(svg.find(" cx=\"", at) + 5));
}

TEST(ConservedPicture, SeveralComponentsPutTheLargestFirstAndAtItsOwnSize) {
  scratch_dir dir;
  const std::string sif =
      dir.write("two.sif", hubs_and_leaves() + "t1=T i t2=T\nt2=T i t3=T\nt3=T i t1=T\n");
  conserved_picture* picture = conserved_picture_create(sif.c_str(), "two", 2);
  ASSERT_NE(picture, nullptr);
  const std::string path = dir.file("two.svg");
  conserved_picture_write(picture, "svg", path.c_str(), "test");
  conserved_picture_delete(picture);
  const std::string svg = read_file(path);
  EXPECT_NE(svg.find(">2 largest components: 1203 nodes, 1202 edges</text>"), std::string::npos);
  // The large component on the left, spread over hundreds of points; the triangle right of it,
  // at its own small size.
  double lo = 1e9, hi = -1e9;
  for (int h = 0; h < 12; h++) {
    const double x = node_x(svg, "h" + std::to_string(h) + "=H" + std::to_string(h));
    lo = std::min(lo, x);
    hi = std::max(hi, x);
  }
  EXPECT_GT(hi - lo, 300.0);
  double t_lo = 1e9, t_hi = -1e9;
  for (const char* t : {"t1=T", "t2=T", "t3=T"}) {
    t_lo = std::min(t_lo, node_x(svg, t));
    t_hi = std::max(t_hi, node_x(svg, t));
  }
  EXPECT_GT(t_lo, hi);
  EXPECT_LT(t_hi - t_lo, 200.0);
}

TEST(ConservedPicture, DeleteNullDoesNothing) { conserved_picture_delete(nullptr); }

}  // namespace

// The font library behind Graphviz's layout keeps caches at exit in blocks it no longer
// points to, and Graphviz keeps the text of its plugin configuration; they are not this
// program's leaks. (Read by the leak checker of sanitizer builds only.)
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libgvc.so\n";
}
