// SPDX-License-Identifier: MIT
#include "similarity/similarity_pairs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "align/matrix_read.h"
#include "base/line_buffer.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "similarity/pair_order.h"

namespace {

const char kSeparators[] = " \t\",\r\n";

// What the read found, for its warnings and its log line.
struct pairs_tally {
  pair_order order{0, 0, 0};
  int unknown_lines = 0;
  int repeated_lines = 0;
  float largest = 0.0f;
};

[[noreturn]] void pairs_line_failure(const char* what, int line_number, const char* path) {
  orl_error("%s (line = %d): %s", what, line_number, path);
  orl_quit(1);
}

// The N1 x N2 cells, uninitialised.
float* pairs_matrix_malloc(int rows, int columns) {
  int cells = orl_int_size(rows, columns);
  float* m = cells < 0 ? nullptr
                       : static_cast<float*>(orl_malloc_array(static_cast<size_t>(cells),
                                                              sizeof(float)));
  if (!m) {
    orl_error("Error allocating matrix. Not enough memory?");
    orl_quit(1);
  }
  return m;
}

// Every cell -1 (no line has set it yet) and nothing counted; the column order is kept.
void pairs_start(float* m, int rows, int columns, pairs_tally* tally) {
  const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
  for (size_t k = 0; k < cells; ++k) m[k] = -1.0f;
  tally->unknown_lines = 0;
  tally->repeated_lines = 0;
  tally->largest = 0.0f;
}

// A whole token read as a finite, non-negative number (-0 read as 0). A value kept as it is
// (raw) must leave the node score, a sum over the rows, finite.
float pairs_value(const char* token, int line_number, const char* path, int raw, int rows) {
  char* end = nullptr;
  float value = strtof(token, &end);
  if (end == token || *end != '\0' || !std::isfinite(value))
    pairs_line_failure("Unreadable value in similarity file", line_number, path);
  if (value < 0.0f)
    pairs_line_failure("Disallowed negative number in similarity file", line_number, path);
  if (raw && !matrix_value_fits(value, rows))
    pairs_line_failure("Value too large in similarity file", line_number, path);
  return value + 0.0f;
}

// One line into its cell of m (N2 columns); false when the file must be read again.
bool pairs_line_store(char* line, int line_number, const similarity_pairs_source* source,
                      const graph* network1, const graph* network2, float* m,
                      pairs_tally* tally) {
  const char* path = source->path;
  char* cursor = nullptr;
  const char* first = strtok_r(line, kSeparators, &cursor);
  if (!first || first[0] == '#') return true;
  const char* second = strtok_r(nullptr, kSeparators, &cursor);
  const char* token = second ? strtok_r(nullptr, kSeparators, &cursor) : nullptr;
  if (!token) pairs_line_failure("Error in similarity file", line_number, path);
  int own = -1;
  int image = -1;
  switch (pair_order_place(&tally->order, network1, network2, first, second, &own, &image)) {
    case PAIR_UNKNOWN:
      ++tally->unknown_lines;
      return true;
    case PAIR_READ_AGAIN:
      return false;
    case PAIR_ONE_NETWORK:
      pairs_line_failure("Similarity file pairs two nodes of one network", line_number, path);
    case PAIR_AGAINST_ORDER:
      pairs_line_failure("Similarity file has its columns swapped against the lines before",
                         line_number, path);
    default:
      break;
  }
  const float value = pairs_value(token, line_number, path, source->raw, network1->n_vertices);
  float* cell = m + static_cast<size_t>(own) * static_cast<size_t>(network2->n_vertices) + image;
  if (*cell >= 0.0f) ++tally->repeated_lines;
  if (value > *cell) *cell = value;
  if (value > tally->largest) tally->largest = value;
  return true;
}

// Every line of the file into m; false when it must be read again from the start.
bool pairs_file_read(FILE* stream, line_buffer* line, const similarity_pairs_source* source,
                     const graph* network1, const graph* network2, float* m,
                     pairs_tally* tally) {
  int line_number = 0;
  while (line_buffer_read(line, stream)) {
    ++line_number;
    if (!pairs_line_store(line->text, line_number, source, network1, network2, m, tally))
      return false;
  }
  if (ferror(stream)) {
    orl_error("Error reading similarity file: %s", source->path);
    orl_quit(1);
  }
  return true;
}

void pairs_warn(const similarity_pairs_source* source, const char* text) {
  if (source->warn) source->warn(text, source->user);
}

void pairs_warn_count(const similarity_pairs_source* source, int count, const char* one,
                      const char* many) {
  if (count == 0) return;
  char text[160];
  if (count == 1)
    snprintf(text, sizeof text, "%s", one);
  else
    snprintf(text, sizeof text, "%d %s", count, many);
  pairs_warn(source, text);
}

void pairs_warnings(const similarity_pairs_source* source, const pairs_tally* tally,
                    bool scaled) {
  if (tally->order.swapped) {
    orl_block_guard text(orl_format(
        "similarity file %s names Network 2's nodes first: its columns are read swapped",
        source->path));
    if (text.get()) pairs_warn(source, static_cast<const char*>(text.get()));
  }
  pairs_warn_count(source, tally->unknown_lines, "1 line names a node that neither network has",
                   "lines name nodes that neither network has");
  pairs_warn_count(source, tally->repeated_lines,
                   "1 line repeats a pair listed before: the pair keeps its larger value",
                   "lines repeat a pair listed before: each pair keeps its largest value");
  if (scaled) {
    const double factor = static_cast<double>(tally->largest);
    orl_block_guard text(orl_format(
        "similarity values in %s go up to %.9g: all are divided by %.9g to lie between 0 and 1 "
        "(--similarity-raw keeps them as they are)",
        source->path, factor, factor));
    if (text.get()) pairs_warn(source, static_cast<const char*>(text.get()));
  }
}

// Unset cells to 0 and, when scaled, every value divided by the largest; prints the log line.
void pairs_finish(const similarity_pairs_source* source, const pairs_tally* tally, bool scaled,
                  float* m, int rows, int columns) {
  int pairs = 0;
  int covered = 0;
  for (int i = 0; i < rows; ++i) {
    float* row = m + static_cast<size_t>(i) * static_cast<size_t>(columns);
    int before = pairs;
    for (int j = 0; j < columns; ++j) {
      if (row[j] < 0.0f) {
        row[j] = 0.0f;
        continue;
      }
      ++pairs;
      if (scaled) row[j] /= tally->largest;
    }
    if (pairs > before) ++covered;
  }
  printf("Similarity file %s read. %d pairs, %d of %d Network 1 nodes with one.\n", source->path,
         pairs, covered, rows);
}

}  // namespace

