// SPDX-License-Identifier: MIT
#include "refine/refine_relax.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/aux_space.h"
#include "base/orl_alloc.h"
#include "base/orl_guard.h"
#include "refine/refine_state.h"

namespace {

// P dense up to this many cells; on larger pairs RELAX_ROW_CANDIDATES cells a row.
const long long RELAX_DENSE_CELLS = 1LL << 24;
const int RELAX_ROW_CANDIDATES = 64;
// Frank-Wolfe steps, and Sinkhorn rounds for each step's plan.
const int RELAX_STEPS = 20;
const int SINKHORN_ROUNDS = 30;
// The entropic temperature of the steps' plans, as a share of the largest gradient cell: from
// START_TEMPERATURE at the first step down to END_TEMPERATURE at the last, geometrically, so
// that the first steps spread P over the plausible partners and the last ones pick among them.
const double START_TEMPERATURE = 0.1;
const double END_TEMPERATURE = 0.005;
// The cells of a row that the rounding ranks.
const int ROUNDING_CANDIDATES = 8;
// Passes on a large pair, each with the cells of the map the one before rounded to.
const int CANDIDATE_PASSES = 6;

// P on its cells: row i of P is cells start[i] .. start[i + 1] - 1, cell c in column
// column[c]. Beside P the cells hold its product with the adjacency matrices, the step's
// direction and the direction's product.
struct relax_plan {
  int n1, n2;
  const edge_rows* rows1;
  const edge_rows* rows2;
  const float* similarity;  // N1 x N2 row-major, or null
  double edge_weight;       // of <P, A1 P A2>
  double node_weight;       // of <S, P>
  int* start;               // N1 + 1
  int* column;              // cells
  double* p;
  double* product;  // A1 P A2
  double* step;     // the direction D, after holding the gradient and the plan
  double* step_product;
  double* spread;  // N2 scratch, zero between uses: a row of A1 P
  double* v;       // N2: the plan's column factors
  double* load;    // N2: a plan's column sums
};

void relax_plan_delete(relax_plan* r) {
  if (!r) return;
  orl_free(r->start);
  orl_free(r->column);
  orl_free(r->p);
  orl_free(r->product);
  orl_free(r->step);
  orl_free(r->step_product);
  orl_free(r->spread);
  orl_free(r->v);
  orl_free(r->load);
  orl_free(r);
}

using plan_guard = orl_guard<relax_plan, relax_plan_delete>;

double* double_array(long long count) {
  void* block = orl_malloc_array(static_cast<size_t>(count), sizeof(double));
  if (!block) aux_space_no_memory();
  return static_cast<double*>(block);
}

long long cells_of(const relax_plan* r) { return r->start[r->n1]; }

// The cells when P is dense: every column in every row.
void dense_cells(relax_plan* r) {
  for (int i = 0; i <= r->n1; ++i) r->start[i] = i * r->n2;
  for (int i = 0; i < r->n1; ++i)
    for (int j = 0; j < r->n2; ++j) r->column[i * r->n2 + j] = j;
}

// The cells of row i on a large pair: from[i] and the Network 2 nodes next to most of from's
// images of i's neighbours (the smaller-numbered first among equals). hits: N2 zeros, left so.
int candidate_row(const relax_plan* r, const int* from, int i, int* hits, int* seen, int* row) {
  const edge_rows* r1 = r->rows1;
  const edge_rows* r2 = r->rows2;
  int count = 0;
  for (int e = r1->start[i]; e < r1->start[i + 1]; ++e) {
    const int w = from[r1->column[e]];
    for (int f = r2->start[w]; f < r2->start[w + 1]; ++f) {
      const int l = r2->column[f];
      if (hits[l]++ == 0) seen[count++] = l;
    }
  }
  std::sort(seen, seen + count,
            [hits](int a, int b) { return hits[a] != hits[b] ? hits[a] > hits[b] : a < b; });
  int kept = 0;
  row[kept++] = from[i];
  for (int k = 0; k < count && kept < RELAX_ROW_CANDIDATES; ++k)
    if (seen[k] != from[i]) row[kept++] = seen[k];
  for (int k = 0; k < count; ++k) hits[seen[k]] = 0;
  std::sort(row, row + kept);
  return kept;
}

void candidate_cells(relax_plan* r, const int* from) {
  orl_block_guard hits_block(orl_calloc(static_cast<size_t>(r->n2), sizeof(int)));
  orl_block_guard seen_block(orl_malloc_array(static_cast<size_t>(r->n2), sizeof(int)));
  if (!hits_block.get() || !seen_block.get()) aux_space_no_memory();
  int* hits = static_cast<int*>(hits_block.get());
  int* seen = static_cast<int*>(seen_block.get());
  r->start[0] = 0;
  for (int i = 0; i < r->n1; ++i)
    r->start[i + 1] = r->start[i] + candidate_row(r, from, i, hits, seen, r->column + r->start[i]);
}

// out = A1 x A2 on the cells: row i of A1 x is spread into a dense row, and each cell sums
// it over its column's Network 2 neighbours.
void adjacency_product(const relax_plan* r, const double* x, double* out) {
  const edge_rows* r1 = r->rows1;
  const edge_rows* r2 = r->rows2;
  double* spread = r->spread;
  for (int i = 0; i < r->n1; ++i) {
    for (int e = r1->start[i]; e < r1->start[i + 1]; ++e) {
      const int k = r1->column[e];
      for (int c = r->start[k]; c < r->start[k + 1]; ++c) spread[r->column[c]] += x[c];
    }
    for (int c = r->start[i]; c < r->start[i + 1]; ++c) {
      const int j = r->column[c];
      double sum = 0.0;
      for (int f = r2->start[j]; f < r2->start[j + 1]; ++f) sum += spread[r2->column[f]];
      out[c] = sum;
    }
    for (int e = r1->start[i]; e < r1->start[i + 1]; ++e) {
      const int k = r1->column[e];
      for (int c = r->start[k]; c < r->start[k + 1]; ++c) spread[r->column[c]] = 0.0;
    }
  }
}

double similarity_at(const relax_plan* r, int i, int c) {
  return r->similarity[static_cast<size_t>(i) * r->n2 + r->column[c]];
}

// The objective's gradient at P into step: 2 w_e A1 P A2 + w_s S.
void gradient(const relax_plan* r) {
  const long long cells = cells_of(r);
  for (long long c = 0; c < cells; ++c) r->step[c] = 2.0 * r->edge_weight * r->product[c];
  if (!r->similarity) return;
  for (int i = 0; i < r->n1; ++i)
    for (int c = r->start[i]; c < r->start[i + 1]; ++c)
      r->step[c] += r->node_weight * similarity_at(r, i, c);
}

// The sum of row i's kernel cells k weighted by the column factors v.
double row_sum(const relax_plan* r, const double* k, int i) {
  double sum = 0.0;
  for (int c = r->start[i]; c < r->start[i + 1]; ++c) sum += k[c] * r->v[r->column[c]];
  return sum;
}

// The entropic transport plan of the gain in step at the given temperature, into step: the
// plan maximising <gain, Q> + temperature * entropy(Q) with rows summing to 1 and the padding
// row (N2 - N1, gain 0 everywhere) taking what the columns leave, by Sinkhorn's alternate
// scaling of kernel exp(gain / temperature). The rows of the plan sum to 1 exactly, the
// columns to 1 nearly.
void transport(const relax_plan* r, double temperature) {
  double* k = r->step;
  for (int i = 0; i < r->n1; ++i) {
    double most = k[r->start[i]];
    for (int c = r->start[i]; c < r->start[i + 1]; ++c) most = std::max(most, k[c]);
    for (int c = r->start[i]; c < r->start[i + 1]; ++c)
      k[c] = std::exp((k[c] - most) / temperature);
  }
  const double padding = r->n2 - r->n1;
  std::fill(r->v, r->v + r->n2, 1.0);
  for (int round = 0; round < SINKHORN_ROUNDS; ++round) {
    std::fill(r->load, r->load + r->n2, 0.0);
    for (int i = 0; i < r->n1; ++i) {
      const double sum = row_sum(r, k, i);
      const double u = sum > 0 ? 1.0 / sum : 0.0;
      for (int c = r->start[i]; c < r->start[i + 1]; ++c) r->load[r->column[c]] += k[c] * u;
    }
    double v_sum = 0.0;
    for (int j = 0; j < r->n2; ++j) v_sum += r->v[j];
    const double u_padding = padding > 0 && v_sum > 0 ? padding / v_sum : 0.0;
    for (int j = 0; j < r->n2; ++j) {
      const double load = r->load[j] + u_padding;
      r->v[j] = load > 0 ? 1.0 / load : 0.0;
    }
  }
  for (int i = 0; i < r->n1; ++i) {
    const double sum = row_sum(r, k, i);
    const double u = sum > 0 ? 1.0 / sum : 0.0;
    for (int c = r->start[i]; c < r->start[i + 1]; ++c) k[c] *= u * r->v[r->column[c]];
  }
}

double dot(const double* a, const double* b, long long count) {
  double sum = 0.0;
  for (long long c = 0; c < count; ++c) sum += a[c] * b[c];
  return sum;
}

double similarity_dot(const relax_plan* r, const double* x) {
  if (!r->similarity) return 0.0;
  double sum = 0.0;
  for (int i = 0; i < r->n1; ++i)
    for (int c = r->start[i]; c < r->start[i + 1]; ++c) sum += x[c] * similarity_at(r, i, c);
  return sum;
}

// The best step length in [0, 1] along D: the objective gains b g + a g^2 there.
double step_length(const relax_plan* r) {
  const long long cells = cells_of(r);
  const double a = r->edge_weight * dot(r->step, r->step_product, cells);
  const double b = 2.0 * r->edge_weight * dot(r->step, r->product, cells) +
                   r->node_weight * similarity_dot(r, r->step);
  if (a < 0) return std::min(1.0, std::max(0.0, -b / (2.0 * a)));
  return a + b > 0 ? 1.0 : 0.0;
}

// One Frank-Wolfe step at the given share of the largest gradient cell as temperature.
void frank_wolfe_step(relax_plan* r, double share) {
  const long long cells = cells_of(r);
  gradient(r);
  double largest = 0.0;
  for (long long c = 0; c < cells; ++c) largest = std::max(largest, std::fabs(r->step[c]));
  if (largest == 0) return;
  transport(r, share * largest);
  for (long long c = 0; c < cells; ++c) r->step[c] -= r->p[c];
  adjacency_product(r, r->step, r->step_product);
  const double length = step_length(r);
  for (long long c = 0; c < cells; ++c) {
    r->p[c] += length * r->step[c];
    r->product[c] += length * r->step_product[c];
  }
}

// P from the start through the Frank-Wolfe steps.
void relax(relax_plan* r) {
  const long long cells = cells_of(r);
  // The start: the plan of a gain that is the same everywhere (on a dense P, 1 / N2 in
  // every cell).
  std::fill(r->step, r->step + cells, 0.0);
  transport(r, 1.0);
  memcpy(r->p, r->step, sizeof(double) * static_cast<size_t>(cells));
  adjacency_product(r, r->p, r->product);
  for (int t = 0; t < RELAX_STEPS; ++t) {
    const double share = START_TEMPERATURE * std::pow(END_TEMPERATURE / START_TEMPERATURE,
                                                      static_cast<double>(t) / (RELAX_STEPS - 1));
    frank_wolfe_step(r, share);
  }
}

struct ranked_cell {
  double value;
  int row, column;
};

// P rounded to a map: the largest ROUNDING_CANDIDATES cells of every row, largest first, each
// taken when its row and column are both free; a row left over takes its largest free cell,
// else the smallest free column; the unused columns follow in increasing order.
void round_plan(const relax_plan* r, int* image) {
  const int n1 = r->n1, n2 = r->n2;
  orl_block_guard ranked_block(
      orl_malloc_array(static_cast<size_t>(n1) * ROUNDING_CANDIDATES, sizeof(ranked_cell)));
  orl_block_guard used_block(orl_calloc(static_cast<size_t>(n2), 1));
  if (!ranked_block.get() || !used_block.get()) aux_space_no_memory();
  ranked_cell* ranked = static_cast<ranked_cell*>(ranked_block.get());
  char* used = static_cast<char*>(used_block.get());
  auto larger = [](const ranked_cell& a, const ranked_cell& b) {
    if (a.value != b.value) return a.value > b.value;
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  };
  long long count = 0;
  for (int i = 0; i < n1; ++i) {
    ranked_cell* row = ranked + count;
    int kept = 0;
    for (int c = r->start[i]; c < r->start[i + 1]; ++c) {
      const ranked_cell cell{r->p[c], i, r->column[c]};
      if (kept == ROUNDING_CANDIDATES && !larger(cell, row[kept - 1])) continue;
      if (kept < ROUNDING_CANDIDATES) ++kept;
      int at = kept - 1;
      for (; at > 0 && larger(cell, row[at - 1]); --at) row[at] = row[at - 1];
      row[at] = cell;
    }
    count += kept;
  }
  std::sort(ranked, ranked + count, larger);
  for (int i = 0; i < n1; ++i) image[i] = -1;
  for (long long k = 0; k < count; ++k) {
    const ranked_cell& cell = ranked[k];
    if (image[cell.row] >= 0 || used[cell.column]) continue;
    image[cell.row] = cell.column;
    used[cell.column] = 1;
  }
  int next_free = 0;
  for (int i = 0; i < n1; ++i) {
    if (image[i] >= 0) continue;
    int best = -1;
    for (int c = r->start[i]; c < r->start[i + 1]; ++c)
      if (!used[r->column[c]] && (best < 0 || r->p[c] > r->p[best])) best = c;
    if (best >= 0) {
      image[i] = r->column[best];
    } else {
      while (used[next_free]) ++next_free;
      image[i] = next_free;
    }
    used[image[i]] = 1;
  }
  int at = n1;
  for (int j = 0; j < n2; ++j)
    if (!used[j]) image[at++] = j;
}

// The run's objective at map image.
double objective_of(const refine_graphs* graphs, const int* image) {
  orl_guard<refine_state, refine_state_delete> state(refine_state_create(graphs, image));
  return refine_state_objective(state.get());
}

}  // namespace

