// SPDX-License-Identifier: MIT
#include "perm/tensor.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/orl_alloc.h"

namespace {

// Degrees up to this take the 16-bit fast path; 0xFFFF marks a visited number there.
const int SHORT_DEGREE = 65535;
const uint16_t SHORT_VISITED = 0xFFFF;

// The decomposition's visited map (and, up to SHORT_DEGREE, the 16-bit quotient and its
// inverse), made on the space's first crossover and kept with it. Returns 0 when either
// cannot be allocated; the space is then marked failed.
int tensor_visited_ready(tensor_aux_space* aux) {
  if (aux->visited) return 1;
  const int n = aux->quotient->degree;
  if (n <= SHORT_DEGREE && !aux->short_quotient) {
    aux->short_quotient =
        static_cast<uint16_t*>(orl_malloc_array(2 * static_cast<size_t>(n), sizeof(uint16_t)));
    if (!aux->short_quotient) {
      aux->failed = 1;
      return 0;
    }
  }
  aux->visited = static_cast<int*>(orl_malloc_array(static_cast<size_t>(n), sizeof(int)));
  if (aux->visited) return 1;
  aux->failed = 1;
  return 0;
}

// Q[parent1[i]] = parent2[i]: Q after parent1 is parent2.
void tensor_quotient(permutation* q, const permutation* parent1, const permutation* parent2) {
  if (parent2->degree != parent1->degree || q->degree != parent1->degree) {
    permutation_degree_mismatch();
    return;
  }
  const int* a = parent1->elements;
  const int* b = parent2->elements;
  int* out = q->elements;
  for (int i = 0; i < parent1->degree; i++) out[a[i]] = b[i];
}

// child[i] = H[parent1[i]]: H after parent1.
void tensor_compose(permutation* child, const permutation* h, const permutation* parent1) {
  if (h->degree != parent1->degree || child->degree != parent1->degree) {
    permutation_degree_mismatch();
    return;
  }
  const int* a = parent1->elements;
  const int* map = h->elements;
  int* out = child->elements;
  for (int i = 0; i < parent1->degree; i++) out[i] = map[a[i]];
}

// Last position of the cycle that starts at i: the cycle runs while the values stay above
// its first (smallest) value.
int cycle_last(const int* cyc, int n, int i) {
  int e = i;
  while (e + 1 < n && cyc[e + 1] > cyc[i]) e++;
  return e;
}

// The half cycle of z[0 .. k] (z[0] smallest, each next value the image of the one before)
// with offset s and A fixed values: z(s+1) .. z(s+A) are fixed, z(s) goes to z(s+A+1) and the
// rest follow the cycle. Indices of z wrap around at L = k+1.
void half_cycle_one(int* out, const int* z, int k, int s, int a) {
  const int len = k + 1;
  int p = s;
  for (int j = 1; j <= a; j++) {
    if (++p == len) p = 0;
    out[z[p]] = z[p];
  }
  if (++p == len) p = 0;
  out[z[s]] = z[p];
  for (int j = a + 1; j <= k; j++) {
    const int from = p;
    if (++p == len) p = 0;
    out[z[from]] = z[p];
  }
}

// Writes H from the cycles of Q listed in cyc by increasing smallest number, front to back
// (no separators); length(e) is the length of the cycle that ends just before position e.
// The cycles are taken back to front, which is the canonical order, so the flips are those
// of half_cycle, with no scan for cycle ends.
template <class Length>
void half_from_cycles(int* h, const int* cyc, int n, int r, const Length& length) {
  int flip = 0;
  for (int e = n; e > 0;) {
    const int len = length(e);
    e -= len;
    const int* z = cyc + e;
    if (len == 1) {
      h[z[0]] = z[0];
      continue;
    }
    const int k = len - 1;
    const int s = (r % len + len) % len;
    if (k % 2 == 1) flip = 1 - flip;
    half_cycle_one(h, z, k, s, k / 2 + (k % 2 == 1 ? flip : 0));
  }
}

// The crossover's fast path, for parents, child and space of one degree n: the same child as
// quotient, decomposition, half cycle and composition one after another, in fewer passes.
// The cycles are walked by increasing smallest number into cyc front to back (no moves),
// each cycle's length kept in visited at its last number (other numbers marked 1).
void half_from_quotient(int* h, const int* q, int* cyc, int* visited, int n, int r) {
  memset(visited, 0, static_cast<size_t>(n) * sizeof(int));
  int end = 0;
  for (int i = 0; i < n; i++) {
    if (visited[i]) continue;
    int x = i;
    const int start = end;
    do {
      visited[x] = 1;
      cyc[end++] = x;
      x = q[x];
    } while (x > i);
    visited[cyc[end - 1]] = end - start;
  }
  half_from_cycles(h, cyc, n, r, [&](int e) { return visited[cyc[e - 1]]; });
}

// The same for n up to SHORT_DEGREE, from parent1 (a) and parent2 (b): Q and its inverse are
// built in 16-bit entries (q[0 .. n-1], q[n .. 2n-1]) and a visited number is marked in Q
// itself, so the walk, which waits on each read, reads half-size arrays that stay in the
// first-level cache. Each cycle is walked from both ends at once, forwards through Q and
// backwards through the inverse, two independent chains of reads instead of one; the
// backward half is kept in h (written only afterwards) and appended reversed. The lengths go
// to lengths in walk order.
void half_from_short_quotient(int* h, uint16_t* q, const int* a, const int* b, int* cyc,
                              int* lengths, int n, int r) {
  uint16_t* inverse = q + n;
  for (int i = 0; i < n; i++) {
    q[a[i]] = static_cast<uint16_t>(b[i]);
    inverse[b[i]] = static_cast<uint16_t>(a[i]);
  }
  int* back = h;
  int end = 0;
  int count = 0;
  for (int i = 0; i < n; i++) {
    if (q[i] == SHORT_VISITED) continue;
    const int start = end;
    int x = q[i];  // the next number forwards
    q[i] = SHORT_VISITED;
    cyc[end++] = i;
    if (x != i) {
      int y = inverse[i];  // the next number backwards, the cycle's last at first
      int backs = 0;
      for (;;) {
        if (x == y) {  // the two ends meet at one number
          q[x] = SHORT_VISITED;
          cyc[end++] = x;
          break;
        }
        const int after = q[x];
        const int before = inverse[y];
        q[x] = SHORT_VISITED;
        q[y] = SHORT_VISITED;
        cyc[end++] = x;
        back[backs++] = y;
        if (after == y) break;  // the two ends are neighbours
        x = after;
        y = before;
      }
      while (backs > 0) cyc[end++] = back[--backs];
    }
    lengths[count++] = end - start;
  }
  half_from_cycles(h, cyc, n, r, [&](int) { return lengths[--count]; });
}

bool degrees_agree(const permutation* child, const permutation* parent1, const permutation* parent2,
                   const tensor_aux_space* aux) {
  const int n = parent1->degree;
  return parent2->degree == n && child->degree == n && aux->quotient->degree == n &&
         aux->cycles->degree == n && aux->half->degree == n;
}

}  // namespace