float* similarity_pairs_read(const similarity_pairs_source* source, const graph* network1,
                             const graph* network2) {
  const int rows = network1->n_vertices;
  const int columns = network2->n_vertices;
  orl_block_guard matrix(pairs_matrix_malloc(rows, columns));
  float* m = static_cast<float*>(matrix.get());
  orl_file_guard opened(source->stream ? nullptr : text_open(source->path));
  FILE* stream = source->stream ? source->stream : opened.get();
  if (!stream) {
    orl_error("Error opening similarity file: %s", source->path);
    orl_quit(1);
  }
  orl_guard<line_buffer, line_buffer_delete> line(line_buffer_malloc());
  pairs_tally tally;
  pairs_start(m, rows, columns, &tally);
  while (!pairs_file_read(stream, line.get(), source, network1, network2, m, &tally)) {
    // Only a swapped file whose first lines name nodes of both networks comes here, once.
    if (text_rewind(stream) != 0) {
      orl_error("Error reading similarity file: %s", source->path);
      orl_quit(1);
    }
    pairs_start(m, rows, columns, &tally);
  }
  const bool scaled = !source->raw && tally.largest > 1.0f;
  pairs_finish(source, &tally, scaled, m, rows, columns);
  pairs_warnings(source, &tally, scaled);
  return static_cast<float*>(matrix.release());
}
