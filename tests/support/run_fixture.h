// SPDX-License-Identifier: MIT
// Tiny networks for the run, batch and window tests, written into a scratch directory, and a
// way to run the batch tool as a separate process.
#ifndef ORLAN_TESTS_SUPPORT_RUN_FIXTURE_H
#define ORLAN_TESTS_SUPPORT_RUN_FIXTURE_H

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/test_support.h"

using name_pair = std::pair<std::string, std::string>;

// Network 1: 5 nodes, 5 edges (GW); Network 2: 6 nodes, 6 edges (SIF), names shared.
extern const std::vector<std::string> fixture_nodes1;
extern const std::vector<name_pair> fixture_edges1;
extern const std::vector<name_pair> fixture_edges2;

// The two fixture networks in a fresh scratch directory, with "out" as output directory.
struct run_fixture {
  scratch_dir dir;
  std::string network1;  // net1.gw
  std::string network2;  // net2.sif
  std::string out;       // an empty directory
  run_fixture();
};

// Edge counts of an alignment of the fixture networks, recounted from its name map.
struct recount {
  int conserved;
  int induced;
  int union_edges;
  float node_correctness;
};
recount recount_alignment(const std::map<std::string, std::string>& map);

// The name pairs of an alignment file, in file order.
std::vector<name_pair> read_pairs(const std::string& path);

// The lines of a text, without their line ends.
std::vector<std::string> split_lines(const std::string& text);

// The names of the files in a directory, sorted.
std::vector<std::string> list_dir(const std::string& path);

// Every file of a directory as its name, a line feed and its contents, in name order: one
// text that two runs can be compared by.
std::string all_files(const std::string& dir);

// The three lines a finished run ends with, naming the final files of prefix.
inline std::string saved_lines(const std::string& prefix) {
  return "Final alignment statistics saved to " + prefix + "_final_stats.txt\n" +
         "Final alignment saved to " + prefix + "_final_alignment.txt\n" +
         "Common conserved subgraph saved to " + prefix + "_final_visualize.sif\n";
}

// A command line of a tool, without the program.
using args_list = std::vector<std::string>;

/* with: the words of a, then those of more: a base command line with a few options added. */
inline args_list with(args_list a, const args_list& more) {
  a.insert(a.end(), more.begin(), more.end());
  return a;
}

struct process_result {
  int status;  // exit status, or 128 + signal
  std::string out;
  std::string err;
};

/* run_batch: runs orlan-batch with args, standard output and error captured; with
 * stderr_tty, standard error is a pseudo-terminal. */
process_result run_batch(const std::vector<std::string>& args, bool stderr_tty = false);

/* run_batch_unprivileged: run_batch, as the user "nobody" (uid and gid 65534) when the tests
 * run as root, whom no permission bit stops; as the tests' own user otherwise. */
process_result run_batch_unprivileged(const std::vector<std::string>& args);

/* batch_child: orlan-batch started with args and left running, standard output and error
 * going to files of its own; batch_wait waits for it and gives what run_batch gives. */
struct batch_child {
  int pid;
  std::string out_path;
  std::string err_path;
  scratch_dir* capture;
};
batch_child batch_start(const std::vector<std::string>& args);

/* run_batch_file_limit: run_batch with every file the tool writes limited to max_bytes
 * (RLIMIT_FSIZE; a write beyond it fails as on a full disk), standard output and error
 * through pipes so that the log and the messages are not limited. */
process_result run_batch_file_limit(const std::vector<std::string>& args, long max_bytes);
process_result batch_wait(batch_child* child);

#endif
