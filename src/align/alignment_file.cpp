// SPDX-License-Identifier: MIT
#include "align/alignment_file.h"

#include <cctype>
#include <cstdio>

#include "align/alignment_compute.h"
#include "base/line_buffer.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_log.h"
#include "base/orl_output.h"
#include "perm/permutation.h"

namespace {

// Longest node name the alignment format carries.
const int NAME_LENGTH = 1007;

[[noreturn]] void alignment_format_failure(const char* path) {
  orl_error_of(ORL_FAILURE_FORMAT, "File format error in alignment file: %s", path);
  orl_quit(1);
}

}  // namespace

int* vertex_map_malloc(int count, bool zeroed) {
  const size_t n = static_cast<size_t>(count);
  int* map =
      static_cast<int*>(zeroed ? orl_calloc(n, sizeof(int)) : orl_malloc_array(n, sizeof(int)));
  if (!map) {
    orl_error_memory("vertex map");
    orl_quit(1);
  }
  return map;
}

namespace {

// Reads the next run of non-blank characters into token (room for NAME_LENGTH + 1 bytes).
// Returns 1, or 0 at end of input, when the run is longer than NAME_LENGTH, or when it holds
// a NUL byte (no name does, and the text before it must not pass for a name).
int name_token_read(FILE* stream, char* token) {
  int c = getc(stream);
  while (c != EOF && isspace(c)) c = getc(stream);
  int length = 0;
  while (c != EOF && !isspace(c)) {
    if (length == NAME_LENGTH || c == '\0') return 0;
    token[length++] = static_cast<char>(c);
    c = getc(stream);
  }
  token[length] = '\0';
  return length > 0;
}

// The first N1 pairs of the file into map (N1 entries) with used (N2 entries, zero) marking
// the Network 2 nodes taken. Every Network 1 node must be named once and every Network 2
// node used at most once, so that map is one-to-one and complete afterwards.
// The pairs are a stream of names, Network 1's name first, with no '#' lines: the format of
// this program's own alignment outputs, kept as it is. The listings of --evaluate, which come
// from other aligners too, go through the pair-line reader instead and take either column
// order and '#' lines (alignment_listing_read).
void alignment_pairs_read(const alignment* a, FILE* stream, const char* path, int* map, int* used) {
  char first[NAME_LENGTH + 1];
  char second[NAME_LENGTH + 1];
  int n1 = a->domain->n_vertices;
  for (int i = 0; i < n1; ++i) map[i] = -1;
  for (int pair = 0; pair < n1; ++pair) {
    if (!name_token_read(stream, first) || !name_token_read(stream, second)) {
      alignment_format_failure(path);
    }
    int own = graph_find_vertex_number(a->domain, first);
    int image = graph_find_vertex_number(a->range, second);
    if (own < 0 || image < 0 || map[own] >= 0 || used[image]) alignment_format_failure(path);
    map[own] = image;
    used[image] = 1;
  }
}

// perm = map on 0 .. N1-1, then the unused Network 2 nodes (listed in increasing number)
// in the order of a shuffled identity of size N2 - N1.
void alignment_tail_fill(alignment* a, const int* map, const int* used, rng* stream) {
  int n1 = a->domain->n_vertices;
  int n2 = a->range->n_vertices;
  int k = n2 - n1;
  orl_block_guard free_block(vertex_map_malloc(k));
  int* free_nodes = static_cast<int*>(free_block.get());
  int listed = 0;
  for (int v = 0; v < n2; ++v) {
    if (!used[v]) free_nodes[listed++] = v;
  }
  orl_guard<permutation, permutation_delete> order(permutation_calloc(k));
  knuth_shuffle(order.get(), stream);
  int* perm = a->perm->elements;
  for (int i = 0; i < n1; ++i) perm[i] = map[i];
  for (int i = 0; i < k; ++i) perm[n1 + i] = free_nodes[evaluate(order.get(), i)];
}

}  // namespace

int alignment_read(alignment* a, const char* path, rng* shuffle_stream) {
  orl_file_guard stream(text_open(path));
  if (!stream.get()) {
    orl_error_of(ORL_FAILURE_FILE, "Couldn't open alignment file: %s", path);
    orl_quit(1);
  }
  orl_block_guard map(vertex_map_malloc(a->domain->n_vertices));
  orl_block_guard used(vertex_map_malloc(a->range->n_vertices, true));
  alignment_pairs_read(a, stream.get(), path, static_cast<int*>(map.get()),
                       static_cast<int*>(used.get()));
  alignment_tail_fill(a, static_cast<int*>(map.get()), static_cast<int*>(used.get()),
                      shuffle_stream);
  fclose(stream.release());
  orl_log("Alignment %s read.\n", path);
  return 0;
}

void alignment_print(const alignment* a, FILE* stream) {
  for (int i = 0; i < a->domain->n_vertices; ++i) {
    fprintf(stream, "%s %s\n", a->domain->vertices_by_number[i]->name,
            a->range->vertices_by_number[evaluate(a->perm, i)]->name);
  }
}

void alignment_write(const alignment* a, const char* path) {
  orl_guard<orl_output, orl_output_discard> out(
      orl_output_open(path, "alignment_write", ORL_OUTPUT_PLAIN));
  alignment_print(a, out->stream);
  orl_output_commit(out.release());
}

void alignment_common_subgraph_print(const alignment* a, FILE* stream, compute_aux_space* space) {
  alignment_composite_graph(a, space);
  orl_guard<permutation, permutation_delete> preimage(permutation_calloc(a->range->n_vertices));
  inverse(preimage.get(), a->perm);
  const graph* g1 = a->domain;
  const graph* g2 = a->range;
  alignment_composite_each_image_pair(a, space, [&](int u, int v, int weight) {
    if (weight < 2) return;
    fprintf(stream, "%s=%s i ", g1->vertices_by_number[evaluate(preimage.get(), v)]->name,
            g2->vertices_by_number[v]->name);
    fprintf(stream, "%s=%s\n", g1->vertices_by_number[evaluate(preimage.get(), u)]->name,
            g2->vertices_by_number[u]->name);
  });
}

void alignment_common_subgraph_write(const alignment* a, const char* path,
                                     compute_aux_space* space) {
  orl_guard<orl_output, orl_output_discard> out(
      orl_output_open(path, "alignment_graph_write", ORL_OUTPUT_PLAIN));
  alignment_common_subgraph_print(a, out->stream, space);
  orl_output_commit(out.release());
}
