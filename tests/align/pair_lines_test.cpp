// SPDX-License-Identifier: MIT
#include "align/pair_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/orl_guard.h"
#include "support/test_graphs.h"
#include "support/test_support.h"

namespace {

// What the store and restart functions saw, as "own/image/value@line" and "|" per restart.
struct pair_lines_log {
  const graph* network1;
  const graph* network2;
  std::string text;
};

void log_store(const pair_line* line, void* user) {
  pair_lines_log* log = static_cast<pair_lines_log*>(user);
  log->text += std::string(log->network1->vertices_by_number[line->own]->name) + "/" +
               log->network2->vertices_by_number[line->image]->name + "/" +
               (line->value ? line->value : "-") + "@" + std::to_string(line->number) + " ";
}

void log_restart(void* user) { static_cast<pair_lines_log*>(user)->text += "| "; }

const pair_lines_policy kPolicy = {"Error reading test file: %s",
                                   " \n",
                                   " \n",
                                   1,
                                   2,
                                   1,
                                   "Short line",
                                   nullptr,
                                   "One network",
                                   "Against order"};

// Network 1 = a, b, s; Network 2 = s, x, y: a line "s s" fits both column orders.
struct PairLines : ::testing::Test {
  graph_guard g1{build_graph({"a", "b", "s"}, {})};
  graph_guard g2{build_graph({"s", "x", "y"}, {})};
  scratch_dir dir;

  std::string read(const std::string& text, pair_lines_outcome* outcome) {
    std::string path = dir.write("pairs.txt", text);
    orl_file_guard stream(fopen(path.c_str(), "r"));
    pair_lines_log log{g1.get(), g2.get(), ""};
    *outcome = pair_lines_read(stream.get(), path.c_str(), &kPolicy, g1.get(), g2.get(), log_store,
                               log_restart, &log);
    return log.text;
  }
};

// A file whose first lines fit both orders and that turns out swapped is read again once:
// the store starts over, the line numbers count from 1 again and the skipped lines are
// counted once.
TEST_F(PairLines, SwappedLateReadsTheFileAgainOnce) {
  pair_lines_outcome outcome{-1, -1};
  EXPECT_EQ(read("s s 1\nq r\n# x a\n\nx a 2\ny b\n", &outcome),
            "s/s/1@1 | s/s/1@1 a/x/2@5 b/y/-@6 ");
  EXPECT_EQ(outcome.swapped, 1);
  EXPECT_EQ(outcome.unknown_lines, 1);
}

TEST_F(PairLines, StraightFileIsReadOnce) {
  pair_lines_outcome outcome{-1, -1};
  EXPECT_EQ(read("s s\na x\nq r\nq s\n", &outcome), "s/s/-@1 a/x/-@2 ");
  EXPECT_EQ(outcome.swapped, 0);
  EXPECT_EQ(outcome.unknown_lines, 2);
}

TEST_F(PairLines, FailuresNameTheirLine) {
  pair_lines_outcome outcome{-1, -1};
  const std::string path = dir.file("pairs.txt");
  EXPECT_EQ(abandon_message([&] { read("s s\nx a\na x\n", &outcome); }),
            "Against order (line = 3): " + path);
  EXPECT_EQ(abandon_message([&] { read("s s\nx a\na b\n", &outcome); }),
            "One network (line = 3): " + path);
  EXPECT_EQ(abandon_message([&] { read("s s\nx a\nb\n", &outcome); }),
            "Short line (line = 3): " + path);
}

}  // namespace
