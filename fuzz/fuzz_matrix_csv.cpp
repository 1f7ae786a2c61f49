// SPDX-License-Identifier: MIT
// Fuzzes matrix_read_csv (named triples) against the two fixed networks, 3 x 4 cells. The
// outcome is compared with a plain model of the format: whole lines, two names and a value
// split off with strtok_r, the value a whole strtof number other than NaN, small enough that
// the rows' values sum to a finite float.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "align/matrix_read.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "fuzz_support.h"

namespace {

const std::map<std::string, int> rows = {{"p", 0}, {"q", 1}, {"r", 2}};
const std::map<std::string, int> columns = {{"x", 0}, {"y", 1}, {"z", 2}, {"w", 3}};

struct csv_model {
  std::string message;  // with "%s" for the path; empty when the file reads
  std::vector<float> cells = std::vector<float>(12, -1.0f);
};

// The message of line number n, or empty after storing its cell.
std::string model_line(std::string line, int n, csv_model* m) {
  const std::string at = "(line = " + std::to_string(n) + "): %s";
  char* save = nullptr;
  char* name1 = strtok_r(&line[0], " \t\",", &save);
  char* name2 = name1 ? strtok_r(nullptr, " \t\",", &save) : nullptr;
  if (!name2 || !rows.count(name1) || !columns.count(name2))
    return "Unknown vertex name in matrix file " + at;
  char* token = strtok_r(nullptr, " \t\",\r\n", &save);
  char* end = nullptr;
  float value = token ? strtof(token, &end) : 0.0f;
  if (!token || end == token || *end != '\0' || std::isnan(value))
    return "Error in matrix file " + at;
  if (value < 0) return "Disallowed negative number in matrix file " + at;
  // The three rows' values must sum to a finite float: infinity and 1e39 are refused too.
  if (!(static_cast<double>(value) * 6.0 <= FLT_MAX)) return "Value too large in matrix file " + at;
  m->cells[rows.at(name1) * 4 + columns.at(name2)] = value;
  return "";
}

csv_model model(const uint8_t* data, size_t size) {
  csv_model m;
  int n = 0;
  fuzz_skip_mark(&data, &size);
  for (const std::string& line : fuzz_lines(data, size)) {
    m.message = model_line(line, ++n, &m);
    if (!m.message.empty()) return m;
  }
  for (float cell : m.cells)
    if (cell < 0) m.message = "Need 12 = 3*4 elements in matrix file: %s";
  return m;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  fuzz_read_networks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_write("similarity.csv", data, size);
  csv_model expected = model(data, size);
  try {
    float* matrix = matrix_read_csv(path.c_str(), fuzz_network1(), fuzz_network2());
    if (!expected.message.empty()) fuzz_fail("read a file the model rejects");
    // The model stores only cells that are neither negative nor NaN, so equal cells need no
    // further check.
    if (memcmp(matrix, expected.cells.data(), 12 * sizeof(float)) != 0)
      fuzz_fail("cells differ from the model");
    orl_free(matrix);
  } catch (const orl_abandon&) {
    fuzz_expect_model_message(expected.message, path);
  }
  return 0;
}
