// SPDX-License-Identifier: MIT
// The similarity matrix files the readers refuse, each with its message, for Network 1 a, b
// and Network 2 x, y, z: one table for the readers' tests (tests/align) and the batch tool's
// (tests/batch), which refuse the same files with the same words.
#ifndef ORLAN_TESTS_SUPPORT_MATRIX_REJECTIONS_H
#define ORLAN_TESTS_SUPPORT_MATRIX_REJECTIONS_H

#include <string>
#include <vector>

#include "support/rejection_message.h"

// The two networks as edge lists, and a whole matrix of them as name triples (a x 0.1 to
// b z 0.6).
const char kMatrixNetwork1[] = "a b\n";
const char kMatrixNetwork2[] = "x y\ny z\n";
const char kMatrixTriples[] = "a x 0.1\na y 0.2\na z 0.3\nb x 0.4\nb y 0.5\nb z 0.6\n";

struct matrix_rejection {
  std::string file;     // ending in ".csv": name triples, else the plain form; "/": a folder
  std::string text;     // nothing for a folder
  std::string message;  // "<path>" stands for the file's path
};

/* matrix_rejections: every refused file, the name triples first, then the plain form. */
inline std::vector<matrix_rejection> matrix_rejections() {
  const std::string triples = kMatrixTriples;
  const std::string rest = "a y 0.2\na z 0.3\nb x 0.4\nb y 0.5\nb z 0.6\n";
  const std::string unknown = "Unknown vertex name in matrix file (line = ";
  const std::string error = "Error in matrix file (line = ";
  const std::string negative = "Disallowed negative number in matrix file (line = ";
  const std::string large = "Value too large in matrix file (line = ";
  return {
      {"header.csv", "from,to,value\n" + triples, unknown + "1): <path>"},
      {"no_value.csv", "a x\n" + rest, unknown + "1): <path>"},
      {"comma.csv", "a x,\n" + rest, error + "1): <path>"},
      {"unknown2.csv", "a x 0.1\na w 0.2\n", unknown + "2): <path>"},
      {"unknown1.csv", "a x 0.1\nc y 0.2\n", unknown + "2): <path>"},
      {"blank.csv", "a x 0.1\n\n", unknown + "2): <path>"},
      {"one_name.csv", triples + "a", unknown + "7): <path>"},
      {"separators.csv", triples + " ,\t\"", unknown + "7): <path>"},
      {"nul.csv", std::string("a\0x 1\n", 6), unknown + "1): <path>"},
      {"word.csv", "a x abc\n" + rest, error + "1): <path>"},
      {"tail.csv", rest + "a x 0.5abc\n", error + "6): <path>"},
      {"nan.csv", rest + "a x nan\n", error + "6): <path>"},
      {"negative.csv", "a x -0.5\n" + rest, negative + "1): <path>"},
      {"minus_inf.csv", "a x -inf\n" + rest, negative + "1): <path>"},
      {"inf.csv", rest + "a x inf\n", large + "6): <path>"},
      {"beyond_float.csv", rest + "a x 1e39\n", large + "6): <path>"},
      {"beyond_float2.csv", "a x 1\nb y 1e39\n", large + "2): <path>"},
      {"beyond_sum.csv", rest + "a x 9e37\n", large + "6): <path>"},
      {"short.csv", rest, "Need 6 = 2*3 elements in matrix file: <path>"},
      {"empty.csv", "", "Need 6 = 2*3 elements in matrix file: <path>"},
      {"folder.csv/", "", "Need 6 = 2*3 elements in matrix file: <path>"},
      {"empty.txt", "", "Error reading matrix file: <path>"},
      {"one_count.txt", "2\n", "Error reading matrix file: <path>"},
      {"words.txt", "two three\n1 2 3 4 5 6\n", "Error reading matrix file: <path>"},
      {"binary.txt",
       std::string("\x7f"
                   "ELF\2\1\1\0",
                   8),
       "Error reading matrix file: <path>"},
      {"folder.txt/", "", "Error reading matrix file: <path>"},
      {"turned.txt", "3 2\n1 2 3 4 5 6\n",
       "Need 6 = 2x3, not 3x2, elements in matrix file: <path>"},
      {"huge_header.txt", "100000 100000\n0 0 0\n",
       "Need 6 = 2x3, not 100000x100000, elements in matrix file: <path>"},
      {"short.txt", "2 3\n1 2 3 4 5\n", "Need 6 = 2*3 elements in matrix file: <path>"},
      {"long.txt", "2 3\n1 2 3 4 5 6 7\n", "Need 6 = 2*3 elements in matrix file: <path>"},
      {"word.txt", "2 3\n1 2 3 q 5 6\n", "Error (i = 3) reading matrix file: <path>"},
      {"nan.txt", "2 3\n1 nan 3 4 5 6\n", "Error (i = 1) reading matrix file: <path>"},
      {"negative.txt", "2 3\n1 2 -0.5 4 5 6\n",
       "Disallowed negative number in matrix file: <path>"},
      {"inf.txt", "2 3\n1 2 inf 4 5 6\n", "Value too large (i = 2) in matrix file: <path>"},
      {"inf_row.txt", "2 3\n1 0 0\n0 inf 0\n", "Value too large (i = 4) in matrix file: <path>"},
      {"beyond_float.txt", "2 3\n1 2 3 4 5 1e39\n",
       "Value too large (i = 5) in matrix file: <path>"},
      {"beyond_sum.txt", "2 3\n1 9e37 3 4 5 6\n", "Value too large (i = 1) in matrix file: <path>"},
      {"beyond_sum_last.txt", "2 3\n0 0 0\n0 0 9e37\n",
       "Value too large (i = 5) in matrix file: <path>"},
  };
}

#endif
