#include "refine/refine_state.h"

#include <cmath>
#include <cstddef>

#include "align/alignment_compute.h"
#include "align/compute_aux_space.h"
#include "run/orl_alloc.h"
#include "run/orl_guard.h"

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

}  // namespace

refine_graphs* refine_graphs_create(const graph* network1, const graph* network2,
                                    const carrier* scoring) {
  graphs_guard g(static_cast<refine_graphs*>(orl_calloc(1, sizeof(refine_graphs))));
  if (!g.get()) aux_space_no_memory();
  g->network1 = network1;
  g->network2 = network2;
  g->scoring = scoring;
  edge_rows_build(network1, &g->rows1);
  edge_rows_build(network2, &g->rows2);
  return g.release();
}

void refine_graphs_delete(refine_graphs* graphs) {
  if (!graphs) return;
  edge_rows_free(&graphs->rows1);
  edge_rows_free(&graphs->rows2);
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
  refine_state_set(s.get(), image);
  return s.release();
}

void refine_state_delete(refine_state* s) {
  if (!s) return;
  alignment_delete(s->view);
  orl_free(s->position);
  orl_free(s->mark);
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
}

refine_delta refine_move_delta(refine_state* s, int p, int q) {
  const int n1 = s->graphs->network1->n_vertices;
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
  refine_delta d;
  d.conserved = after_x.conserved + after_y.conserved - before_x.conserved - before_y.conserved;
  d.joined = after_x.joined + after_y.joined - before_x.joined - before_y.joined;
  d.node_sum = 0.0;
  if (s->graphs->scoring->has_node_matrix) {
    d.node_sum = cell(s, p, y) - cell(s, p, x);
    if (q < n1) d.node_sum += cell(s, q, x) - cell(s, q, y);
  }
  return d;
}

void refine_move_apply(refine_state* s, int p, int q, const refine_delta& d) {
  exchange(s, p, q);
  s->conserved += d.conserved;
  s->joined += d.joined;
  s->node_sum += d.node_sum;
}

edge_counts refine_state_counts(const refine_state* s) {
  const int e1 = s->graphs->network1->n_edges;
  return edge_counts{s->conserved, s->conserved + s->joined - e1, s->joined};
}

double refine_objective(const refine_graphs* graphs, int conserved, int joined,
                        double node_sum) {
  const carrier* c = graphs->scoring;
  const double e1 = graphs->network1->n_edges;
  double edge;
  if (c->edge_measure == ORL_MEASURE_ICS)
    edge = conserved / (conserved + joined - e1);
  else if (c->edge_measure == ORL_MEASURE_S3)
    edge = conserved / static_cast<double>(joined);
  else
    edge = conserved / e1;
  double value = edge;
  if (c->has_node_matrix && c->alpha != 1.0f) {
    const double node = node_sum / graphs->network1->n_vertices;
    const double alpha = c->alpha;
    value = c->alpha == 0.0f ? node : alpha * edge + (1.0 - alpha) * node;
  }
  return std::isnan(value) ? -1.0 : value;
}

double refine_state_objective(const refine_state* s) {
  return refine_objective(s->graphs, s->conserved, s->joined, s->node_sum);
}

float refine_state_score(refine_state* s) {
  alignment_score_counts(s->view, s->graphs->scoring, refine_state_counts(s));
  return s->view->score;
}
