// SPDX-License-Identifier: MIT
// Fuzzes matrix_read (dimension header and dense values) for 3 x 4 cells, the size of the two
// fixed networks.
#include <cfloat>
#include <string>

#include "align/matrix_read.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "fuzz_support.h"

namespace {

/* check_matrix: aborts if one of the rows x columns cells is negative, NaN, infinite or so
 * large that the rows' values could sum beyond the float range (the reader refuses them all),
 * then releases the matrix. */
void check_matrix(float* matrix, int rows, int columns) {
  for (int i = 0; i < rows * columns; i++)
    if (!(matrix[i] >= 0 && static_cast<double>(matrix[i]) * 2 * rows <= FLT_MAX))
      fuzz_fail("negative, NaN or too large cell stored");
  orl_free(matrix);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_write("similarity.txt", data, size);
  try {
    check_matrix(matrix_read(path.c_str(), 3, 4), 3, 4);
  } catch (const orl_abandon&) {
    fuzz_expect_message({"Error reading matrix file: " + path,
                         "Need 12 = 3x4, not %dx%d, elements in matrix file: " + path,
                         "Error (i = %d) reading matrix file: " + path,
                         "Disallowed negative number in matrix file: " + path,
                         "Value too large (i = %d) in matrix file: " + path,
                         "Need 12 = 3*4 elements in matrix file: " + path});
  }
  return 0;
}
