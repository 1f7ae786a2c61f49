// SPDX-License-Identifier: MIT
#include "base/orl_alloc.h"

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// Countdown of the test hook: 0 is off; otherwise the allocation that brings it to 0 fails.
std::atomic<long> fail_countdown{0};

// Counts one allocation down and tells whether it was the one to fail. The compare-exchange gives
// each countdown value to one thread only; a lost race reloads n and tries again. With a countdown
// of 2, the first call leaves 1 and passes, the second leaves 0 and fails.
bool injected_failure() {
  long n = fail_countdown.load(std::memory_order_relaxed);
  while (n > 0) {
    if (fail_countdown.compare_exchange_weak(n, n - 1, std::memory_order_relaxed)) return n == 1;
  }
  return false;
}

bool product_overflows(size_t count, size_t size, size_t* bytes) {
  return __builtin_mul_overflow(count, size, bytes);
}
}  // namespace

void* orl_malloc(size_t bytes) {
  if (injected_failure()) return nullptr;
  return malloc(bytes ? bytes : 1);
}

void* orl_calloc(size_t count, size_t size) {
  size_t bytes;
  // The overflow test comes first, so a request refused for its size does not use up a step of the
  // countdown.
  if (product_overflows(count, size, &bytes) || injected_failure()) return nullptr;
  return calloc(bytes ? bytes : 1, 1);
}

void* orl_malloc_array(size_t count, size_t size) {
  size_t bytes;
  if (product_overflows(count, size, &bytes)) return nullptr;
  // orl_malloc does the countdown; testing it here too would count one allocation twice.
  return orl_malloc(bytes);
}

void* orl_realloc_array(void* block, size_t count, size_t size) {
  size_t bytes;
  if (product_overflows(count, size, &bytes) || injected_failure()) return nullptr;
  // A realloc to 0 bytes may free the block and return null, which callers would take for a
  // failure that left it untouched.
  return realloc(block, bytes ? bytes : 1);
}

int orl_int_size(long long count, long long each) {
  long long size;
  // 50000 * 50000 fits a long long but exceeds INT_MAX, so it gives -1.
  if (count < 0 || each < 0 || __builtin_mul_overflow(count, each, &size) || size > INT_MAX) {
    return -1;
  }
  return static_cast<int>(size);
}

char* orl_strdup(const char* text) {
  size_t bytes = strlen(text) + 1;
  char* copy = static_cast<char*>(orl_malloc(bytes));
  if (copy) memcpy(copy, text, bytes);
  return copy;
}

char* orl_vformat(const char* format, va_list args) {
  // The measuring pass consumes its va_list, so it runs on a copy and args stays fresh for the
  // second pass.
  va_list measure;
  va_copy(measure, args);
  const int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return nullptr;
  char* text = static_cast<char*>(orl_malloc(size_t(length) + 1));
  if (text) vsnprintf(text, size_t(length) + 1, format, args);
  return text;
}

char* orl_format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  char* text = orl_vformat(format, args);
  va_end(args);
  return text;
}

void orl_free(void* block) { free(block); }

void orl_alloc_fail_after(long n) {
  fail_countdown.store(n < 0 ? 0 : n, std::memory_order_relaxed);
}
