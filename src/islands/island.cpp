// SPDX-License-Identifier: MIT
#include "islands/island.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "align/alignment_compute.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "ga/population_sort.h"

namespace {

[[noreturn]] void island_no_memory(void) {
  orl_error_memory("island");
  orl_quit(1);
}

// A count of 0 still asks for one int, so a null result can only mean that memory ran out.
int* island_buffer(long long count) {
  int* buffer =
      static_cast<int*>(orl_calloc(static_cast<size_t>(count > 0 ? count : 1), sizeof(int)));
  if (!buffer) island_no_memory();
  return buffer;
}

}  // namespace

// One twentieth of the population, rounded down but at least 1: 100 members give 5, 39 give 1.
int island_default_migrants(int population_size) {
  return population_size / 20 > 1 ? population_size / 20 : 1;
}

island* island_create(run_search* search, island_link* link, island_plan plan) {
  // The guard owns the half-built island until release() hands it to the caller.
  orl_guard<island, island_delete> is(static_cast<island*>(orl_calloc(1, sizeof(island))));
  if (!is.get()) island_no_memory();
  is->search = search;
  is->link = link;
  is->plan = plan;
  is->degree = search->network2->n_vertices;
  // Multiplied in 64 bits, since island_migrate later passes the same product as an int: 50000
  // migrants of 50000 nodes make 2.5e9, above INT_MAX, and are refused here.
  const long long count = static_cast<long long>(plan.migrants) * is->degree;
  if (count > INT_MAX) island_no_memory();
  is->outgoing = island_buffer(count);
  is->incoming = island_buffer(count);
  // Only rank 0 receives other ranks' alignments, so elsewhere shown is left unset and
  // island_shown does not touch it.
  if (link->rank == 0) is->shown = alignment_calloc(search->network1, search->network2);
  return is.release();
}

void island_delete(island* is) {
  if (!is) return;
  orl_free(is->outgoing);
  orl_free(is->incoming);
  alignment_delete(is->shown);
  orl_free(is);
}

namespace {

// One value the ranks of a job must share, and how the message shows it.
enum island_value_kind {
  ISLAND_VALUE_INT,
  ISLAND_VALUE_FLOAT,
  ISLAND_VALUE_MEASURE,
  ISLAND_VALUE_ON
};

struct island_value {
  const char* what;
  int value;  // a float's bits for ISLAND_VALUE_FLOAT
  int kind;
};

void island_value_text(const island_value& v, int value, char* text, size_t size) {
  float weight;
  switch (v.kind) {
    case ISLAND_VALUE_FLOAT:
      memcpy(&weight, &value, sizeof weight);
      snprintf(text, size, "%g", static_cast<double>(weight));
      break;
    case ISLAND_VALUE_MEASURE:
      snprintf(text, size, "%s", carrier_measure_tag(value));
      break;
    case ISLAND_VALUE_ON:
      snprintf(text, size, "%s", value ? "on" : "off");
      break;
    default:
      snprintf(text, size, "%d", value);
  }
}

// Whether some rank has another value than rank 0's; rank 0 then says which.
bool island_value_differs(island_link* link, const island_value& v) {
  // The other ranks offer INT_MIN, so the maximum is rank 0's value and every rank learns it.
  const int root = link->all_max(link, link->rank == 0 ? v.value : INT_MIN);
  // A differing rank offers size - rank, so the maximum names the lowest such rank: of 4 ranks
  // with 2 and 3 differing, the offers are 2 and 1, and from = 4 - 2 = 2. Zero means that all
  // agree.
  const int lowest = link->all_max(link, v.value != root ? link->size - link->rank : 0);
  if (lowest == 0) return false;
  const int from = link->size - lowest;
  int theirs = v.value;
  link->to_root(link, from, &theirs, sizeof theirs);
  if (link->rank == 0) {
    char their_text[64], root_text[64];
    island_value_text(v, theirs, their_text, sizeof their_text);
    island_value_text(v, root, root_text, sizeof root_text);
    fprintf(stderr, "The ranks disagree on %s: rank %d has %s, rank 0 has %s\n", v.what, from,
            their_text, root_text);
  }
  return true;
}

}  // namespace

