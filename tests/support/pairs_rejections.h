// SPDX-License-Identifier: MIT
// The sparse similarity pairs files the reader refuses, each with its message, for Network 1
// a-b-c and Network 2 x, y, z, w: one table for the reader's tests (tests/similarity) and the
// batch tool's (tests/batch), which refuse the same files with the same words.
#ifndef ORLAN_TESTS_SUPPORT_PAIRS_REJECTIONS_H
#define ORLAN_TESTS_SUPPORT_PAIRS_REJECTIONS_H

#include <string>
#include <vector>

#include "support/rejection_message.h"

// The two networks as edge lists: a path a-b-c, and a triangle x y z with w off z.
const char kPairsNetwork1[] = "a b\nb c\n";
const char kPairsNetwork2[] = "x y\ny z\nx z\nz w\n";

struct pairs_rejection {
  std::string file;     // made as rejected_file makes it
  std::string text;     // nothing for a folder or a missing file
  std::string message;  // "<path>" stands for the file's path
  bool raw = false;     // read with the values kept as they are (--similarity-raw)
};

/* pairs_rejections: every refused file: the lines, the values, the column orders, then the
 * files that cannot be had. */
inline std::vector<pairs_rejection> pairs_rejections() {
  const std::string short_line = "Error in similarity file (line = ";
  const std::string unreadable = "Unreadable value in similarity file (line = ";
  const std::string one_network = "Similarity file pairs two nodes of one network (line = ";
  const std::string against =
      "Similarity file has its columns swapped against the lines before (line = ";
  const std::string large = "Value too large in similarity file (line = ";
  return {
      {"no_value.tsv", "a x 0.9\nb y\n", short_line + "2): <path>"},
      {"one_word.tsv", "a\n", short_line + "1): <path>"},
      {"negative.tsv", "a x 0.9\nb y -0.5\n",
       "Disallowed negative number in similarity file (line = 2): <path>"},
      {"nan.tsv", "\n#\na x nan\n", unreadable + "3): <path>"},
      {"inf.tsv", "a x inf\n", unreadable + "1): <path>"},
      {"tail.tsv", "a x 0.5x\n", unreadable + "1): <path>"},
      {"word.tsv", "a x high\n", unreadable + "1): <path>"},
      // Kept raw, the node score sums one value per Network 1 node: at most FLT_MAX / 6 each.
      {"raw_sum.tsv", "a x 0.5\nb y 1.2e38\n", large + "2): <path>", true},
      {"raw_near.tsv", "a x 1\nb y 5.7e37\n", large + "2): <path>", true},
      {"network1_only.tsv", "a b 0.5\n", one_network + "1): <path>"},
      {"network2_only.tsv", "a x 0.5\ny z 0.5\n", one_network + "2): <path>"},
      {"then_swapped.tsv", "a x 0.5\ny b 0.5\n", against + "2): <path>"},
      {"then_straight.tsv", "y b 0.5\na x 0.5\n", against + "2): <path>"},
      {"missing.tsv?", "", "Error opening similarity file: <path>"},
      {"folder.tsv/", "", "Error reading similarity file: <path>"},
  };
}

#endif