int half_cycle(permutation* out, const cycle_representation* cycles, int r) {
  const int n = cycles->degree;
  if (out->degree != n) {
    permutation_degree_mismatch();
    return 1;
  }
  const int* cyc = cycles->elements;
  int* map = out->elements;
  int flip = 0;
  for (int i = 0; i < n;) {
    const int e = cycle_last(cyc, n, i);
    const int k = e - i;
    if (k == 0) {
      map[cyc[i]] = cyc[i];
    } else {
      const int len = k + 1;
      // r is meant to be 0 or more; a negative offset is folded into range all the same.
      const int s = (r % len + len) % len;
      if (k % 2 == 1) flip = 1 - flip;
      const int g = k % 2 == 1 ? flip : 0;
      half_cycle_one(map, cyc + i, k, s, k / 2 + g);
    }
    i = e + 1;
  }
  return 0;
}

int tensor_with_offset(permutation* child, const permutation* parent1, const permutation* parent2,
                       tensor_aux_space* aux, int r) {
  if (!tensor_visited_ready(aux)) return ORL_NO_CYCLE_MAP;
  if (aux->short_quotient && degrees_agree(child, parent1, parent2, aux)) {
    half_from_short_quotient(aux->half->elements, aux->short_quotient, parent1->elements,
                             parent2->elements, aux->cycles->elements, aux->visited,
                             parent1->degree, r);
    tensor_compose(child, aux->half, parent1);
    return 0;
  }
  tensor_quotient(aux->quotient, parent1, parent2);
  if (degrees_agree(child, parent1, parent2, aux)) {
    half_from_quotient(aux->half->elements, aux->quotient->elements, aux->cycles->elements,
                       aux->visited, parent1->degree, r);
    tensor_compose(child, aux->half, parent1);
    return 0;
  }
  // Degrees that do not agree take every step on its own, each reporting its mismatch.
  cycle_decomposition_into(aux->cycles, aux->quotient, aux->visited);
  half_cycle(aux->half, aux->cycles, r);
  tensor_compose(child, aux->half, parent1);
  return 0;
}

int tensor(permutation* child, const permutation* parent1, const permutation* parent2,
           tensor_aux_space* aux, rng* stream) {
  if (!tensor_visited_ready(aux)) return ORL_NO_CYCLE_MAP;
  return tensor_with_offset(child, parent1, parent2, aux, rng_next(stream));
}