void refine_relax_map(const graph* network1, const graph* network2, const carrier* scoring,
                      const int* from, int* image) {
  const int n1 = network1->n_vertices, n2 = network2->n_vertices;
  orl_guard<refine_graphs, refine_graphs_delete> graphs(
      refine_graphs_create(network1, network2, scoring));
  const edge_rows* rows1 = &graphs->rows1;
  const edge_rows* rows2 = &graphs->rows2;
  const bool similar = scoring->has_node_matrix && scoring->node_matrix && scoring->alpha < 1;
  const bool edges = rows1->start[n1] > 0 && rows2->start[n2] > 0;
  if (n1 == 0 || (!edges && !similar)) {
    memcpy(image, from, sizeof(int) * static_cast<size_t>(n2));
    return;
  }
  plan_guard plan(static_cast<relax_plan*>(orl_calloc(1, sizeof(relax_plan))));
  if (!plan.get()) aux_space_no_memory();
  relax_plan* r = plan.get();
  r->n1 = n1;
  r->n2 = n2;
  r->rows1 = rows1;
  r->rows2 = rows2;
  r->similarity = similar ? scoring->node_matrix : nullptr;
  r->edge_weight = similar ? scoring->alpha / std::max(1, rows1->start[n1]) : 1.0;
  r->node_weight = similar ? (1.0 - scoring->alpha) / n1 : 0.0;
  const bool dense = static_cast<long long>(n1) * n2 <= RELAX_DENSE_CELLS;
  const long long most = static_cast<long long>(n1) * (dense ? n2 : RELAX_ROW_CANDIDATES);
  r->start = aux_space_int_array(n1 + 1LL);
  r->column = aux_space_int_array(most);
  r->p = double_array(most);
  r->product = double_array(most);
  r->step = double_array(most);
  r->step_product = double_array(most);
  r->spread = double_array(n2);
  r->v = double_array(n2);
  r->load = double_array(n2);
  std::fill(r->spread, r->spread + n2, 0.0);
  if (dense) {
    dense_cells(r);
    relax(r);
    round_plan(r, image);
  } else {
    // Each pass takes its cells from the map of the one before.
    memcpy(image, from, sizeof(int) * static_cast<size_t>(n2));
    for (int pass = 0; pass < CANDIDATE_PASSES; ++pass) {
      candidate_cells(r, image);
      relax(r);
      round_plan(r, image);
    }
  }
  if (objective_of(graphs.get(), from) > objective_of(graphs.get(), image))
    memcpy(image, from, sizeof(int) * static_cast<size_t>(n2));
}
