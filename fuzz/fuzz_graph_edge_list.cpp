// SPDX-License-Identifier: MIT
// Fuzzes graph_read on an edge-list file (a path with neither ".gw" nor ".sif" ending),
// against the plain model of pairs_model.h.
#include "graph_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz_graph_read_pairs(data, size, "network.txt", edge_list_model(data, size));
  return 0;
}
