// SPDX-License-Identifier: MIT
#include "run/path_test.h"

#include <sys/stat.h>

#include <cstdio>

// Opening tests permission as well as existence.
int file_exists(const char* path) {
  if (!path) return 0;
  FILE* stream = fopen(path, "r");
  if (!stream) return 0;
  fclose(stream);
  return 1;
}

// The -1 counts as true in a condition, so compare with 1.
int is_dir(const char* path) {
  struct stat status;
  if (!path || stat(path, &status) != 0) return -1;
  return S_ISDIR(status.st_mode) ? 1 : 0;
}
