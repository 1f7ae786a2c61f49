// SPDX-License-Identifier: MIT
#include "refine/refine_state.h"

#include <cmath>
#include <cstddef>

#include "align/alignment_compute.h"
#include "base/aux_space.h"
#include "base/orl_alloc.h"
#include "base/orl_guard.h"

namespace {

using graphs_guard = orl_guard<refine_graphs, refine_graphs_delete>;
using state_guard = orl_guard<refine_state, refine_state_delete>;

struct pair_tally {
  int conserved;
  int joined;
};

// The conserved and union counts of the image pairs {v, z} at Network 2 node v (its
// self-loop included); with higher_only only those with z >= v, so that a sum over every
// node counts each pair once. A node outside the image has none. The pair's multiplicity is
// Network 1's between the preimages plus Network 2's: the latter is laid into mark by
// Network 2's row of v, and an entry met through Network 1's row is marked negative so that
// the pass over Network 2's row skips it. Cost: O(deg2(v) + deg1(preimage of v)).
pair_tally node_pairs(refine_state* s, int v, bool higher_only) {
  const int n1 = s->graphs->network1->n_vertices;
  const int a = s->position[v];
  pair_tally t{0, 0};
  if (a >= n1) return t;
  const edge_rows* r1 = &s->graphs->rows1;
  const edge_rows* r2 = &s->graphs->rows2;
  int* mark = s->mark;
  const int end2 = r2->start[v + 1];
  for (int e = r2->start[v]; e < end2; ++e) mark[r2->column[e]] = r2->weight[e];
  const int end1 = r1->start[a + 1];
  for (int e = r1->start[a]; e < end1; ++e) {
    int z = s->image[r1->column[e]];
    int w2 = mark[z];
    mark[z] = -w2;
    if (higher_only && z < v) continue;
    t.joined += 1;
    if (r1->weight[e] + w2 >= 2) t.conserved += 1;
  }
  for (int e = r2->start[v]; e < end2; ++e) {
    int z = r2->column[e];
    bool unmet = mark[z] > 0;
    mark[z] = 0;
    if (!unmet || s->position[z] >= n1 || (higher_only && z < v)) continue;
    t.joined += 1;
    if (r2->weight[e] >= 2) t.conserved += 1;
  }
  return t;
}

// Whether Network 2 joins u and v, from the lookups' bit matrix.
inline int joined2(const refine_graphs* g, int u, int v) {
  return edge_bits_joined(&g->bits2, u, v);
}

// How many of Network 1 node a's neighbours other than skip have images that Network 2
// joins to v; *met is set to 1 when skip is one of a's neighbours. The square matrix has a
// loop of its own with v's row found once: through joined2 the moves are about a quarter
// slower (BM_RefineSpombe15).
inline int images_joined(const refine_state* s, int a, int skip, int v, int* met) {
  const refine_graphs* g = s->graphs;
  const int* column = g->rows1.column;
  const int end = g->rows1.start[a + 1];
  int count = 0;
  if (g->bits2.square) {
    const uint64_t* row = edge_bits_row(&g->bits2, v);
    for (int e = g->rows1.start[a]; e < end; ++e) {
      const int b = column[e];
      if (b == skip) {
        *met = 1;
        continue;
      }
      count += edge_bits_test(row, static_cast<uint32_t>(s->image[b]));
    }
    return count;
  }
  for (int e = g->rows1.start[a]; e < end; ++e) {
    const int b = column[e];
    if (b == skip) {
      *met = 1;
      continue;
    }
    count += edge_bits_test(g->bits2.words, edge_bits_triangle_index(v, s->image[b]));
  }
  return count;
}

// The change in conserved pairs at Network 1 node a when its image x becomes v and its
// neighbour skip (if it is one) trades images with it: the pair {a, skip} keeps its image.
// *kept is the conserved pairs at a after the move. Inlined into the move's delta, where its
// two calls share the loads of the state; left to itself the compiler calls it, and the
// moves are 4 to 8 % slower (BM_RefineSpombe15, BM_RefineYeastSized).
[[gnu::always_inline]] inline int kept_change(const refine_state* s, int a, int skip, int x, int v,
                                              int* kept) {
  int met = 0;
  const int after = images_joined(s, a, skip, v, &met);
  const int pair = met ? joined2(s->graphs, x, v) : 0;
  *kept = after + pair;
  return after - (s->kept[a] - pair);
}

// The change of a move in simple networks. Swapping two Network 1 nodes keeps the image set,
// so only conserved pairs change (and the union by as much the other way); giving p the
// unused y changes the pairs inside the image by y's neighbours there (x excluded) less x's.
refine_delta simple_delta(const refine_state* s, int p, int q) {
  const int n1 = s->graphs->network1->n_vertices;
  const int x = s->image[p];
  const int y = s->image[q];
  refine_delta d{0, 0, 0.0, 0, 0};
  d.conserved = kept_change(s, p, q, x, y, &d.kept_p);
  if (q < n1) {
    d.conserved += kept_change(s, q, p, y, x, &d.kept_q);
    d.joined = -d.conserved;
  } else {
    const int inside = s->inner[y] - joined2(s->graphs, x, y) - s->inner[x];
    d.joined = inside - d.conserved;
  }
  return d;
}

// The flags of the pairs at Network 1 node a, set afresh; returns how many are set.
int count_kept(refine_state* s, int a) {
  const refine_graphs* g = s->graphs;
  int count = 0;
  for (int e = g->rows1.start[a]; e < g->rows1.start[a + 1]; ++e) {
    s->kept_end[e] =
        static_cast<unsigned char>(joined2(g, s->image[a], s->image[g->rows1.column[e]]));
    count += s->kept_end[e];
  }
  return count;
}

// Before a moves to image v: its neighbours other than skip learn how their pair with a
// changes, and both ends of each pair its new flag. With the square matrix v's row is found
// once; it is the row the move's delta has just read, so its words are mostly in cache. The
// arrays are held in locals: a byte store may alias any of them.
void tell_kept(refine_state* s, int a, int skip, int v) {
  const refine_graphs* g = s->graphs;
  const int* column = g->rows1.column;
  const int* mirror = g->mirror1;
  const int* image = s->image;
  int* kept = s->kept;
  unsigned char* flag = s->kept_end;
  const uint64_t* row = g->bits2.square ? edge_bits_row(&g->bits2, v) : nullptr;
  const int end = g->rows1.start[a + 1];
  for (int e = g->rows1.start[a]; e < end; ++e) {
    const int b = column[e];
    if (b == skip) continue;
    const int z = image[b];
    const int now = row ? edge_bits_test(row, static_cast<uint32_t>(z)) : joined2(g, v, z);
    kept[b] += now - flag[e];
    flag[e] = static_cast<unsigned char>(now);
    flag[mirror[e]] = static_cast<unsigned char>(now);
  }
}

// Network 2 node v's neighbours learn that v entered (by +1) or left (-1) the image.
void tell_neighbours(refine_state* s, int v, int by) {
  const edge_rows* r2 = &s->graphs->rows2;
  for (int e = r2->start[v]; e < r2->start[v + 1]; ++e) s->inner[r2->column[e]] += by;
}

void exchange(refine_state* s, int p, int q) {
  int x = s->image[p];
  int y = s->image[q];
  s->image[p] = y;
  s->image[q] = x;
  s->position[y] = p;
  s->position[x] = q;
}

double cell(const refine_state* s, int i, int v) {
  const size_t n2 = static_cast<size_t>(s->graphs->network2->n_vertices);
  return static_cast<double>(s->graphs->scoring->node_matrix[static_cast<size_t>(i) * n2 + v]);
}

// The change of the similarity sum when p and q exchange their partners.
double node_change(const refine_state* s, int p, int q) {
  if (!s->graphs->scoring->has_node_matrix) return 0.0;
  const int x = s->image[p];
  const int y = s->image[q];
  double change = cell(s, p, y) - cell(s, p, x);
  if (q < s->graphs->network1->n_vertices) change += cell(s, q, x) - cell(s, q, y);
  return change;
}

// mirror1 of sorted rows without self-loops: taking the nodes in order, the next unmatched
// entry below the diagonal of row b is the current node a.
int* mirror_ends(const edge_rows* rows) {
  int* mirror = aux_space_int_array(rows->start[rows->n_rows]);
  int* cursor = static_cast<int*>(orl_malloc(sizeof(int) * (rows->n_rows + 1)));
  if (!cursor) {
    orl_free(mirror);
    aux_space_no_memory();
  }
  for (int v = 0; v < rows->n_rows; ++v) cursor[v] = rows->start[v];
  for (int a = 0; a < rows->n_rows; ++a)
    for (int e = rows->start[a]; e < rows->start[a + 1]; ++e) {
      const int b = rows->column[e];
      if (b < a) continue;
      mirror[e] = cursor[b];
      mirror[cursor[b]++] = e;
    }
  orl_free(cursor);
  return mirror;
}

bool has_self_loop(const edge_rows* rows) {
  for (int v = 0; v < rows->n_rows; ++v)
    for (int e = rows->start[v]; e < rows->start[v + 1]; ++e)
      if (rows->column[e] == v) return true;
  return false;
}

}  // namespace

