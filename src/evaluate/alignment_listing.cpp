// SPDX-License-Identifier: MIT
#include "evaluate/alignment_listing.h"

#include <cstdio>

#include "align/alignment_file.h"
#include "align/pair_lines.h"
#include "base/line_buffer.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_log.h"
#include "base/orl_notice.h"

namespace {

// Two names (a third token and more are ignored); '#' and empty lines skipped; either column
// order, as other aligners write it. The initial population's alignment files are stricter
// (Network 1's names first, no '#' lines: alignment_read): they are this program's own.
const pair_lines_policy LISTING_POLICY = {
    "Error reading alignment file: %s",
    " \t\n\v\f\r",
    nullptr,
    1,
    2,
    1,
    "File format error in alignment file",
    "Unknown node name in alignment file",
    "Alignment file pairs two nodes of one network",
    "Alignment file has its columns swapped against the lines before",
};

// The map being read: own_image[i] for Network 1 node i, image_own[j] for Network 2 node j,
// -1 where nothing is aligned yet.
struct listing_maps {
  // Supplies the networks and their node names while lines are read; its perm is not written until
  // the maps are complete.
  const alignment* a;
  const char* path;
  int* own_image;
  int* image_own;
};

// One placed line into the maps; each node is aligned once.
void listing_store(const pair_line* line, void* user) {
  listing_maps* maps = static_cast<listing_maps*>(user);
  const alignment* a = maps->a;
  // Catches a Network 1 name that comes back, even on an identical line. With the test on the
  // image below it keeps the map one-to-one, which listing_perm_fill depends on.
  if (maps->own_image[line->own] >= 0) {
    orl_error("Network 1 node %s is aligned twice in alignment file (line = %d): %s",
              a->domain->vertices_by_number[line->own]->name, line->number, maps->path);
    orl_quit(1);
  }
  if (maps->image_own[line->image] >= 0) {
    orl_error("Network 2 node %s is aligned twice in alignment file (line = %d): %s",
              a->range->vertices_by_number[line->image]->name, line->number, maps->path);
    orl_quit(1);
  }
  // Both directions are set together, so each map stays the inverse of the other.
  maps->own_image[line->own] = line->image;
  maps->image_own[line->image] = line->own;
}

// Makes both maps empty. It is called once directly, since the new blocks are not assumed to hold
// -1, and is also handed to pair_lines_read so that the reader can drop what was stored.
void listing_maps_clear(void* user) {
  listing_maps* maps = static_cast<listing_maps*>(user);
  const alignment* a = maps->a;
  for (int i = 0; i < a->domain->n_vertices; ++i) maps->own_image[i] = -1;
  for (int j = 0; j < a->range->n_vertices; ++j) maps->image_own[j] = -1;
}

// Goes through all of Network 1 before failing, so that the message can give the full count as
// well as the first missing node.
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

// Turns the maps into a full permutation. As the N1 images are present and distinct, exactly N2 -
// N1 nodes are left and the tail ends at N2. With N1 = 2, N2 = 4 and images 3, 1, perm becomes 3,
// 1, 0, 2. Run it only after listing_check_complete: a -1 left in own_image would be copied into
// perm.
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

void alignment_listing_read(alignment* a, const char* path) {
  // This guard closes the file opened here; alignment_listing_read_stream itself leaves its stream
  // open, because a caller may own it.
  orl_file_guard stream(text_open(path));
  if (!stream.get()) {
    orl_error_of(ORL_FAILURE_FILE, "Couldn't open alignment file: %s", path);
    orl_quit(1);
  }
  alignment_listing_read_stream(a, stream.get(), path);
}

void alignment_listing_read_stream(alignment* a, FILE* stream, const char* path) {
  orl_block_guard own_image(vertex_map_malloc(a->domain->n_vertices));
  orl_block_guard image_own(vertex_map_malloc(a->range->n_vertices));
  listing_maps maps{a, path, static_cast<int*>(own_image.get()),
                    static_cast<int*>(image_own.get())};
  listing_maps_clear(&maps);
  // The outcome is kept for the warning below, which is given only once the whole listing has been
  // accepted.
  const pair_lines_outcome order = pair_lines_read(
      stream, path, &LISTING_POLICY, a->domain, a->range, listing_store, listing_maps_clear, &maps);
  listing_check_complete(a, &maps, path);
  // The first write to a: every failure above leaves before it, so a rejected listing cannot leave
  // perm half changed.
  listing_perm_fill(a, &maps);
  if (order.swapped)
    orl_notice(ORL_WARNING,
               "alignment file %s names Network 2's nodes first: its columns are read swapped",
               path);
  orl_log("Alignment %s read.\n", path);
}
