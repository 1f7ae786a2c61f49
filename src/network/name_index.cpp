// SPDX-License-Identifier: MIT
#include "network/name_index.h"

#include <cstdint>
#include <cstring>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"

namespace {

// Maps a name to its vertex number through a hash table whose slots hold only numbers. The names
// stay in the graph, so a call that compares or rehashes them needs the same graph the index was
// filled from. Lookup and insertion walk the same probe path, starting at the hash's low bits. A
// new vertex must be stored in the graph before it is added here, with room reserved first.
[[noreturn]] void index_failure() {
  orl_error_memory("vertex set by name/number");
  orl_quit(1);
}

// FNV-1a over the bytes of the name.
uint64_t name_hash(const char* name) {
  uint64_t h = 14695981039346656037ull;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(name); *p; ++p) {
    h = (h ^ *p) * 1099511628211ull;
  }
  return h;
}

// Smallest power-of-two table that keeps capacity names at most half full.
size_t table_size_for(int capacity) {
  // A capacity of 1024 gives 2048 slots, and 1025 gives 4096.
  size_t size = 16;
  while (size / 2 < static_cast<size_t>(capacity)) size *= 2;
  return size;
}

int* empty_table(size_t size) {
  int* slots = static_cast<int*>(orl_malloc_array(size, sizeof(int)));
  if (!slots) index_failure();
  memset(slots, 0xff, size * sizeof(int));  // every slot -1
  return slots;
}

// Does not look for duplicates; the loop ends because a table at most half full has a -1 slot.
void place(int* slots, size_t mask, const char* name, int number) {
  size_t i = name_hash(name) & mask;
  while (slots[i] != -1) i = (i + 1) & mask;
  slots[i] = number;
}

}  // namespace

name_index* name_index_create(int capacity) {
  orl_guard<name_index, name_index_delete> x(
      static_cast<name_index*>(orl_calloc(1, sizeof(name_index))));
  if (!x.get()) index_failure();
  size_t size = table_size_for(capacity);
  x->slots = empty_table(size);
  x->mask = size - 1;
  return x.release();
}

void name_index_delete(name_index* x) {
  if (!x) return;
  orl_free(x->slots);
  orl_free(x);
}

void name_index_reserve(name_index* x, const graph* g, int capacity) {
  size_t size = table_size_for(capacity);
  if (size <= x->mask + 1) return;
  int* slots = empty_table(size);
  // A name's starting slot depends on the mask, so the numbers are placed anew rather than copied
  // across.
  for (int k = 0; k < g->n_vertices; ++k) place(slots, size - 1, g->vertices_by_number[k]->name, k);
  orl_free(x->slots);
  x->slots = slots;
  x->mask = size - 1;
}

int name_index_find(const name_index* x, const graph* g, const char* name) {
  size_t i = name_hash(name) & x->mask;
  // An empty slot proves the name absent, because entries are never removed one by one.
  for (; x->slots[i] != -1; i = (i + 1) & x->mask) {
    int k = x->slots[i];
    if (strcmp(g->vertices_by_number[k]->name, name) == 0) return k;
  }
  return -1;
}

void name_index_add(name_index* x, const graph* g, int number) {
  place(x->slots, x->mask, g->vertices_by_number[number]->name, number);
}
