// The check shared by both similarity-matrix harnesses.
#ifndef ORLAN_FUZZ_MATRIX_FUZZ_H
#define ORLAN_FUZZ_MATRIX_FUZZ_H

#include "fuzz_support.h"
#include "run/orl_alloc.h"

/* fuzz_check_matrix: aborts if one of the rows x columns cells is negative or NaN (the
 * readers refuse both; infinity is accepted), then releases the matrix. */
inline void fuzz_check_matrix(float* matrix, int rows, int columns) {
  for (int i = 0; i < rows * columns; i++)
    if (!(matrix[i] >= 0)) fuzz_fail("negative or NaN cell stored");
  orl_free(matrix);
}

#endif
