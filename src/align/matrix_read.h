// SPDX-License-Identifier: MIT
// Readers of the node-similarity matrix: named triples (".csv") and the plain dense form.
#ifndef ORLAN_ALIGN_MATRIX_READ_H
#define ORLAN_ALIGN_MATRIX_READ_H

#include "network/graph.h"

/* matrix_malloc: room for the rows x columns cells of a similarity matrix (cell i * columns +
 * j), uninitialised; the caller releases it with orl_free. Abandons with "Error allocating
 * matrix. Not enough memory?", also when rows x columns exceeds INT_MAX cells or either is
 * negative. Cost: one allocation. */
float* matrix_malloc(int rows, int columns);

/* matrix_value_fits: 1 when value can be a similarity of a network of rows nodes: finite and
 * at most FLT_MAX / (2 rows), so that the node score, the sum of one cell per row, stays a
 * finite float (rounding included) whatever the alignment; 0 otherwise. Cost: O(1). */
int matrix_value_fits(float value, int rows);

/* matrix_read_csv: a new N1 x N2 matrix from "name1 name2 value" lines (separators: space,
 * tab, double quote, comma). Never returns null: abandons with "Error allocating matrix. Not
 * enough memory?" (also when N1 x N2 exceeds INT_MAX cells), "Error opening matrix file: %s",
 * "Unknown vertex name in matrix file (line = %d): %s", "Error in matrix file (line = %d): %s"
 * (also for a NaN value or text after the number), "Disallowed negative number in matrix file
 * (line = %d): %s", "Value too large in matrix file (line = %d): %s" (infinite, 1e39, or
 * beyond matrix_value_fits for N1) or "Need %d = %d*%d elements in matrix file: %s".
 * Cost: O(lines * log N) plus O(N1 * N2). */
float* matrix_read_csv(const char* path, const graph* network1, const graph* network2);

/* matrix_read: a new rows x columns matrix from a " %d %d " header and row-major values.
 * Never returns null: abandons with "Error allocating matrix. Not enough memory?" (also when
 * rows x columns exceeds INT_MAX cells or either is negative), "Error opening matrix file: %s",
 * "Error reading matrix file: %s", "Need %d = %dx%d, not %dx%d, elements in matrix file: %s",
 * "Error (i = %d) reading matrix file: %s" (also for a NaN value), "Disallowed negative number
 * in matrix file: %s", "Value too large (i = %d) in matrix file: %s" (infinite, 1e39, or
 * beyond matrix_value_fits for rows) or "Need %d = %d*%d elements in matrix file: %s".
 * Cost: O(rows * columns). */
float* matrix_read(const char* path, int rows, int columns);

#endif
