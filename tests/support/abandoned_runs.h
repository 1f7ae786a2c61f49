// SPDX-License-Identifier: MIT
// Runs of the fixture networks that a bad input abandons once it is read, one or more per
// reader, with the message of each: one table for the driver's tests (tests/run) and the
// batch tool's (tests/batch), which end the same runs with the same words. (A missing file
// never reaches a reader in the tool: its launch refuses it first.)
#ifndef ORLAN_TESTS_SUPPORT_ABANDONED_RUNS_H
#define ORLAN_TESTS_SUPPORT_ABANDONED_RUNS_H

#include <string>
#include <vector>

#include "support/run_fixture.h"

// The input a case replaces or adds.
enum abandoned_input { ABANDONED_NETWORK1, ABANDONED_MATRIX, ABANDONED_LIST };

struct abandoned_run {
  const char* what;
  abandoned_input input;
  std::string path;  // Network 1, the similarity matrix or the initial population list
  std::string message;
};

/* abandoned_runs: writes the bad inputs into f's scratch directory (beside the fixture
 * networks, outside f.out) and gives the cases. */
inline std::vector<abandoned_run> abandoned_runs(const run_fixture& f) {
  const std::string garbage = f.dir.write("bad.gw", "LEDA.GRAPH\n");
  const std::string cut = f.dir.write("cut.gw", "LEDA.GRAPH\nstring\n");
  const std::string larger = f.dir.write("big.txt", "a b\nb c\nc d\nd e\ne f\nf g\n");
  const std::string matrix = f.dir.write("m.txt", "2 2\n1 1 1 1\n");
  const std::string short_matrix = f.dir.write("short.txt", "5 6\n1 2 3\n");
  const std::string csv = f.dir.write("m.csv", "a zz 1\n");
  const std::string list = f.dir.write("list.txt", "nope.txt\n");
  const std::string bad_alignment = f.dir.write("short.aln", "a a\n");
  const std::string list2 = f.dir.write("list2.txt", "short.aln\n");
  return {
      {"bad network", ABANDONED_NETWORK1, garbage,
       "File format error in network file: " + garbage +
           "\nNo vertex count in network file (line = 2): " + garbage},
      {"cut network", ABANDONED_NETWORK1, cut,
       "File format error in network file: " + cut +
           "\nNo vertex count in network file (line = 3): " + cut},
      {"larger Network 1", ABANDONED_NETWORK1, larger,
       "The number of nodes in Network 1 need to be less or equal to to the nodes in Network 2"},
      {"bad matrix", ABANDONED_MATRIX, matrix,
       "Need 30 = 5x6, not 2x2, elements in matrix file: " + matrix},
      {"short matrix", ABANDONED_MATRIX, short_matrix,
       "Need 30 = 5*6 elements in matrix file: " + short_matrix},
      {"bad csv matrix", ABANDONED_MATRIX, csv,
       "Unknown vertex name in matrix file (line = 1): " + csv},
      {"list naming a missing file", ABANDONED_LIST, list,
       "Couldn't open alignment file: " + f.dir.path() + "/nope.txt"},
      {"list naming a short file", ABANDONED_LIST, list2,
       "File format error in alignment file: " + bad_alignment},
  };
}

#endif
