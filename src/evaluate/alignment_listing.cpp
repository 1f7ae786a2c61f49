// SPDX-License-Identifier: MIT
#include "evaluate/alignment_listing.h"

#include <cstdio>
#include <cstring>

#include "base/line_buffer.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "similarity/pair_order.h"

namespace {

const char kSeparators[] = " \t\n\v\f\r";

// The map being read: own_image[i] for Network 1 node i, image_own[j] for Network 2 node j,
// -1 where nothing is aligned yet.
struct listing_maps {
  int* own_image;
  int* image_own;
};

int* listing_map_malloc(int count) {
  int* map = static_cast<int*>(orl_malloc_array(static_cast<size_t>(count), sizeof(int)));
  if (!map) {
    orl_error("Error allocating vertex map. Not enough memory?");
    orl_quit(1);
  }
  return map;
}

[[noreturn]] void listing_line_failure(const char* what, int line_number, const char* path) {
  orl_error("%s (line = %d): %s", what, line_number, path);
  orl_quit(1);
}

// One line into the maps; false when the file must be read again.
bool listing_line_store(char* line, int line_number, const char* path, const alignment* a,
                        pair_order* order, listing_maps* maps) {
  char* cursor = nullptr;
  const char* first = strtok_r(line, kSeparators, &cursor);
  if (!first || first[0] == '#') return true;
  const char* second = strtok_r(nullptr, kSeparators, &cursor);
  if (!second) listing_line_failure("File format error in alignment file", line_number, path);
  int own = -1;
  int image = -1;
  switch (pair_order_place(order, a->domain, a->range, first, second, &own, &image)) {
    case PAIR_UNKNOWN:
      listing_line_failure("Unknown node name in alignment file", line_number, path);
    case PAIR_ONE_NETWORK:
      listing_line_failure("Alignment file pairs two nodes of one network", line_number, path);
    case PAIR_AGAINST_ORDER:
      listing_line_failure("Alignment file has its columns swapped against the lines before",
                           line_number, path);
    case PAIR_READ_AGAIN:
      return false;
    default:
      break;
  }
  if (maps->own_image[own] >= 0) {
    orl_error("Network 1 node %s is aligned twice in alignment file (line = %d): %s",
              a->domain->vertices_by_number[own]->name, line_number, path);
    orl_quit(1);
  }
  if (maps->image_own[image] >= 0) {
    orl_error("Network 2 node %s is aligned twice in alignment file (line = %d): %s",
              a->range->vertices_by_number[image]->name, line_number, path);
    orl_quit(1);
  }
  maps->own_image[own] = image;
  maps->image_own[image] = own;
  return true;
}

// Every line of the file into the maps; false when it must be read again from the start.
bool listing_file_read(FILE* stream, line_buffer* line, const char* path, const alignment* a,
                       pair_order* order, listing_maps* maps) {
  int line_number = 0;
  while (line_buffer_read(line, stream)) {
    ++line_number;
    if (!listing_line_store(line->text, line_number, path, a, order, maps)) return false;
  }
  if (ferror(stream)) {
    orl_error("Error reading alignment file: %s", path);
    orl_quit(1);
  }
  return true;
}

void listing_maps_clear(const alignment* a, listing_maps* maps) {
  for (int i = 0; i < a->domain->n_vertices; ++i) maps->own_image[i] = -1;
  for (int j = 0; j < a->range->n_vertices; ++j) maps->image_own[j] = -1;
}

void listing_check_complete(const alignment* a, const listing_maps* maps, const char* path) {
  const int n1 = a->domain->n_vertices;
  int missing = 0;
  int first_missing = -1;
  for (int i = 0; i < n1; ++i) {
    if (maps->own_image[i] >= 0) continue;
    if (missing++ == 0) first_missing = i;
  }
  if (missing == 0) return;
  orl_error("%d of %d Network 1 nodes are not aligned (the first is %s) in alignment file: %s",
            missing, n1, a->domain->vertices_by_number[first_missing]->name, path);
  orl_quit(1);
}

void listing_perm_fill(alignment* a, const listing_maps* maps) {
  const int n1 = a->domain->n_vertices;
  const int n2 = a->range->n_vertices;
  int* perm = a->perm->elements;
  for (int i = 0; i < n1; ++i) perm[i] = maps->own_image[i];
  int tail = n1;
  for (int j = 0; j < n2; ++j) {
    if (maps->image_own[j] < 0) perm[tail++] = j;
  }
}

}  // namespace

void alignment_listing_read(alignment* a, const char* path, orl_warn_fn warn,
                            void* user) {
  orl_file_guard stream(text_open(path));
  if (!stream.get()) {
    orl_error("Couldn't open alignment file: %s", path);
    orl_quit(1);
  }
  alignment_listing_read_stream(a, stream.get(), path, warn, user);
}

void alignment_listing_read_stream(alignment* a, FILE* stream, const char* path,
                                   orl_warn_fn warn, void* user) {
  orl_block_guard own_image(listing_map_malloc(a->domain->n_vertices));
  orl_block_guard image_own(listing_map_malloc(a->range->n_vertices));
  listing_maps maps{static_cast<int*>(own_image.get()), static_cast<int*>(image_own.get())};
  orl_guard<line_buffer, line_buffer_delete> line(line_buffer_malloc());
  pair_order order{0, 0, 0};
  listing_maps_clear(a, &maps);
  while (!listing_file_read(stream, line.get(), path, a, &order, &maps)) {
    // Only a swapped file whose first lines name nodes of both networks comes here, once.
    if (text_rewind(stream) != 0) {
      orl_error("Error reading alignment file: %s", path);
      orl_quit(1);
    }
    listing_maps_clear(a, &maps);
  }
  listing_check_complete(a, &maps, path);
  listing_perm_fill(a, &maps);
  if (order.swapped && warn) {
    orl_block_guard text(orl_format(
        "alignment file %s names Network 2's nodes first: its columns are read swapped", path));
    if (text.get()) warn(static_cast<const char*>(text.get()), user);
  }
  printf("Alignment %s read.\n", path);
}
