// SPDX-License-Identifier: MIT
// Fuzzes graph_read on a file ending in ".gw", against the plain model of gw_model.h.
#include "graph_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_graph_read_gw(data, size, gw_expected(data, size));
  return 0;
}
