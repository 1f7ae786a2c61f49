// SPDX-License-Identifier: MIT
// Fuzzes checkpoint_read. Each input is read twice: as it is, and with its last 32 bytes
// made the right checksum of the rest, so that the sections behind the checksum are reached
// too. A checkpoint it accepts must hold settings in range and members that are
// permutations of 0 .. N2-1; one it refuses must be refused with one of its messages.
#include <openssl/evp.h>

#include <cstring>
#include <string>

#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "control/checkpoint.h"
#include "fuzz_support.h"

namespace {

void check_accepted(const checkpoint* c) {
  const run_params& s = c->settings;
  if (c->member_count != s.population_size || c->member_count < 2 || c->degree < 1)
    fuzz_fail("member count or degree out of range");
  if (s.elite_count < 0 || s.elite_count >= s.population_size || c->generation < 0 ||
      c->generation > s.number_of_generations || !rng_valid(&c->stream))
    fuzz_fail("state out of range");
  std::string seen(static_cast<size_t>(c->degree), '\0');
  for (int m = 0; m < c->member_count; m++) {
    seen.assign(static_cast<size_t>(c->degree), '\0');
    for (int i = 0; i < c->degree; i++) {
      const int32_t v = c->members[static_cast<size_t>(m) * c->degree + i];
      if (v < 0 || v >= c->degree || seen[v]) fuzz_fail("member is not a permutation");
      seen[v] = 1;
    }
  }
}

void read_once(const std::string& path) {
  try {
    orl_guard<checkpoint, checkpoint_delete> c(checkpoint_read(path.c_str()));
    check_accepted(c.get());
  } catch (const orl_abandon&) {
    fuzz_expect_message({"Not an ORLAN++ checkpoint: %s", "Checkpoint %s is truncated",
                         "Checkpoint %s has format version %d; this program reads version %d",
                         "Checkpoint %s is corrupted: %s",
                         "Checkpoint %s is of phase %d, which this program cannot resume"});
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz_setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  read_once(fuzz_write("checkpoint.orl", data, size));
  if (size < 32) return 0;
  std::string sealed(reinterpret_cast<const char*>(data), size);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  EVP_Digest(sealed.data(), size - 32, digest, &digest_size, EVP_sha256(), nullptr);
  sealed.replace(size - 32, 32, reinterpret_cast<const char*>(digest), 32);
  read_once(
      fuzz_write("checkpoint.orl", reinterpret_cast<const uint8_t*>(sealed.data()), sealed.size()));
  return 0;
}
