// SPDX-License-Identifier: MIT
// The environment of the children of sanitizer builds that draw with Graphviz: the library's
// own blocks suppressed (tests/batch/lsan.supp), stacks unwound through it so that the
// suppressions can name a function. Set once, before any test starts a child.
#ifndef ORLAN_TESTS_SUPPORT_GRAPHVIZ_SANITIZER_H
#define ORLAN_TESTS_SUPPORT_GRAPHVIZ_SANITIZER_H

#include <cstdlib>
#include <string>

inline const bool graphviz_sanitizer_environment = [] {
  std::string lsan = getenv("LSAN_OPTIONS") ? getenv("LSAN_OPTIONS") : "";
  lsan += ":print_suppressions=0:suppressions=" ORLAN_SOURCE_DIR "/tests/batch/lsan.supp";
  setenv("LSAN_OPTIONS", lsan.c_str(), 1);
  std::string asan = getenv("ASAN_OPTIONS") ? getenv("ASAN_OPTIONS") : "";
  setenv("ASAN_OPTIONS", (asan + ":fast_unwind_on_malloc=0").c_str(), 1);
  return true;
}();

#endif
