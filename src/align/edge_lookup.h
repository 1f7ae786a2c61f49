// SPDX-License-Identifier: MIT
// Read-only edge lookups of a pair of networks, built once per run and shared by every
// scoring worker: they let an alignment's three edge counts be found by looking up the images
// of Network 1's distinct pairs in Network 2, instead of building the composite graph.
//
// A pair is an unordered pair of node numbers {u, v}, u = v allowed (a self-loop); its
// multiplicity is the number of edges of the network joining u and v.
#ifndef ORLAN_ALIGN_EDGE_LOOKUP_H
#define ORLAN_ALIGN_EDGE_LOOKUP_H

#include <cstddef>
#include <cstdint>

#include "align/edge_rows.h"
#include "network/graph.h"

// A network's pairs as a bit matrix, 64 bits to a word: with square = 1 one row of
// row_words = (N + 63) / 64 words per node, bit v of row u and bit u of row v set for each
// pair {u, v}; with 0 (row_words is then 0) the triangle, only bit high * (high + 1) / 2 +
// low. Read through the edge_bits_ functions below, by scoring and by the refinement, which
// keeps a copy of the record (the words stay the lookups').
struct edge_bits {
  int square;
  int row_words;
  uint64_t* words;
};

struct edge_lookup {
  const graph* domain;  // the networks the lookups were built from, compared, never read
  const graph* range;
  int n1, e1, n2, e2;  // their node and edge counts, compared too
  // Network 1's distinct pairs as (low, high) at pairs1[2k], pairs1[2k + 1], low <= high;
  // pairs 0 .. repeated1 - 1 have multiplicity 2 or more, the others 1.
  int pair_count1;
  int repeated1;
  int* pairs1;
  // The same pairs grouped by low end within each of the two ranges, for the square matrix:
  // group g holds pairs group_end1[g - 1] .. group_end1[g] - 1 (from 0 for g = 0), all of
  // low end group_low1[g]; groups 0 .. group_split1 - 1 are the repeated pairs'.
  int group_count1;
  int group_split1;
  int* group_low1;
  int* group_end1;
  // The two networks' distinct pairs with their multiplicities: Network 1's for the preimages
  // of repeated pairs, Network 2's for the tail's pairs and the searches without a bit matrix.
  // The refinement reads both too, so that a run builds them once.
  edge_rows rows1;
  edge_rows rows2;
  int pair_count2;  // Network 2's distinct pairs
  // The same pairs by low end: those of low end u have the high ends
  // high2[low_start2[u] .. low_start2[u + 1] - 1], increasing (u itself for a self-loop).
  int* low_start2;  // N2 + 1
  int* high2;       // pair_count2, then HIGH2_PADDING zeros that a read of four may reach
  // Network 2's pairs of multiplicity 2 or more, (low, high) at repeated2[2k], [2k + 1].
  int repeated_count2;
  int* repeated2;
  // Network 2's pairs as a bit matrix (edge_bits); its words are null when even the triangle
  // would exceed EDGE_LOOKUP_MAX_BITS, and rows2 is then searched instead.
  edge_bits bits2;
};

const int HIGH2_PADDING = 4;

// The square matrix is used while it fits in 8 MB (a Network 2 of up to 8 192 nodes), so
// that it stays well inside the processor's last-level cache; the triangle up to 32 MB
// (23 170 nodes). Measured on the benchmark pairs (BM_ScoringStorage): the square matrix
// scores 1 000 and 5 000 nodes 1.4 to 1.9 times as fast as the triangle, and 9 000 and 11 000
// nodes still a little faster; the triangle scores 16 500 nodes (34 MB as a square) in under
// half the square's time; the rows without a matrix are 3 to 30 times slower than either.
const int64_t EDGE_LOOKUP_SQUARE_BITS = int64_t(1) << 26;
const int64_t EDGE_LOOKUP_MAX_BITS = int64_t(1) << 28;

// The three counts of one alignment, as the composite graph defines them.
struct edge_counts {
  int conserved;
  int induced;
  int joined;  // union edges
};

/* edge_bits_row: row u of a square bit matrix (square = 1, words set): bit v of the row is
 * set exactly when the network joins u and v. A loop that tests many pairs at one end finds
 * the row once. Cost: O(1). */
inline const uint64_t* edge_bits_row(const edge_bits* m, int u) {
  return m->words + static_cast<size_t>(u) * static_cast<size_t>(m->row_words);
}

/* edge_bits_triangle_index: the bit of the pair {u, v} in a triangular bit matrix (square =
 * 0): high * (high + 1) / 2 + low. Cost: O(1). */