int island_agree(const island* is) {
  const run_search* r = is->search;
  const run_settings* s = &r->settings;
  int alpha = 0;
  // The weight travels as its bit pattern, so the ranks must agree on it exactly, not just as
  // printed.
  memcpy(&alpha, &s->edge_node_weight, sizeof alpha);
  const island_value values[] = {
      {"the nodes of Network 1", r->network1->n_vertices, ISLAND_VALUE_INT},
      {"the edges of Network 1", r->network1->n_edges, ISLAND_VALUE_INT},
      {"the nodes of Network 2", r->network2->n_vertices, ISLAND_VALUE_INT},
      {"the edges of Network 2", r->network2->n_edges, ISLAND_VALUE_INT},
      {"--population-size", s->population_size, ISLAND_VALUE_INT},
      {"the elite count", s->elite_count, ISLAND_VALUE_INT},
      {"--generations", s->number_of_generations, ISLAND_VALUE_INT},
      {"--output-frequency", s->output_frequency, ISLAND_VALUE_INT},
      {"--measure", s->edge_optimizing_measure, ISLAND_VALUE_MEASURE},
      {"--alpha", alpha, ISLAND_VALUE_FLOAT},
      {"the refinement", s->refine_seconds > 0 || s->refine_moves > 0, ISLAND_VALUE_ON},
      {"--migration-interval", is->plan.migration_interval, ISLAND_VALUE_INT},
      {"--migrants", is->plan.migrants, ISLAND_VALUE_INT},
  };
  // Each check exchanges messages, so all ranks must go through the values in the same order; they
  // also stop at the same one, because island_value_differs answers alike on every rank.
  for (const island_value& v : values)
    if (island_value_differs(is->link, v)) return 1;
  return 0;
}

// NaN compares false with everything; as minus infinity it loses to every finite score.
float island_score_rank(float score) { return std::isnan(score) ? -INFINITY : score; }

// Every rank must call this together. Rank 0 gets the best alignment of all islands, the others
// null; the result stays owned by the population or the island.
const alignment* island_shown(const run_search* r, void* user) {
  island* is = static_cast<island*>(user);
  island_link* link = is->link;
  alignment* own = r->members->members[0];
  const int from = link->best_rank(link, island_score_rank(own->score));
  if (from == 0) return link->rank == 0 ? own : nullptr;
  // Rank 0 receives into shown, so its own best member is not overwritten.
  void* data = link->rank == 0 ? is->shown->perm->elements : own->perm->elements;
  link->to_root(link, from, data, is->degree * static_cast<int>(sizeof(int)));
  if (link->rank != 0) return nullptr;
  // Only the permutation was sent, so rank 0 works out the rest of the alignment itself.
  alignment_compute(is->shown, r->scoring, r->members->compute_spaces[0]);
  return is->shown;
}

// Needs a ranked population of at least count members. Replacement runs from the last rank
// upwards: with 100 members and 3 migrants, members 99, 98 and 97 go.
void island_take_migrants(population* p, const carrier* scoring, const int* incoming, int count) {
  const size_t degree = static_cast<size_t>(p->members[0]->perm->degree);
  for (int i = 0; i < count; i++) {
    alignment* replaced = p->members[p->size - 1 - i];
    memcpy(replaced->perm->elements, incoming + i * degree, degree * sizeof(int));
    // The old score belonged to the permutation just overwritten.
    replaced->scored = 0;
  }
  population_sort(p, scoring);
}

// Sends copies of the first m members, which stay in place here too. They are copied out before
// any arrival is written, and the ranks must all call this at the same generation.
void island_migrate(island* is) {
  const int m = is->plan.migrants;
  if (is->link->size < 2 || m == 0) return;
  population* p = is->search->members;
  const size_t bytes = static_cast<size_t>(is->degree) * sizeof(int);
  for (int i = 0; i < m; i++)
    memcpy(is->outgoing + static_cast<size_t>(i) * is->degree, p->members[i]->perm->elements,
           bytes);
  is->link->ring_shift(is->link, is->outgoing, is->incoming, m * is->degree);
  island_take_migrants(p, is->search->scoring, is->incoming, m);
}

namespace {

// The highest of the islands' scores (NaN lowest) in rank 0's score.
void island_best_to_root(island_link* link, float* score) {
  link->to_root(link, link->best_rank(link, island_score_rank(*score)), score, sizeof *score);
}

}  // namespace

void island_refine(island* is) {
  run_search* r = is->search;
  if (r->settings.refine_seconds <= 0 && r->settings.refine_moves <= 0) return;
  run_search_refine(r);
  island_link* link = is->link;
  // The two maxima are taken separately, so they may come from different islands.
  island_best_to_root(link, &r->refined_from);
  island_best_to_root(link, &r->refined_to);
  long long moves = r->refine_moves;
  // Every rank takes part in each transfer, while only rank 0 adds up the counts.
  for (int from = 1; from < link->size; from++) {
    long long theirs = r->refine_moves;
    link->to_root(link, from, &theirs, sizeof theirs);
    if (link->rank == 0) moves += theirs;
  }
  if (link->rank == 0) r->refine_moves = moves;
}

// The largest reason on any rank is returned to all, so the islands stop together.
int island_stop_reason(const island* is) {
  return is->link->all_max(is->link, run_search_stop_reason(is->search));
}

// With an interval of 10 and 100 generations, migration follows generations 10, 20, ... 90, but
// neither 0 nor the last, after which no breeding would use the arrivals.
int island_migrates_after(const island* is, int g) {
  return is->link->size > 1 && is->plan.migrants > 0 && g > 0 &&
         g % is->plan.migration_interval == 0 && g < is->search->settings.number_of_generations;
}
