// SPDX-License-Identifier: MIT
// Checkpoint bytes changed by a test made whole again: the trailing SHA-256 of everything before
// it recomputed, so that the reader gets past its checksum to the change under test.
#ifndef ORLAN_TESTS_SUPPORT_RESEALED_H
#define ORLAN_TESTS_SUPPORT_RESEALED_H

#include <openssl/evp.h>

#include <string>

inline std::string resealed(std::string bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size() - 32, digest, &size, EVP_sha256(), nullptr);
  bytes.replace(bytes.size() - 32, 32, reinterpret_cast<const char*>(digest), 32);
  return bytes;
}

#endif
