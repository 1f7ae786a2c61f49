// SPDX-License-Identifier: MIT
// Shared pieces of the reader harnesses: a private scratch directory for the input files, the
// two small fixed networks, the line and word splitting of the models, the checks of an
// abandoned run's message, and the checks of what a reader hands back.
#ifndef ORLAN_FUZZ_FUZZ_SUPPORT_H
#define ORLAN_FUZZ_FUZZ_SUPPORT_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "network/graph.h"
#include "perm/permutation.h"

/* fuzz_setup: creates this process's scratch directory (removed at exit) and sends standard
 * output, where the readers log every file read, to /dev/null. Call once. */
void fuzz_setup(void);

/* fuzz_path: full path of name inside the scratch directory. */
std::string fuzz_path(const std::string& name);

/* fuzz_write: writes size bytes of data to name in the scratch directory; returns its path. */
std::string fuzz_write(const std::string& name, const uint8_t* data, size_t size);

/* fuzz_network1, fuzz_network2: the fixed networks of the matrix and alignment harnesses,
 * read once: Network 1 a triangle p q r, Network 2 the triangle x y z with w hanging off z
 * (numbers in order of first occurrence: p 0, q 1, r 2 and x 0, y 1, z 2, w 3). */
const graph* fuzz_network1(void);
const graph* fuzz_network2(void);

/* fuzz_read_networks: reads both fixed networks once, at start-up, so that their log lines
 * and allocations stay out of the inputs' runs. */
void fuzz_read_networks(void);

/* fuzz_cursor: a read position in the input, at bytes from data. */
struct fuzz_cursor {
  const uint8_t* data;
  size_t size;
  size_t at;
};

/* fuzz_line: stores in text the next line of the input, line feed kept (none on an
 * unterminated last line), cut at its first NUL byte (the text a C string holds), as the
 * readers see it; false, text untouched, at the end of the input. */
bool fuzz_line(fuzz_cursor* c, std::string* text);

/* fuzz_lines: all the lines of the input, as fuzz_line gives them. */
std::vector<std::string> fuzz_lines(const uint8_t* data, size_t size);

/* fuzz_skip_mark: the input without the UTF-8 byte-order mark (EF BB BF) at its start, which
 * every text reader skips; the input unchanged when it does not begin with the whole mark. */
inline void fuzz_skip_mark(const uint8_t** data, size_t* size) {
  if (*size >= 3 && (*data)[0] == 0xEF && (*data)[1] == 0xBB && (*data)[2] == 0xBF) {
    *data += 3;
    *size -= 3;
  }
}

/* fuzz_unique_edges: the edges without the later copies of an unordered pair, in order, as
 * graph_read keeps them; *dropped counts the copies. */
inline std::vector<std::pair<int, int>> fuzz_unique_edges(
    const std::vector<std::pair<int, int>>& edges, int* dropped) {
  std::vector<std::pair<int, int>> kept;
  std::set<std::pair<int, int>> seen;
  for (const auto& e : edges) {
    if (seen.insert({std::min(e.first, e.second), std::max(e.first, e.second)}).second)
      kept.push_back(e);
  }
  *dropped = static_cast<int>(edges.size() - kept.size());
  return kept;
}

/* fuzz_space: the characters isspace accepts in the C locale. */
inline constexpr char fuzz_space[] = " \t\n\v\f\r";

/* fuzz_words: the runs of text between the delimiters, in order. */
std::vector<std::string> fuzz_words(const std::string& text, const char* delimiters);

/* fuzz_expect_message: aborts, printing the text, unless orl_errstr matches one of the
 * patterns (or is an allocation failure, "Error allocating %s. Not enough memory?") and both
 * outcome flags are raised; then clears the outcome. In a pattern "%d" stands for an optional
 * minus and one or more digits, "%s" for any text. */
void fuzz_expect_message(std::initializer_list<std::string> patterns);

/* fuzz_expect_model_message: for a run that was abandoned, aborts unless the model expected
 * a rejection (wanted not empty) and orl_errstr is wanted with its last "%s", and each "%s"
 * that ends a line, replaced by path and cut to 1023 characters as the channel cuts it; then checks
 * the outcome as fuzz_expect_message does. */
void fuzz_expect_model_message(std::string wanted, const std::string& path);

/* fuzz_check_graph: aborts unless g meets the invariants of a final graph (numbering, both
 * orders, edge ends in range, and first < second when ordered is set). */
void fuzz_check_graph(const graph* g, bool ordered);

/* fuzz_check_model: aborts unless g holds exactly the model's names by number and the
 * model's edges (kept in any order) in descending (first, second) order. */
void fuzz_check_model(const graph* g, const std::vector<std::string>& names,
                      const std::vector<std::pair<int, int>>& edges);

/* fuzz_check_permutation: aborts unless p is a permutation of 0 .. degree-1. */
void fuzz_check_permutation(const permutation* p, int degree);

/* fuzz_fail: prints what went wrong to standard error and aborts, which libFuzzer reports as
 * a crash with the input that caused it. */
[[noreturn]] void fuzz_fail(const std::string& what);

#endif
