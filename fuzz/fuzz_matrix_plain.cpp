// Fuzzes matrix_read (dimension header and dense values) for 3 x 4 cells, the size of the two
// fixed networks.
#include <string>

#include "align/matrix_read.h"
#include "matrix_fuzz.h"
#include "run/orl_error.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_write("similarity.txt", data, size);
  try {
    fuzz_check_matrix(matrix_read(path.c_str(), 3, 4), 3, 4);
  } catch (const orl_abandon&) {
    fuzz_expect_message({"Error reading matrix file: " + path,
                         "Need 12 = 3x4, not %dx%d, elements in matrix file: " + path,
                         "Error (i = %d) reading matrix file: " + path,
                         "Disallowed negative number in matrix file: " + path,
                         "Need 12 = 3*4 elements in matrix file: " + path});
  }
  return 0;
}
