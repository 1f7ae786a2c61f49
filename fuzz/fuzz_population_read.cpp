// SPDX-License-Identifier: MIT
// Fuzzes population_read (N = 3, E = 1, T = 1) with the two fixed networks. The input is cut
// at every line "#file": the first piece becomes the list file "pop.lst", the next three the
// alignment files "a1", "a2" and "a3" beside it (a missing piece leaves no file, further pieces
// are dropped). The scratch directory also holds a subdirectory "d", so entries may name a
// directory, the list file itself, a missing file or one of the alignment files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "align/carrier.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "fuzz_support.h"
#include "ga/population.h"

namespace {
const char separator[] = "\n#file\n";
const char* const alignment_names[] = {"a1", "a2", "a3"};
carrier* scoring = nullptr;

void release_scoring() { carrier_delete(scoring); }

// Writes the pieces of the input; returns the list file's path.
std::string write_pieces(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::string list_path;
  size_t start = 0;
  for (int piece = 0; piece < 4; piece++) {
    std::string name = piece == 0 ? "pop.lst" : alignment_names[piece - 1];
    if (start > input.size()) {
      unlink(fuzz_path(name).c_str());
      continue;
    }
    size_t end = input.find(separator, start);
    if (end == std::string::npos) end = input.size();
    std::string path = fuzz_write(name, data + start, end - start);
    if (piece == 0) list_path = path;
    start = end + sizeof separator - 1;
  }
  return list_path;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  mkdir(fuzz_path("d").c_str(), 0700);
  scoring = carrier_create(fuzz_network1(), fuzz_network2(), ORL_MEASURE_S3, 0.5f, nullptr);
  atexit(release_scoring);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string list_path = write_pieces(data, size);
  try {
    orl_guard<population, population_delete> p(
        population_read(scoring, 3, 1, fuzz_network1(), fuzz_network2(), list_path.c_str(), 1, 1));
    for (int i = 0; i < 3; i++) {
      if (!p->members[i]->scored) fuzz_fail("member left unscored");
      fuzz_check_permutation(p->members[i]->perm, 4);
    }
  } catch (const orl_abandon&) {
    fuzz_expect_message(
        {"Couldn't open alignment file: %s", "File format error in alignment file: %s"});
  }
  return 0;
}
