// SPDX-License-Identifier: MIT
#include "align/matrix_read.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "align/pair_lines.h"
#include "base/line_buffer.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"

namespace {

// The ".csv" form: two names and a value on every line, Network 1's name first; no line is
// skipped. The names may not end at a line end, the value may. A read error ends the file: the
// cells it leaves unset are refused after the read.
const pair_lines_policy CSV_POLICY = {
    nullptr,
    " \t\",",
    " \t\",\r\n",
    0,
    2,
    0,
    "Unknown vertex name in matrix file",
    "Unknown vertex name in matrix file",
    nullptr,
    nullptr,
};

// The matrix being filled: N1 x N2 cells, N1 rows in network 1.
struct csv_cells {
  const char* path;
  float* m;
  int rows;
  int columns;
};

FILE* matrix_open(const char* path) {
  FILE* stream = text_open(path);
  if (!stream) {
    orl_error_of(ORL_FAILURE_FILE, "Error opening matrix file: %s", path);
    orl_quit(1);
  }
  return stream;
}

[[noreturn]] void matrix_short(int cells, int rows, int columns, const char* path) {
  orl_error_of(ORL_FAILURE_FORMAT, "Need %d = %d*%d elements in matrix file: %s", cells, rows,
               columns, path);
  orl_quit(1);
}

// A whole token read as one number; NaN is no similarity, so it is refused too.
bool csv_value_parse(const char* token, float* value) {
  char* end = nullptr;
  *value = strtof(token, &end);
  return end != token && *end == '\0' && !std::isnan(*value);
}

// One "name1 name2 value" line into its cell of the matrix.
void csv_store(const pair_line* line, void* user) {
  const csv_cells* cells = static_cast<const csv_cells*>(user);
  float value = 0.0f;
  if (!line->value || !csv_value_parse(line->value, &value))
    pair_lines_failure("Error in matrix file", line->number, cells->path);
  if (value < 0.0f)
    pair_lines_failure("Disallowed negative number in matrix file", line->number, cells->path);
  if (!matrix_value_fits(value, cells->rows))
    pair_lines_failure("Value too large in matrix file", line->number, cells->path);
  cells->m[static_cast<size_t>(line->own) * static_cast<size_t>(cells->columns) + line->image] =
      value;
}

// Values after the header, row-major into the cells of m.
void plain_values_read(FILE* stream, float* m, int cells, int rows, int columns, const char* path) {
  int count = 0;
  for (;;) {
    float value = 0.0f;
    int got = fscanf(stream, " %f ", &value);
    if (got == EOF) {
      if (count == cells) return;
      matrix_short(cells, rows, columns, path);
    }
    if (got != 1 || std::isnan(value)) {
      orl_error_of(ORL_FAILURE_FORMAT, "Error (i = %d) reading matrix file: %s", count, path);
      orl_quit(1);
    }
    if (value < 0.0f) {
      orl_error("Disallowed negative number in matrix file: %s", path);
      orl_quit(1);
    }
    if (!matrix_value_fits(value, rows)) {
      orl_error("Value too large (i = %d) in matrix file: %s", count, path);
      orl_quit(1);
    }
    if (count == cells) matrix_short(cells, rows, columns, path);
    m[count++] = value;
  }
}

}  // namespace

float* matrix_malloc(int rows, int columns) {
  // The formats count cells in an int, so a product beyond INT_MAX (or a negative count) is
  // refused like a failed allocation.
  const int cells = orl_int_size(rows, columns);
  float* m = cells < 0
                 ? nullptr
                 : static_cast<float*>(orl_malloc_array(static_cast<size_t>(cells), sizeof(float)));
  if (!m) {
    orl_error_memory("matrix");
    orl_quit(1);
  }
  return m;
}

int matrix_value_fits(float value, int rows) {
  return std::isfinite(value) && static_cast<double>(value) * 2.0 * rows <= FLT_MAX;
}

float* matrix_read_csv(const char* path, const graph* network1, const graph* network2) {
  int rows = network1->n_vertices;
  int columns = network2->n_vertices;
  orl_block_guard block(matrix_malloc(rows, columns));
  const int cells = rows * columns;
  float* m = static_cast<float*>(block.get());
  for (int k = 0; k < cells; ++k) m[k] = -1.0f;  // -1: no line has set the cell yet
  orl_file_guard stream(matrix_open(path));
  csv_cells filling{path, m, rows, columns};
  pair_lines_read(stream.get(), path, &CSV_POLICY, network1, network2, csv_store, nullptr,
                  &filling);
  for (int k = 0; k < cells; ++k) {
    if (m[k] < 0.0f) matrix_short(cells, rows, columns, path);
  }
  return static_cast<float*>(block.release());
}

float* matrix_read(const char* path, int rows, int columns) {
  orl_block_guard block(matrix_malloc(rows, columns));
  const int cells = rows * columns;
  orl_file_guard stream(matrix_open(path));
  int header_rows = 0;
  int header_columns = 0;
  if (fscanf(stream.get(), " %d %d ", &header_rows, &header_columns) != 2) {
    orl_error_of(ORL_FAILURE_FORMAT, "Error reading matrix file: %s", path);
    orl_quit(1);
  }
  if (header_rows != rows || header_columns != columns) {
    orl_error_of(ORL_FAILURE_FORMAT, "Need %d = %dx%d, not %dx%d, elements in matrix file: %s",
                 cells, rows, columns, header_rows, header_columns, path);
    orl_quit(1);
  }
  plain_values_read(stream.get(), static_cast<float*>(block.get()), cells, rows, columns, path);
  return static_cast<float*>(block.release());
}