refine_graphs* refine_graphs_create(const graph* network1, const graph* network2,
                                    const carrier* scoring) {
  graphs_guard g(static_cast<refine_graphs*>(orl_calloc(1, sizeof(refine_graphs))));
  if (!g.get()) aux_space_no_memory();
  g->network1 = network1;
  g->network2 = network2;
  g->scoring = scoring;
  const edge_lookup* lookup = scoring->lookup;
  if (!lookup || !edge_lookup_fits(lookup, network1, network2)) {
    // A context made by hand has no lookups; these serve for their rows only, as scoring
    // without lookups has no bit matrix either.
    g->own_lookup = edge_lookup_create_limited(network1, network2, -1, -1);
    lookup = g->own_lookup;
  }
  g->rows1 = lookup->rows1;
  g->rows2 = lookup->rows2;
  if (lookup->bits2.words && lookup->repeated1 == 0 && lookup->repeated_count2 == 0 &&
      !has_self_loop(&g->rows1) && !has_self_loop(&g->rows2)) {
    g->bits2 = lookup->bits2;
    g->mirror1 = mirror_ends(&g->rows1);
  }
  return g.release();
}

void refine_graphs_delete(refine_graphs* graphs) {
  if (!graphs) return;
  edge_lookup_delete(graphs->own_lookup);
  orl_free(graphs->mirror1);
  orl_free(graphs);
}