inline uint64_t edge_bits_triangle_index(int u, int v) {
  const uint64_t x = static_cast<uint64_t>(u);
  const uint64_t y = static_cast<uint64_t>(v);
  const uint64_t low = x < y ? x : y;
  const uint64_t high = x < y ? y : x;
  return high * (high + 1) / 2 + low;
}

/* edge_bits_test: bit b of the bit array words (a square row, or a triangle's words), 0 or
 * 1. Cost: O(1). */
inline int edge_bits_test(const uint64_t* words, uint64_t b) {
  return static_cast<int>(words[b >> 6] >> (b & 63) & 1);
}

/* edge_bits_add: hits + edge_bits_test(words, b), for counting loops. On x86-64 one bit test
 * and one add with carry, where the compiler's shift, mask and add make a scoring 5 to 8 %
 * slower (docs/design-notes.md); an ORLAN_PORTABLE build takes the shift everywhere.
 * Cost: O(1). */
inline int edge_bits_add(int hits, const uint64_t* words, uint64_t b) {
  const uint64_t word = words[b >> 6];
#if defined(__x86_64__) && !defined(ORLAN_PORTABLE)
  asm("btq %2, %1\n\tadcl $0, %0" : "+r"(hits) : "r"(word), "r"(b) : "cc");
  return hits;
#else
  return hits + static_cast<int>((word >> (b & 63)) & 1);
#endif
}

/* edge_bits_joined: 1 when the network joins u and v, 0 otherwise, from its bit matrix
 * (words set), square or triangular. Cost: O(1). */
inline int edge_bits_joined(const edge_bits* m, int u, int v) {
  if (m->square) return edge_bits_test(edge_bits_row(m, u), static_cast<uint32_t>(v));
  return edge_bits_test(m->words, edge_bits_triangle_index(u, v));
}

/* edge_lookup_create: the lookups of the pair. Abandons with "Error allocating auxiliary
 * space. Not enough memory?", releasing what it had made. Cost: O(N1 + N2 + E1 log E1 +
 * E2 log E2) time, O(N1 + N2 + E1 + E2) memory plus the bit matrix (N2 rows of
 * (N2 + 63) / 64 words up to 8 MB, else N2^2 / 16 bytes up to 32 MB, else none). */
edge_lookup* edge_lookup_create(const graph* network1, const graph* network2);

/* edge_lookup_create_limited: as edge_lookup_create with other bounds for the square and the
 * triangular matrix, in bits (-1 for none); edge_lookup_create passes EDGE_LOOKUP_SQUARE_BITS
 * and EDGE_LOOKUP_MAX_BITS. */
edge_lookup* edge_lookup_create_limited(const graph* network1, const graph* network2,
                                        int64_t square_bits, int64_t max_bits);

/* edge_lookup_delete: releases every array and the record; null does nothing. */
void edge_lookup_delete(edge_lookup* lookup);

/* edge_lookup_fits: true when the lookups were built from exactly these two networks. */
bool edge_lookup_fits(const edge_lookup* lookup, const graph* domain, const graph* range);

/* edge_lookup_count: the counts of the alignment whose permutation is image (degree N2).
 * preimage is N2 ints and in_image (N2 + 63) / 64 words of scratch: bit v of in_image is
 * set when v is image[i] for some i < N1, the other bits cleared; when Network 2 has repeated
 * pairs, preimage[image[i]] = i for i < N1 (other entries, and all of preimage otherwise, are
 * left as they were). Allocates nothing. Cost: O(N2 + D1 + R2 log d + min(tail, head
 * degrees)) with D1 the distinct pairs of Network 1 and R2 Network 2's repeated pairs. */
edge_counts edge_lookup_count(const edge_lookup* lookup, const int* image, int* preimage,
                              uint64_t* in_image);

/* edge_lookup_image_pairs_by_tail: the number of Network 2's distinct pairs with both ends in
 * the image, given in_image as edge_lookup_count fills it, as all pairs less those that touch
 * the tail image[N1 .. N2 - 1]. Cost: the row lengths of the tail, rows read at random. */
int edge_lookup_image_pairs_by_tail(const edge_lookup* lookup, const int* image,
                                    const uint64_t* in_image);

/* edge_lookup_image_pairs_by_low: the same number from the pairs whose low end is in the
 * image, read in node order; edge_lookup_count takes it unless the tail's rows are much
 * shorter. Cost: those pairs, about half the row lengths of the head, plus N2 / 64 words. */
int edge_lookup_image_pairs_by_low(const edge_lookup* lookup, const uint64_t* in_image);

#endif
