// SPDX-License-Identifier: MIT
#include "align/matrix_read.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/line_buffer.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"

namespace {

// Separators of the ".csv" form: the names may not end at a line end, the value may.
const char kNameSeparators[] = " \t\",";
const char kValueSeparators[] = " \t\",\r\n";

[[noreturn]] void matrix_alloc_failure() {
  orl_error("Error allocating matrix. Not enough memory?");
  orl_quit(1);
}

// rows x columns. The formats count cells in an int, so a product beyond INT_MAX (or a
// negative count) is refused like a failed allocation.
int matrix_cells(int rows, int columns) {
  int cells = orl_int_size(rows, columns);
  if (cells < 0) matrix_alloc_failure();
  return cells;
}

FILE* matrix_open(const char* path) {
  FILE* stream = text_open(path);
  if (!stream) {
    orl_error("Error opening matrix file: %s", path);
    orl_quit(1);
  }
  return stream;
}

[[noreturn]] void matrix_short(int cells, int rows, int columns, const char* path) {
  orl_error("Need %d = %d*%d elements in matrix file: %s", cells, rows, columns, path);
  orl_quit(1);
}

// A whole token read as one number; NaN is no similarity, so it is refused too.
bool csv_value_parse(const char* token, float* value) {
  char* end = nullptr;
  *value = strtof(token, &end);
  return end != token && *end == '\0' && !std::isnan(*value);
}

// One "name1 name2 value" line into its cell of the N1 x N2 matrix m.
void csv_line_store(char* line, int line_number, const char* path, const graph* network1,
                    const graph* network2, float* m) {
  char* cursor = nullptr;
  const char* name1 = strtok_r(line, kNameSeparators, &cursor);
  const char* name2 = name1 ? strtok_r(nullptr, kNameSeparators, &cursor) : nullptr;
  int row = name2 ? graph_find_vertex_number(network1, name1) : -1;
  int column = row >= 0 ? graph_find_vertex_number(network2, name2) : -1;
  if (column < 0) {
    orl_error("Unknown vertex name in matrix file (line = %d): %s", line_number, path);
    orl_quit(1);
  }
  const char* token = strtok_r(nullptr, kValueSeparators, &cursor);
  float value = 0.0f;
  if (!token || !csv_value_parse(token, &value)) {
    orl_error("Error in matrix file (line = %d): %s", line_number, path);
    orl_quit(1);
  }
  if (value < 0.0f) {
    orl_error("Disallowed negative number in matrix file (line = %d): %s", line_number, path);
    orl_quit(1);
  }
  if (!matrix_value_fits(value, network1->n_vertices)) {
    orl_error("Value too large in matrix file (line = %d): %s", line_number, path);
    orl_quit(1);
  }
  m[static_cast<size_t>(row) * static_cast<size_t>(network2->n_vertices) + column] = value;
}

// Values after the header, row-major into the cells of m.
void plain_values_read(FILE* stream, float* m, int cells, int rows, int columns,
                       const char* path) {
  int count = 0;
  for (;;) {
    float value = 0.0f;
    int got = fscanf(stream, " %f ", &value);
    if (got == EOF) {
      if (count == cells) return;
      matrix_short(cells, rows, columns, path);
    }
    if (got != 1 || std::isnan(value)) {
      orl_error("Error (i = %d) reading matrix file: %s", count, path);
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

int matrix_value_fits(float value, int rows) {
  return std::isfinite(value) && static_cast<double>(value) * 2.0 * rows <= FLT_MAX;
}

float* matrix_read_csv(const char* path, const graph* network1, const graph* network2) {
  int rows = network1->n_vertices;
  int columns = network2->n_vertices;
  int cells = matrix_cells(rows, columns);
  orl_block_guard block(orl_malloc_array(static_cast<size_t>(cells), sizeof(float)));
  if (!block.get()) matrix_alloc_failure();
  float* m = static_cast<float*>(block.get());
  for (int k = 0; k < cells; ++k) m[k] = -1.0f;  // -1: no line has set the cell yet
  orl_file_guard stream(matrix_open(path));
  // Lines are read whole: a long line cut into pieces would have its tail taken for a line of
  // its own and could set a cell from text that belongs after the value.
  orl_guard<line_buffer, line_buffer_delete> line(line_buffer_malloc());
  int line_number = 0;
  while (line_buffer_read(line.get(), stream.get())) {
    ++line_number;
    csv_line_store(line->text, line_number, path, network1, network2, m);
  }
  for (int k = 0; k < cells; ++k) {
    if (m[k] < 0.0f) matrix_short(cells, rows, columns, path);
  }
  return static_cast<float*>(block.release());
}

float* matrix_read(const char* path, int rows, int columns) {
  int cells = matrix_cells(rows, columns);
  orl_block_guard block(orl_calloc(static_cast<size_t>(cells), sizeof(float)));
  if (!block.get()) matrix_alloc_failure();
  orl_file_guard stream(matrix_open(path));
  int header_rows = 0;
  int header_columns = 0;
  if (fscanf(stream.get(), " %d %d ", &header_rows, &header_columns) != 2) {
    orl_error("Error reading matrix file: %s", path);
    orl_quit(1);
  }
  if (header_rows != rows || header_columns != columns) {
    orl_error("Need %d = %dx%d, not %dx%d, elements in matrix file: %s", cells, rows, columns,
              header_rows, header_columns, path);
    orl_quit(1);
  }
  plain_values_read(stream.get(), static_cast<float*>(block.get()), cells, rows, columns, path);
  return static_cast<float*>(block.release());
}