refine_state* refine_state_create(const refine_graphs* graphs, const int* image) {
  state_guard s(static_cast<refine_state*>(orl_calloc(1, sizeof(refine_state))));
  if (!s.get()) aux_space_no_memory();
  s->graphs = graphs;
  s->view = alignment_calloc(graphs->network1, graphs->network2);
  if (!s->view) aux_space_no_memory();
  s->image = s->view->perm->elements;
  const int n2 = graphs->network2->n_vertices;
  s->position = aux_space_int_array(n2);
  s->mark = aux_space_int_array(n2);
  for (int v = 0; v < n2; ++v) s->mark[v] = 0;
  if (graphs->bits2.words) {
    s->inner = aux_space_int_array(n2);
    s->kept = aux_space_int_array(graphs->network1->n_vertices);
    s->kept_end =
        static_cast<unsigned char*>(orl_malloc(graphs->rows1.start[graphs->rows1.n_rows]));
    if (!s->kept_end) aux_space_no_memory();
  }
  refine_state_set(s.get(), image);
  return s.release();
}

void refine_state_delete(refine_state* s) {
  if (!s) return;
  alignment_delete(s->view);
  orl_free(s->position);
  orl_free(s->mark);
  orl_free(s->inner);
  orl_free(s->kept);
  orl_free(s->kept_end);
  orl_free(s);
}

