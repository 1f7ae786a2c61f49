// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/orl_alloc.h"
#include "graph_dump.h"
#include "network/graph_read.h"
#include "support/test_support.h"

namespace {

// The dump of the graph built from names and ends, or "abandoned: " and the message.
std::string build_outcome(const std::vector<const char*>& names,
                          const std::vector<const char*>& ends, std::string* log = nullptr) {
  graph* g = nullptr;
  std::string message = abandon_message([&] {
    stdout_capture out;
    g = graph_from_names("Network 1", names.data(), static_cast<int>(names.size()), ends.data(),
                         static_cast<int>(ends.size() / 2));
    if (log) *log = out.stop();
  });
  if (message != "<not abandoned>") return "abandoned: " + message;
  std::string dump = graph_dump(g);
  graph_delete(g);
  return dump;
}

TEST(GraphFromNames, ListedNamesFirstThenNewNamesOfThePairs) {
  std::string log;
  // "lone" has no edge; "c" comes first from the pairs; the self-loop adds nothing.
  EXPECT_EQ(build_outcome({"b", "lone", "a"}, {"a", "b", "c", "a", "c", "c", "b", "c"}, &log),
            "b lone a c | lone c b a | 2-3 0-3 0-2");
  EXPECT_EQ(log, "Graph Network 1 read. 4 vertices, 3 edges.\n");
  EXPECT_EQ(build_outcome({}, {}), " | |");
}

TEST(GraphFromNames, PairsAloneAreReadAsAnEdgeListFileIsRead) {
  const std::string text = "x y\ny z\nz x\nw x\nw w\n";
  scratch_dir dir;
  EXPECT_EQ(build_outcome({}, {"x", "y", "y", "z", "z", "x", "w", "x", "w", "w"}),
            read_outcome(dir.write("n.txt", text)));
}

TEST(GraphFromNames, RefusesEmptyAndRepeatedNames) {
  EXPECT_EQ(build_outcome({"a", ""}, {}), "abandoned: Empty node name in Network 1");
  EXPECT_EQ(build_outcome({"a"}, {"a", ""}), "abandoned: Empty node name in Network 1");
  EXPECT_EQ(build_outcome({"a", "b", "a"}, {}), "abandoned: Node a is listed twice in Network 1");
  // The files' rule for names: what the alignment files could not carry back is refused.
  EXPECT_EQ(build_outcome({"a", "b c"}, {}),
            "abandoned: Node name with white space in Network 1: \"b c\"");
  EXPECT_EQ(build_outcome({}, {"a", "b\nc"}),
            "abandoned: Node name with white space in Network 1: \"b\nc\"");
  EXPECT_EQ(build_outcome({"a"}, {"#n1", "a"}),
            "abandoned: Node name beginning with # in Network 1: #n1");
  EXPECT_EQ(build_outcome({"a#"}, {}), "a# | a# |");
  // A name that the pairs repeat is no refusal: it is the same node; the repeated edge is
  // kept once, as in a file.
  EXPECT_EQ(build_outcome({"a"}, {"a", "b", "b", "a"}), "a b | b a | 0-1");
}

TEST(GraphFromNames, EveryAllocationFailureAbandonsCleanly) {
  const std::set<std::string> all = {
      "Error allocating graph. Not enough memory?",
      "Error allocating vertex set by name/number. Not enough memory?",
      "Error allocating edge set. Not enough memory?",
      "Error allocating vertex. Not enough memory?",
      "Error allocating vertex name. Not enough memory?",
      "Error allocating edge. Not enough memory?"};
  std::set<std::string> seen;
  for (long nth = 1;; ++nth) {
    orl_alloc_fail_after(nth);
    const std::string outcome = build_outcome({"a", "b"}, {"a", "c"});
    orl_alloc_fail_after(0);
    if (outcome.rfind("abandoned: ", 0) != 0) {
      EXPECT_EQ(outcome, "a b c | c b a | 0-2");
      break;
    }
    const std::string message = outcome.substr(11);
    ASSERT_EQ(all.count(message), 1u) << nth << ' ' << message;
    seen.insert(message);
  }
  EXPECT_EQ(seen, all);
}

}  // namespace
