// SPDX-License-Identifier: MIT
// Fuzzes similarity_pairs_read against the two fixed networks (p q r and x y z w, no name in
// common), 3 x 4 cells. The outcome, cells and warnings, is compared with a plain model of the
// format: whole lines split with strtok_r, the column order taken from the first placed line,
// repeated pairs keeping their largest value, values above 1 divided by the largest.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_notice.h"
#include "fuzz_support.h"
#include "similarity/similarity_pairs.h"

namespace {

const std::map<std::string, int> rows = {{"p", 0}, {"q", 1}, {"r", 2}};
const std::map<std::string, int> columns = {{"x", 0}, {"y", 1}, {"z", 2}, {"w", 3}};

struct pairs_model {
  std::string message;  // with "%s" for the path; empty when the file reads
  std::vector<float> cells = std::vector<float>(12, -1.0f);
  int order = -1;  // -1 undecided, 0 straight, 1 swapped
  int unknown = 0;
  int repeated = 0;
  float largest = 0.0f;
};

int number_of(const std::map<std::string, int>& names, const char* name) {
  auto found = names.find(name);
  return found == names.end() ? -1 : found->second;
}

// The message of line number n, or empty after storing its cell.
std::string model_line(std::string line, int n, bool raw, pairs_model* m) {
  const std::string at = " (line = " + std::to_string(n) + "): %s";
  char* save = nullptr;
  const char* separators = " \t\",\r\n";
  char* first = strtok_r(&line[0], separators, &save);
  if (!first || first[0] == '#') return "";
  char* second = strtok_r(nullptr, separators, &save);
  char* token = second ? strtok_r(nullptr, separators, &save) : nullptr;
  if (!token) return "Error in similarity file" + at;
  int first_row = number_of(rows, first), first_column = number_of(columns, first);
  int second_row = number_of(rows, second), second_column = number_of(columns, second);
  if ((first_row < 0 && first_column < 0) || (second_row < 0 && second_column < 0)) {
    ++m->unknown;
    return "";
  }
  bool straight = first_row >= 0 && second_column >= 0;
  if (!straight && !(first_column >= 0 && second_row >= 0))
    return "Similarity file pairs two nodes of one network" + at;
  if (m->order < 0) m->order = straight ? 0 : 1;
  if (straight != (m->order == 0))
    return "Similarity file has its columns swapped against the lines before" + at;
  char* end = nullptr;
  float value = strtof(token, &end);
  if (end == token || *end != '\0' || !std::isfinite(value))
    return "Unreadable value in similarity file" + at;
  if (value < 0) return "Disallowed negative number in similarity file" + at;
  // Kept as they are, the values of Network 1's three rows must sum to a finite float.
  if (raw && static_cast<double>(value) * 6.0 > FLT_MAX)
    return "Value too large in similarity file" + at;
  value += 0.0f;
  float& cell =
      straight ? m->cells[first_row * 4 + second_column] : m->cells[second_row * 4 + first_column];
  if (cell >= 0) ++m->repeated;
  if (value > cell) cell = value;
  if (value > m->largest) m->largest = value;
  return "";
}

pairs_model model(const uint8_t* data, size_t size, bool raw) {
  pairs_model m;
  int n = 0;
  fuzz_skip_mark(&data, &size);
  for (const std::string& line : fuzz_lines(data, size)) {
    m.message = model_line(line, ++n, raw, &m);
    if (!m.message.empty()) return m;
  }
  for (float& cell : m.cells) {
    if (cell < 0)
      cell = 0;
    else if (!raw && m.largest > 1.0f)
      cell /= m.largest;
  }
  return m;
}

void count_warning(orl_notice_kind, const char* text, void* user) {
  std::string t = text;
  pairs_model* counted = static_cast<pairs_model*>(user);
  if (t.find("neither network") != std::string::npos)
    counted->unknown = atoi(text) ? atoi(text) : 1;
  if (t.find("repeat") != std::string::npos) counted->repeated = atoi(text) ? atoi(text) : 1;
  if (t.find("swapped") != std::string::npos) counted->order = 1;
}

// One read of the file at path, scaled or raw, against the model.
void read_as_model(const std::string& path, const uint8_t* data, size_t size, int raw) {
  pairs_model expected = model(data, size, raw != 0);
  pairs_model warned;
  warned.order = 0;
  similarity_pairs_source source{path.c_str(), raw};
  orl_notice_divert(count_warning, &warned);
  try {
    float* matrix = similarity_pairs_read(&source, fuzz_network1(), fuzz_network2());
    orl_notice_divert(nullptr, nullptr);
    if (!expected.message.empty()) fuzz_fail("read a file the model rejects");
    if (memcmp(matrix, expected.cells.data(), 12 * sizeof(float)) != 0)
      fuzz_fail("cells differ from the model");
    orl_free(matrix);
    if (warned.unknown != expected.unknown || warned.repeated != expected.repeated ||
        warned.order != (expected.order == 1 ? 1 : 0))
      fuzz_fail("warnings differ from the model");
  } catch (const orl_abandon&) {
    orl_notice_divert(nullptr, nullptr);
    fuzz_expect_model_message(expected.message, path);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  fuzz_read_networks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_write("pairs.txt", data, size);
  read_as_model(path, data, size, 0);
  read_as_model(path, data, size, 1);
  return 0;
}
