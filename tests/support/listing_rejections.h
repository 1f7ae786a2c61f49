// SPDX-License-Identifier: MIT
// The alignment listings (the files --evaluate scores) the reader refuses, each with its
// message, for Network 1 a b c d and Network 2 x y z w v b: one table for the reader's tests
// (tests/evaluate) and the batch tool's (tests/batch), which refuse the same files with the
// same words.
#ifndef ORLAN_TESTS_SUPPORT_LISTING_REJECTIONS_H
#define ORLAN_TESTS_SUPPORT_LISTING_REJECTIONS_H

#include <string>
#include <vector>

#include "support/rejection_message.h"

// The two networks as edge lists; b is a name of both.
const char kListingNetwork1[] = "a b\nb c\nc d\na c\n";
const char kListingNetwork2[] = "x y\ny z\nz w\nx z\nw v\nv b\n";

struct listing_rejection {
  std::string file;     // made as rejected_file makes it
  std::string text;     // nothing for a folder or a missing file
  std::string message;  // "<path>" stands for the file's path
};

/* listing_rejections: every refused file: the lines, the nodes aligned twice or not at all,
 * then the files that cannot be had. */
inline std::vector<listing_rejection> listing_rejections() {
  const std::string unknown = "Unknown node name in alignment file (line = ";
  const std::string unaligned = " Network 1 nodes are not aligned (the first is ";
  return {
      {"one_word.txt", "a x\nb\n", "File format error in alignment file (line = 2): <path>"},
      {"unknown2.txt", "a x\nb q\n", unknown + "2): <path>"},
      {"unknown1.txt", "nobody x\n", unknown + "1): <path>"},
      {"unknown3.txt", "a x\nb y\nc q\nd b\n", unknown + "3): <path>"},
      {"one_network.txt", "a c\n",
       "Alignment file pairs two nodes of one network (line = 1): <path>"},
      {"then_swapped.txt", "a x\ny b\n",
       "Alignment file has its columns swapped against the lines before (line = 2): <path>"},
      {"twice1.txt", "a x\nb y\na z\n",
       "Network 1 node a is aligned twice in alignment file (line = 3): <path>"},
      {"twice2.txt", "a x\nb y\nc x\n",
       "Network 2 node x is aligned twice in alignment file (line = 3): <path>"},
      {"twice2_last.txt", "a x\nb y\nc z\nd z\n",
       "Network 2 node z is aligned twice in alignment file (line = 4): <path>"},
      {"first_missing.txt", "b y\nc z\n", "2 of 4" + unaligned + "a) in alignment file: <path>"},
      {"last_missing.txt", "a x\nb y\n", "2 of 4" + unaligned + "c) in alignment file: <path>"},
      {"empty.txt", "", "4 of 4" + unaligned + "a) in alignment file: <path>"},
      {"missing.txt?", "", "Couldn't open alignment file: <path>"},
      {"folder.txt/", "", "Error reading alignment file: <path>"},
      // "b b" fits both column orders and "y a" shows them swapped: a pipe cannot be read again.
      {"swapped_late.txt|", "b b\ny a\nx c\nz d\n", "Error reading alignment file: <path>"},
  };
}

#endif
