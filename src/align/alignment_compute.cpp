// SPDX-License-Identifier: MIT
#include "align/alignment_compute.h"

#include <cstddef>

#include "base/orl_number.h"

namespace {

// Listed edges 0 .. E2-1 are Network 2's, E2 .. E-1 the images of Network 1's, each stored as
// (pair_low[k], pair_high[k]) with low <= high, weight 1. node_cover[v] = 1 + images on v.
void composite_list_edges(const alignment* a, compute_aux_space* s) {
  const graph* g1 = a->domain;
  const graph* g2 = a->range;
  const int* image = a->perm->elements;
  int e2 = g2->n_edges;
  for (int v = 0; v < g2->n_vertices; ++v) s->node_cover[v] = 1;
  for (int k = 0; k < e2; ++k) {
    int x = g2->edges[k]->first;
    int y = g2->edges[k]->second;
    s->pair_low[k] = x < y ? x : y;
    s->pair_high[k] = x < y ? y : x;
    s->pair_weight[k] = 1;
  }
  for (int i = 0; i < g1->n_vertices; ++i) s->node_cover[image[i]] += 1;
  for (int k = 0; k < g1->n_edges; ++k) {
    int x = image[g1->edges[k]->first];
    int y = image[g1->edges[k]->second];
    s->pair_low[e2 + k] = x < y ? x : y;
    s->pair_high[e2 + k] = x < y ? y : x;
    s->pair_weight[e2 + k] = 1;
  }
}

// Counting sort of the listed pairs by higher endpoint: row h occupies column[row_start[h] ..
// row_start[h] + row_count[h] - 1], lower endpoints in list order.
void composite_bucket_rows(int n2, int listed, compute_aux_space* s) {
  for (int v = 0; v < n2; ++v) s->row_count[v] = 0;
  for (int k = 0; k < listed; ++k) s->row_count[s->pair_high[k]] += 1;
  s->row_start[0] = 0;
  for (int v = 0; v < n2; ++v) s->row_start[v + 1] = s->row_start[v] + s->row_count[v];
  for (int v = 0; v < n2; ++v) s->row_count[v] = 0;
  for (int k = 0; k < listed; ++k) {
    int h = s->pair_high[k];
    s->column[s->row_start[h] + s->row_count[h]] = s->pair_low[k];
    s->row_count[h] += 1;
  }
}

// Merges equal pairs of each row in place, summing weights at the first occurrence.
// seen_at[u] is the output position of u's pair in the current row; positions only grow, so
// a mark from an earlier row is below the row's start and the array is cleared once.
void composite_merge_rows(int n2, compute_aux_space* s) {
  for (int v = 0; v < n2; ++v) s->seen_at[v] = -1;
  int out = 0;
  for (int v = 0; v < n2; ++v) {
    int start = out;
    int end = s->row_start[v] + s->row_count[v];
    for (int e = s->row_start[v]; e < end; ++e) {
      int u = s->column[e];
      if (s->seen_at[u] < start) {
        s->pair_weight[out] = s->pair_weight[e];
        s->column[out] = u;
        s->seen_at[u] = out;
        ++out;
      } else {
        s->pair_weight[s->seen_at[u]] += s->pair_weight[e];
        s->row_count[v] -= 1;
      }
    }
    s->row_start[v] = start;
  }
  s->row_start[n2] = out;
}

// Mean matrix cell of each Network 1 node and its image, each cell as cell(value), summed in
// precision R; the matrix is N1 x N2 row-major.
template <typename R, typename Cell>
R node_similarity_mean(const alignment* a, const float* matrix, const Cell& cell) {
  int n1 = a->domain->n_vertices;
  size_t n2 = static_cast<size_t>(a->range->n_vertices);
  const int* image = a->perm->elements;
  R sum = 0;
  for (int i = 0; i < n1; ++i) sum += cell(matrix[static_cast<size_t>(i) * n2 + image[i]]);
  return sum / static_cast<R>(n1);
}

float node_similarity_score(const alignment* a, const float* matrix) {
  return node_similarity_mean<float>(a, matrix, [](float v) { return v; });
}

}  // namespace

float edge_measure_score(const alignment* a, int measure) {
  return edge_measure_ratio<float>(measure, a->conserved_edges, a->induced_edges, a->union_edges,
                                   a->domain->n_edges);
}

void alignment_composite_graph(const alignment* a, compute_aux_space* space) {
  int n2 = a->range->n_vertices;
  int listed = a->domain->n_edges + a->range->n_edges;
  composite_list_edges(a, space);
  composite_bucket_rows(n2, listed, space);
  composite_merge_rows(n2, space);
}

namespace {

// Conserved and union counts over the rows of the composite graph just built in space.
edge_counts composite_counts(const alignment* a, const compute_aux_space* space) {
  int conserved = 0;
  int joined = 0;
  alignment_composite_each_image_pair(a, space, [&](int, int, int weight) {
    joined += 1;
    if (weight >= 2) conserved += 1;
  });
  return edge_counts{conserved, conserved + joined - a->domain->n_edges, joined};
}

}  // namespace

void alignment_score_counts(alignment* a, const carrier* scoring, edge_counts counts) {
  a->conserved_edges = counts.conserved;
  a->union_edges = counts.joined;
  a->induced_edges = counts.induced;
  a->edge_score = edge_measure_score(a, scoring->edge_measure);
  if (scoring->has_node_matrix) {
    a->node_score = node_similarity_score(a, scoring->node_matrix);
    a->score = measure_fitness(a->edge_score, a->node_score, scoring->alpha);
  } else {
    a->node_score = 0.0f;
    a->score = a->edge_score;
  }
  a->scored = 1;
}

alignment_decimals alignment_decimal_scores(const alignment* a, const carrier* scoring) {
  alignment_decimals d;
  d.edge_score = edge_measure_ratio<double>(scoring->edge_measure, a->conserved_edges,
                                            a->induced_edges, a->union_edges, a->domain->n_edges);
  if (!scoring->has_node_matrix) {
    d.node_score = 0.0;
    d.score = d.edge_score;
    return d;
  }
  d.node_score = node_similarity_mean<double>(a, scoring->node_matrix, orl_number_float_decimal);
  d.score = measure_fitness(d.edge_score, d.node_score, orl_number_float_decimal(scoring->alpha));
  return d;
}

void alignment_compute(alignment* a, const carrier* scoring, compute_aux_space* space) {
  const edge_lookup* lookup = scoring->lookup;
  if (!lookup || !edge_lookup_fits(lookup, a->domain, a->range)) {
    alignment_composite_graph(a, space);
    alignment_score_counts(a, scoring, composite_counts(a, space));
    return;
  }
  alignment_score_counts(
      a, scoring, edge_lookup_count(lookup, a->perm->elements, space->preimage, space->in_image));
}
