// SPDX-License-Identifier: MIT
// Fuzzes alignment_read against the two fixed networks (p q r into x y z w). The outcome is
// compared with a plain model of the format: the first three pairs of white-space separated
// tokens (each at most 1007 bytes, none holding a NUL byte) must name p, q and r once each and
// three distinct nodes of Network 2. Whether it reads the file or rejects it, the
// alignment's perm must stay a permutation of Network 2's nodes.
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "align/alignment.h"
#include "align/alignment_file.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "fuzz_support.h"

namespace {

const std::map<std::string, int> network1_numbers = {{"p", 0}, {"q", 1}, {"r", 2}};
const std::map<std::string, int> network2_numbers = {{"x", 0}, {"y", 1}, {"z", 2}, {"w", 3}};

// The images of p, q and r the file gives, or an empty list when it must be rejected.
std::vector<int> model_map(const uint8_t* data, size_t size) {
  fuzz_skip_mark(&data, &size);
  std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> tokens = fuzz_words(text, fuzz_space);
  if (tokens.size() < 6) return {};
  std::vector<int> map(3, -1);
  std::vector<bool> used(4, false);
  for (size_t t = 0; t < 6; t += 2) {
    auto own = network1_numbers.find(tokens[t]);
    auto image = network2_numbers.find(tokens[t + 1]);
    if (own == network1_numbers.end() || image == network2_numbers.end()) return {};
    if (map[own->second] >= 0 || used[image->second]) return {};
    map[own->second] = image->second;
    used[image->second] = true;
  }
  return map;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  fuzz_read_networks();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz_write("alignment.txt", data, size);
  std::vector<int> expected = model_map(data, size);
  rng stream;
  rng_seed(&stream, 1);
  orl_guard<alignment, alignment_delete> a(alignment_calloc(fuzz_network1(), fuzz_network2()));
  try {
    alignment_read(a.get(), path.c_str(), &stream);
    if (expected.empty()) fuzz_fail("read a file the model rejects");
    for (int i = 0; i < 3; i++)
      if (a->perm->elements[i] != expected[i]) fuzz_fail("map differs from the model");
  } catch (const orl_abandon&) {
    if (!expected.empty()) fuzz_fail(std::string("rejected a file the model reads: ") + orl_errstr);
    fuzz_expect_message({"File format error in alignment file: " + path});
  }
  fuzz_check_permutation(a->perm, 4);
  return 0;
}