void refine_state_set(refine_state* s, const int* image) {
  const int n1 = s->graphs->network1->n_vertices;
  const int n2 = s->graphs->network2->n_vertices;
  for (int k = 0; k < n2; ++k) {
    s->image[k] = image[k];
    s->position[image[k]] = k;
  }
  s->conserved = 0;
  s->joined = 0;
  for (int v = 0; v < n2; ++v) {
    pair_tally t = node_pairs(s, v, true);
    s->conserved += t.conserved;
    s->joined += t.joined;
  }
  s->node_sum = 0.0;
  if (s->graphs->scoring->has_node_matrix)
    for (int i = 0; i < n1; ++i) s->node_sum += cell(s, i, s->image[i]);
  if (!s->inner) return;
  for (int v = 0; v < n2; ++v) s->inner[v] = 0;
  for (int k = 0; k < n1; ++k) tell_neighbours(s, s->image[k], 1);
  for (int a = 0; a < n1; ++a) s->kept[a] = count_kept(s, a);
}

refine_delta refine_state_move_delta(refine_state* s, int p, int q) {
  if (s->graphs->bits2.words) {
    refine_delta d = simple_delta(s, p, q);
    d.node_sum = node_change(s, p, q);
    return d;
  }
  const int x = s->image[p];
  const int y = s->image[q];
  // Only pairs at x and y change; the pair {x, y} itself, counted at both, keeps its
  // multiplicity, so the before and after sums differ by exactly the change.
  pair_tally before_x = node_pairs(s, x, false);
  pair_tally before_y = node_pairs(s, y, false);
  exchange(s, p, q);
  pair_tally after_x = node_pairs(s, x, false);
  pair_tally after_y = node_pairs(s, y, false);
  exchange(s, p, q);
  refine_delta d{0, 0, 0.0, 0, 0};
  d.conserved = after_x.conserved + after_y.conserved - before_x.conserved - before_y.conserved;
  d.joined = after_x.joined + after_y.joined - before_x.joined - before_y.joined;
  d.node_sum = node_change(s, p, q);
  return d;
}

void refine_state_move_apply(refine_state* s, int p, int q, const refine_delta& d) {
  const int n1 = s->graphs->network1->n_vertices;
  const int x = s->image[p];
  const int y = s->image[q];
  if (s->kept) {
    tell_kept(s, p, q, y);
    if (q < n1) {
      tell_kept(s, q, p, x);
    } else {
      tell_neighbours(s, x, -1);
      tell_neighbours(s, y, 1);
    }
  }
  exchange(s, p, q);
  if (s->kept) {
    s->kept[p] = d.kept_p;
    if (q < n1) s->kept[q] = d.kept_q;
  }
  s->conserved += d.conserved;
  s->joined += d.joined;
  s->node_sum += d.node_sum;
}

double refine_graphs_objective(const refine_graphs* graphs, int conserved, int joined,
                               double node_sum) {
  const carrier* c = graphs->scoring;
  const int e1 = graphs->network1->n_edges;
  double value =
      edge_measure_ratio<double>(c->edge_measure, conserved, conserved + joined - e1, joined, e1);
  if (c->has_node_matrix) {
    const double node = node_sum / graphs->network1->n_vertices;
    value = measure_fitness<double>(value, node, c->alpha);
  }
  return std::isnan(value) ? -1.0 : value;
}

double refine_state_objective(const refine_state* s) {
  return refine_graphs_objective(s->graphs, s->conserved, s->joined, s->node_sum);
}
