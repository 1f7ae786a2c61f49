// SPDX-License-Identifier: MIT
// Allocation for the records of a run. Every record and array of the core comes from here so
// that a failure is seen as a null result (never an exception) and reported by the caller
// with its own message. Tests can make a chosen allocation fail with orl_alloc_fail_after().
#ifndef ORLAN_BASE_ORL_ALLOC_H
#define ORLAN_BASE_ORL_ALLOC_H

#include <cstdarg>
#include <cstddef>

/* orl_malloc: like malloc, but a request of 0 bytes still gives a block, so null always means
 * failure. */
void* orl_malloc(size_t bytes);

/* orl_calloc: count * size zeroed bytes; null on failure, also when the product overflows. */
void* orl_calloc(size_t count, size_t size);

/* orl_malloc_array: count * size bytes, uninitialised; null on failure or overflow. */
void* orl_malloc_array(size_t count, size_t size);

/* orl_realloc_array: resizes block to count * size bytes; null on failure (block untouched). */
void* orl_realloc_array(void* block, size_t count, size_t size);

/* orl_int_size: count * each as an int size (a count of cells or positions, which the core
 * indexes with int): -1 when either factor is negative or the product exceeds INT_MAX, which
 * the caller reports as its allocation failure. Exact for any operands. Cost: O(1), no
 * allocation. */
int orl_int_size(long long count, long long each);

/* orl_strdup: a heap copy of text; null on failure. */
char* orl_strdup(const char* text);

/* orl_format: a heap copy of the printf-formatted text, exactly as long as it needs to be;
 * null on failure. One allocation. orl_vformat takes the arguments as a va_list. */
char* orl_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
char* orl_vformat(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

/* orl_free: releases a block from the functions above; null does nothing. */
void orl_free(void* block);

/* orl_alloc_fail_after: test hook. With n >= 1 the n-th allocation from now on fails (once);
 * 0 turns the hook off. Safe to use while worker threads allocate. */
void orl_alloc_fail_after(long n);

#endif
