// SPDX-License-Identifier: MIT
// A pair of networks on which a run takes long enough to act on the window while it goes:
// Network 1, 300 nodes in a ring with chords; Network 2, a copy with some ring edges
// removed, 20 more nodes and more edges. Names are shared. Both are edge lists.
#ifndef ORLAN_TESTS_UI_BIG_PAIR_H
#define ORLAN_TESTS_UI_BIG_PAIR_H

#include <string>

#include "support/test_support.h"

struct big_pair {
  std::string network1;  // path of big1.txt in the directory
  std::string network2;  // path of big2.txt
  explicit big_pair(const scratch_dir& dir);
};

// The nodes of Network 1.
const int big_pair_nodes1 = 300;

/* big_pair_final_stats: the final statistics text that the S3 run (no node measure) must have
 * written for the alignment in the file at path, recounted from the two edge sets; "" when
 * the file is not an alignment of every Network 1 node onto distinct Network 2 nodes. */
std::string big_pair_final_stats(const std::string& alignment_path);

#endif
