// SPDX-License-Identifier: MIT
#include "similarity/similarity_pairs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "align/matrix_read.h"
#include "align/pair_lines.h"
#include "base/line_buffer.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_log.h"
#include "base/orl_notice.h"

namespace {

const char SEPARATORS[] = " \t\",\r\n";

// Three tokens; '#' and empty lines skipped; either column order; lines naming a node that
// neither network has are skipped and counted.
const pair_lines_policy PAIRS_POLICY = {
    "Error reading similarity file: %s",
    SEPARATORS,
    SEPARATORS,
    1,
    3,
    1,
    "Error in similarity file",
    nullptr,
    "Similarity file pairs two nodes of one network",
    "Similarity file has its columns swapped against the lines before",
};

// What the read found, for its warnings and its log line.
struct pairs_tally {
  pair_lines_outcome lines{0, 0};
  int repeated_lines = 0;
  float largest = 0.0f;
};

// The matrix being filled and what the pass found so far.
struct pairs_read {
  const similarity_pairs_source* source;
  float* m;
  int rows;
  int columns;
  pairs_tally tally;
};

// Every cell -1 (no line has set it yet) and nothing counted.
void pairs_start(void* user) {
  pairs_read* read = static_cast<pairs_read*>(user);
  const size_t cells = static_cast<size_t>(read->rows) * static_cast<size_t>(read->columns);
  for (size_t k = 0; k < cells; ++k) read->m[k] = -1.0f;
  read->tally.repeated_lines = 0;
  read->tally.largest = 0.0f;
}

// A whole token read as a finite, non-negative number (-0 read as 0). A value kept as it is
// (raw) must leave the node score, a sum over the rows, finite.
float pairs_value(const char* token, int line_number, const char* path, int raw, int rows) {
  char* end = nullptr;
  float value = strtof(token, &end);
  if (end == token || *end != '\0' || !std::isfinite(value))
    pair_lines_failure("Unreadable value in similarity file", line_number, path);
  if (value < 0.0f)
    pair_lines_failure("Disallowed negative number in similarity file", line_number, path);
  if (raw && !matrix_value_fits(value, rows))
    pair_lines_failure("Value too large in similarity file", line_number, path);
  return value + 0.0f;
}

// One placed line into its cell; a repeated pair keeps its largest value.
void pairs_store(const pair_line* line, void* user) {
  pairs_read* read = static_cast<pairs_read*>(user);
  const float value =
      pairs_value(line->value, line->number, read->source->path, read->source->raw, read->rows);
  float* cell =
      read->m + static_cast<size_t>(line->own) * static_cast<size_t>(read->columns) + line->image;
  if (*cell >= 0.0f) ++read->tally.repeated_lines;
  if (value > *cell) *cell = value;
  if (value > read->tally.largest) read->tally.largest = value;
}

void pairs_warn_count(int count, const char* one, const char* many) {
  if (count == 1) orl_notice(ORL_WARNING, "%s", one);
  if (count > 1) orl_notice(ORL_WARNING, "%d %s", count, many);
}

void pairs_warnings(const similarity_pairs_source* source, const pairs_tally* tally, bool scaled) {
  if (tally->lines.swapped)
    orl_notice(ORL_WARNING,
               "similarity file %s names Network 2's nodes first: its columns are read swapped",
               source->path);
  pairs_warn_count(tally->lines.unknown_lines, "1 line names a node that neither network has",
                   "lines name nodes that neither network has");
  pairs_warn_count(tally->repeated_lines,
                   "1 line repeats a pair listed before: the pair keeps its larger value",
                   "lines repeat a pair listed before: each pair keeps its largest value");
  if (scaled) {
    const double factor = static_cast<double>(tally->largest);
    orl_notice(ORL_WARNING,
               "similarity values in %s go up to %.9g: all are divided by %.9g to lie between 0 "
               "and 1 (%s keeps them as they are)",
               source->path, factor, factor, source->raw_name);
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
  orl_log("Similarity file %s read. %d pairs, %d of %d Network 1 nodes with one.\n", source->path,
          pairs, covered, rows);
}

}  // namespace

float* similarity_pairs_read(const similarity_pairs_source* source, const graph* network1,
                             const graph* network2) {
  const int rows = network1->n_vertices;
  const int columns = network2->n_vertices;
  orl_block_guard matrix(matrix_malloc(rows, columns));
  float* m = static_cast<float*>(matrix.get());
  orl_file_guard opened(source->stream ? nullptr : text_open(source->path));
  FILE* stream = source->stream ? source->stream : opened.get();
  if (!stream) {
    orl_error_of(ORL_FAILURE_FILE, "Error opening similarity file: %s", source->path);
    orl_quit(1);
  }
  pairs_read read{source, m, rows, columns, pairs_tally()};
  pairs_start(&read);
  read.tally.lines = pair_lines_read(stream, source->path, &PAIRS_POLICY, network1, network2,
                                     pairs_store, pairs_start, &read);
  const pairs_tally& tally = read.tally;
  const bool scaled = !source->raw && tally.largest > 1.0f;
  pairs_finish(source, &tally, scaled, m, rows, columns);
  pairs_warnings(source, &tally, scaled);
  return static_cast<float*>(matrix.release());
}
