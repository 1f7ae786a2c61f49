// SPDX-License-Identifier: MIT
#include "refine/refine_search.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <new>

#include "base/aux_space.h"
#include "base/orl_alloc.h"
#include "base/orl_clock.h"
#include "base/orl_guard.h"
#include "control/run_stop.h"

// What a chain publishes for the progress reports.
struct refine_news {
  std::atomic<double> best{0.0};
  std::atomic<long long> moves{0};
};

namespace {

using run_guard = orl_guard<refine_run, refine_run_delete>;

// The share of guided proposals (propose).
const double GUIDED_SHARE = 0.5;
// The temperature range (set_temperatures): at the start a share START_ACCEPT of the sampled
// worsening moves is accepted, at the end the least worsening one (one lost conserved pair,
// with an edge term) with END_ACCEPT; SAMPLED_MOVES proposals are weighed for it.
const double START_ACCEPT = 0.05;
const double END_ACCEPT = 1e-3;
const int SAMPLED_MOVES = 10000;
// A chain is cut into levels of LEVEL_MOVES proposals, each at one temperature; between two
// levels it looks at the clock, the stop flag and its news.
const long long LEVEL_MOVES = 1024;

int n1_of(const refine_run* run) { return run->graphs->network1->n_vertices; }
int n2_of(const refine_run* run) { return run->graphs->network2->n_vertices; }

bool has_moves(const refine_run* run) { return n2_of(run) >= 2 && n1_of(run) >= 1; }

// The chains' counter-based streams: value k of the stream with key K is a mix of K and k.
uint64_t mix64(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}

const uint64_t GOLDEN = 0x9e3779b97f4a7c15ull;
const uint64_t DECIDING = 0xd1b54a32d192ed03ull;  // the deciding numbers
const uint64_t GUIDING = 0x2545f4914f6cdd1dull;   // the guided proposals' choices
const uint64_t SAMPLING = 0x8cb92ba72f3d8dd7ull;  // the temperature samples

uint64_t value_at(uint64_t key, long long k) {
  return mix64(key + GOLDEN * static_cast<uint64_t>(k));
}

// The key of chain k's stream in a run seeded with seed.
uint64_t chain_key(unsigned seed, int k) { return mix64(mix64(seed) + static_cast<uint64_t>(k)); }

struct proposal {
  int p, q;
};

// A uniform proposal from 64 random bits: p a Network 1 node, q any other entry (an unused
// node when q >= N1).
proposal uniform_move(uint64_t h, int n1, int n2) {
  proposal m;
  m.p = static_cast<int>(((h & 0xffffffffu) * static_cast<uint64_t>(n1)) >> 32);
  const int other = static_cast<int>(((h >> 32) * static_cast<uint64_t>(n2 - 1)) >> 32);
  m.q = other >= m.p ? other + 1 : other;
  return m;
}

// One of count entries from 20 random bits.
int pick(uint64_t bits20, int count) {
  return static_cast<int>((bits20 * static_cast<uint64_t>(count)) >> 20);
}

// Proposal k of a chain at its current state. A guided proposal gives p a Network 2
// neighbour of the image of one of p's neighbours, so that their pair may become conserved:
// in sparse networks a uniform partner is almost never next to it.
proposal propose(const refine_chain* c, const refine_graphs* g, long long k) {
  const int n1 = g->network1->n_vertices;
  proposal m = uniform_move(value_at(c->key, k), n1, g->network2->n_vertices);
  const uint64_t h = value_at(c->key ^ GUIDING, k);
  if (static_cast<double>(h >> 40) * 0x1.0p-24 >= GUIDED_SHARE) return m;
  const int* start1 = g->rows1.start;
  const int d1 = start1[m.p + 1] - start1[m.p];
  if (d1 == 0) return m;
  const int z = c->state->image[g->rows1.column[start1[m.p] + pick(h & 0xfffff, d1)]];
  const int* start2 = g->rows2.start;
  const int d2 = start2[z + 1] - start2[z];
  if (d2 == 0) return m;
  const int q = c->state->position[g->rows2.column[start2[z] + pick(h >> 20 & 0xfffff, d2)]];
  if (q != m.p) m.q = q;
  return m;
}

double move_objective(const refine_state* s, const refine_delta& d) {
  return refine_graphs_objective(s->graphs, s->conserved + d.conserved, s->joined + d.joined,
                                 s->node_sum + d.node_sum);
}

// Whether u < exp(x) for x < 0, with exp taken only where its bounds do not decide:
// 1 + x <= exp(x) <= 1 / (1 - x + x * x / 2).
bool below_exp(double u, double x) {
  if (u < 1.0 + x) return true;
  if (u * (1.0 - x + 0.5 * x * x) >= 1.0) return false;
  return u < std::exp(x);
}

// Whether chain c accepts its proposal k at temperature t: always when it does not worsen
// the objective, else by the Metropolis rule. *next is the objective after the move.
bool accepts(refine_chain* c, long long k, double t, proposal* m, refine_delta* d, double* next) {
  refine_state* s = c->state;
  *m = propose(c, s->graphs, k);
  *d = refine_state_move_delta(s, m->p, m->q);
  *next = move_objective(s, *d);
  if (d->conserved == 0 && d->joined == 0 && d->node_sum == 0.0) return true;
  const double change = *next - c->objective;
  if (change >= 0) return true;
  const double u = static_cast<double>(value_at(c->key ^ DECIDING, k) >> 11) * 0x1.0p-53;
  return below_exp(u, change / t);
}

void keep_best(refine_chain* c, int n2) {
  if (!c->at_best) return;
  memcpy(c->best_image, c->state->image, sizeof(int) * n2);
  c->at_best = 0;
}

// Applies an accepted move, whose objective is next. The best map is copied only when the
// chain leaves it, so that a run of improvements costs no copies.
void take(refine_chain* c, const proposal& m, const refine_delta& d, double next, int n2) {
  if (next < c->objective) keep_best(c, n2);
  refine_state_move_apply(c->state, m.p, m.q, d);
  c->objective = next;
  c->accepted += 1;
  if (next > c->best_objective) {
    c->best_objective = next;
    c->at_best = 1;
  }
}

// The objective's gain from one more conserved pair (the union one smaller) at the chain's
// counts, the unit of its temperature; 0 when the measure has no edge term.
double edge_unit(const refine_chain* c) {
  const refine_state* s = c->state;
  if (s->joined <= 1) return 0.0;
  return refine_graphs_objective(s->graphs, s->conserved + 1, s->joined - 1, s->node_sum) -
         c->objective;
}

// The unit of chain c's temperature: its edge unit, or the objective itself without an edge
// term.
double temperature_unit(const refine_chain* c) {
  const double unit = edge_unit(c);
  return unit > 0 ? unit : 1.0;
}

// The share of the worsening moves worse[0 .. count) (in temperature units) accepted at t.
double accepted_share(const double* worse, int count, double t) {
  double sum = 0.0;
  for (int k = 0; k < count; ++k) sum += std::exp(-worse[k] / t);
  return sum / count;
}

// The temperature at which the share share of the worsening moves worse[0 .. count), from least
// to most, is accepted, by bisection on its logarithm: the share grows with the temperature, and
// lies between exp(-most / t) and exp(-least / t), which brackets the answer.
double temperature_for_share(const double* worse, int count, double least, double most,
                             double share) {
  double low = std::log(least / -std::log(share)), high = std::log(most / -std::log(share));
  for (int k = 0; k < 60; ++k) {
    const double mid = 0.5 * (low + high);
    if (accepted_share(worse, count, std::exp(mid)) < share)
      low = mid;
    else
      high = mid;
  }
  return std::exp(0.5 * (low + high));
}

// The conserved pairs that move m would lose from a map that conserves every Network 1 pair:
// the pairs at p and, for a swap, at q, but the pair p q itself, which a swap keeps.
double loss_from_perfect(const refine_graphs* g, const proposal& m) {
  const edge_rows* r = &g->rows1;
  double loss = r->start[m.p + 1] - r->start[m.p];
  if (m.q >= g->network1->n_vertices) return loss;
  loss += r->start[m.q + 1] - r->start[m.q];
  for (int e = r->start[m.p]; e < r->start[m.p + 1]; ++e)
    if (r->column[e] == m.q) loss -= 2;
  return loss;
}

// The worsening moves among SAMPLED_MOVES of the first chain's own proposals at the start, in
// units of its temperature, and the least and most of them. With an edge term each is what the
// move would lose from a map that conserves every pair: the chain must come to such maps, and the
// moves of a poor start lose little. Without, it is the move's loss at the start itself.
int sample_worse(const refine_run* run, bool edges, double* worse, double* least, double* most) {
  refine_chain sampler = run->chains[0];
  sampler.key ^= SAMPLING;
  refine_state* s = sampler.state;
  int count = 0;
  *least = HUGE_VAL;
  *most = 0.0;
  for (int k = 0; k < SAMPLED_MOVES; ++k) {
    const proposal m = propose(&sampler, s->graphs, k);
    const double loss =
        edges ? loss_from_perfect(s->graphs, m)
              : sampler.objective - move_objective(s, refine_state_move_delta(s, m.p, m.q));
    if (!(loss > 0)) continue;
    worse[count++] = loss;
    *least = std::min(*least, loss);
    *most = std::max(*most, loss);
  }
  return count;
}

// The temperature range, in units of a chain's temperature (START_ACCEPT, END_ACCEPT).
void set_temperatures(refine_run* run) {
  run->start_temperature = 1e-12;
  run->end_temperature = 1e-12;
  if (!has_moves(run)) return;
  orl_block_guard block(orl_malloc_array(SAMPLED_MOVES, sizeof(double)));
  if (!block.get()) aux_space_no_memory();
  double* worse = static_cast<double*>(block.get());
  const bool edges = edge_unit(&run->chains[0]) > 0;
  double least, most;
  const int count = sample_worse(run, edges, worse, &least, &most);
  if (count == 0) return;
  run->start_temperature = temperature_for_share(worse, count, least, most, START_ACCEPT);
  // With an edge term the least worsening move loses one pair.
  const double end_loss = edges ? 1.0 : least;
  run->end_temperature = std::min(end_loss / -std::log(END_ACCEPT), run->start_temperature);
}

// Chain c's temperature when the share done of the budget is spent: a geometric fall over the
// range.
double temperature_at(const refine_run* run, const refine_chain* c, double done) {
  done = std::min(std::max(done, 0.0), 1.0);
  return temperature_unit(c) * run->start_temperature *
         std::pow(run->end_temperature / run->start_temperature, done);
}

// One stretch between two save points.
struct stretch {
  long long move_end;  // per chain (moves budget)
  double time_end;     // refinement seconds (time budget)
  double clock_start;  // clock at the start of this session
};

double refinement_seconds(const refine_run* run, const stretch* plan) {
  return run->spent + orl_clock_seconds() - plan->clock_start;
}

double budget_done(const refine_run* run, long long moves, const stretch* plan) {
  if (run->settings.moves > 0) return static_cast<double>(moves) / run->settings.moves;
  return refinement_seconds(run, plan) / run->settings.seconds;
}

void report(const refine_run* run, const refine_watch* watch, const stretch* plan) {
  if (!watch || !watch->progress) return;
  const refine_news* news = run->news;
  double best = news[0].best.load(std::memory_order_relaxed);
  long long moves = news[0].moves.load(std::memory_order_relaxed);
  for (int k = 1; k < run->chain_count; ++k)
    best = std::max(best, news[k].best.load(std::memory_order_relaxed));
  watch->progress(std::min(budget_done(run, moves, plan), 1.0), best, watch->user);
}

struct stretch_job {
  refine_run* run;
  const stretch* plan;
  const refine_watch* watch;
  double reported;  // the clock at the last report, the calling thread's own
};

// Chain k over the stretch, a level at a time. A level's temperature comes from its number
// (moves budget) or the clock (time budget). The calling thread (worker 0) also reports.
void chain_stretch(void* data, int k, int worker) {
  stretch_job* job = static_cast<stretch_job*>(data);
  refine_run* run = job->run;
  const stretch* plan = job->plan;
  refine_chain* c = &run->chains[k];
  refine_news* news = &run->news[k];
  const bool by_moves = run->settings.moves > 0;
  const int n2 = n2_of(run);
  for (;;) {
    news->best.store(c->best_objective, std::memory_order_relaxed);
    news->moves.store(c->moves, std::memory_order_relaxed);
    if (worker == 0 && orl_clock_seconds() - job->reported >= 0.1) {
      report(run, job->watch, plan);
      job->reported = orl_clock_seconds();
    }
    if (run_stop_pending() != RUN_STOP_NONE) break;
    if (by_moves && c->moves >= plan->move_end) break;
    if (!by_moves && refinement_seconds(run, plan) >= plan->time_end) break;
    const long long level = c->moves / LEVEL_MOVES;
    long long end = (level + 1) * LEVEL_MOVES;
    if (by_moves) end = std::min(end, plan->move_end);
    const double t = temperature_at(run, c, budget_done(run, level * LEVEL_MOVES, plan));
    for (long long j = c->moves; j < end; ++j) {
      proposal m;
      refine_delta d;
      double next;
      if (accepts(c, j, t, &m, &d, &next)) take(c, m, d, next, n2);
    }
    c->moves = end;
  }
  keep_best(c, n2);
}

// Every chain over the stretch, on the pool's workers or one after another here.
void run_stretch(refine_run* run, worker_pool* pool, const stretch* plan,
                 const refine_watch* watch) {
  stretch_job job{run, plan, watch, orl_clock_seconds()};
  if (pool) {
    worker_pool_run(pool, run->chain_count, 1, chain_stretch, &job);
    return;
  }
  for (int k = 0; k < run->chain_count; ++k) chain_stretch(&job, k, 0);
}

bool budget_spent(const refine_run* run, double seconds) {
  if (!has_moves(run)) return true;
  if (run->settings.moves > 0) {
    for (int k = 0; k < run->chain_count; ++k)
      if (run->chains[k].moves < run->settings.moves) return false;
    return true;
  }
  return seconds >= run->settings.seconds;
}

}  // namespace

refine_run* refine_run_create(const graph* network1, const graph* network2, const carrier* scoring,
                              const int* start, const refine_settings* settings) {
  run_guard run(static_cast<refine_run*>(orl_calloc(1, sizeof(refine_run))));
  if (!run.get()) aux_space_no_memory();
  run->settings = *settings;
  run->graphs = refine_graphs_create(network1, network2, scoring);
  run->chains = static_cast<refine_chain*>(orl_calloc(settings->threads, sizeof(refine_chain)));
  if (!run->chains) aux_space_no_memory();
  const int n2 = network2->n_vertices;
  for (int k = 0; k < settings->threads; ++k) {
    refine_chain* c = &run->chains[k];
    run->chain_count = k + 1;
    c->best_image = aux_space_int_array(n2);
    memcpy(c->best_image, start, sizeof(int) * n2);
    c->state = refine_state_create(run->graphs, start);
    c->key = chain_key(settings->seed, k);
    c->objective = refine_state_objective(c->state);
    c->best_objective = c->objective;
  }
  run->news = static_cast<refine_news*>(orl_calloc(settings->threads, sizeof(refine_news)));
  if (!run->news) aux_space_no_memory();
  for (int k = 0; k < settings->threads; ++k) new (&run->news[k]) refine_news;
  run->start_objective = run->chains[0].objective;
  set_temperatures(run.get());
  return run.release();
}

void refine_run_delete(refine_run* run) {
  if (!run) return;
  for (int k = 0; k < run->chain_count; ++k) {
    refine_state_delete(run->chains[k].state);
    orl_free(run->chains[k].best_image);
  }
  orl_free(run->chains);
  orl_free(run->news);  // atomics of plain numbers: nothing to destroy
  refine_graphs_delete(run->graphs);
  orl_free(run);
}

const refine_chain* refine_run_best(const refine_run* run) {
  const refine_chain* best = &run->chains[0];
  for (int k = 1; k < run->chain_count; ++k)
    if (run->chains[k].best_objective > best->best_objective) best = &run->chains[k];
  return best;
}

long long refine_run_moves_tried(const refine_run* run) {
  long long moves = 0;
  for (int k = 0; k < run->chain_count; ++k) moves += run->chains[k].moves;
  return moves;
}

int refine_run_go(refine_run* run, worker_pool* pool, const refine_watch* watch,
                  long long max_saves) {
  const double clock_start = orl_clock_seconds();
  int finished = 0;
  for (long long passed = 0; max_saves < 0 || passed < max_saves; ++passed) {
    stretch plan{0, 0.0, clock_start};
    if (budget_spent(run, refinement_seconds(run, &plan))) {
      finished = 1;
      break;
    }
    if (run_stop_pending() != RUN_STOP_NONE) {
      run->stopped = run_stop_pending();
      break;
    }
    plan.move_end =
        std::min(run->settings.moves, (run->save_points + 1) * run->settings.save_moves);
    plan.time_end = std::min(run->settings.seconds, (run->save_points + 1) * REFINE_SAVE_SECONDS);
    run_stretch(run, pool, &plan, watch);
    run->save_points += 1;
  }
  if (run->settings.moves == 0) run->spent += orl_clock_seconds() - clock_start;
  return finished;
}

namespace {

void write_map(FILE* out, const char* label, const int* map, int n) {
  fputs(label, out);
  for (int k = 0; k < n; ++k) fprintf(out, " %d", map[k]);
  fputc('\n', out);
}

bool read_word(FILE* in, char (&word)[32]) { return fscanf(in, " %31s", word) == 1; }

bool read_label(FILE* in, const char* label) {
  char word[32];
  return read_word(in, word) && strcmp(word, label) == 0;
}

// A map of n entries that must be a permutation of 0 .. n - 1; seen is n zeros, left so.
bool read_map(FILE* in, const char* label, int* map, int n, int* seen) {
  if (!read_label(in, label)) return false;
  int k = 0;
  for (; k < n; ++k) {
    if (fscanf(in, "%d", &map[k]) != 1 || map[k] < 0 || map[k] >= n || seen[map[k]]) break;
    seen[map[k]] = 1;
  }
  for (int j = 0; j < k; ++j) seen[map[j]] = 0;
  return k == n;
}

// One chain as refine_run_write wrote it; its counts must be those of its map. The current map
// is read into best_image first, the best map after it.
bool read_chain(FILE* in, refine_run* run, refine_chain* c) {
  const int n2 = n2_of(run);
  int conserved, joined;
  double node_sum;
  refine_state* s = c->state;
  if (!read_label(in, "chain") ||
      fscanf(in, "%lld %lld %la %la %d %d %la", &c->moves, &c->accepted, &c->objective,
             &c->best_objective, &conserved, &joined, &node_sum) != 7)
    return false;
  if (!read_map(in, "image", c->best_image, n2, s->mark)) return false;
  refine_state_set(s, c->best_image);
  if (!read_map(in, "best", c->best_image, n2, s->mark)) return false;
  if (s->conserved != conserved || s->joined != joined) return false;
  s->node_sum = node_sum;
  c->at_best = 0;
  return c->moves >= 0 && c->accepted >= 0 && c->accepted <= c->moves;
}

}  // namespace

int refine_run_write(const refine_run* run, FILE* out) {
  const refine_settings* s = &run->settings;
  fprintf(out, "refinement 3\nsettings %a %lld %d %u %lld %d\n", s->seconds, s->moves, s->threads,
          s->seed, s->save_moves, n2_of(run));
  fprintf(out, "temperatures %a %a %a\nprogress %lld %a %d\n", run->start_temperature,
          run->end_temperature, run->start_objective, run->save_points, run->spent, run->stopped);
  for (int k = 0; k < run->chain_count; ++k) {
    const refine_chain* c = &run->chains[k];
    fprintf(out, "chain %lld %lld %a %a %d %d %a\n", c->moves, c->accepted, c->objective,
            c->best_objective, c->state->conserved, c->state->joined, c->state->node_sum);
    write_map(out, "image", c->state->image, n2_of(run));
    write_map(out, "best", c->best_image, n2_of(run));
  }
  return fflush(out) == 0 && !ferror(out) ? 0 : 1;
}

int refine_run_read(refine_run* run, FILE* in) {
  refine_settings s;
  int n2;
  char version[32];
  if (!read_label(in, "refinement") || !read_word(in, version)) return 1;
  if (strcmp(version, "1") == 0) return 2;
  // Version 2 held the temperatures of an earlier schedule: its chains go on under this one.
  const bool earlier_schedule = strcmp(version, "2") == 0;
  if ((!earlier_schedule && strcmp(version, "3") != 0) || !read_label(in, "settings") ||
      fscanf(in, "%la %lld %d %u %lld %d", &s.seconds, &s.moves, &s.threads, &s.seed, &s.save_moves,
             &n2) != 6)
    return 1;
  if (s.threads != run->chain_count || n2 != n2_of(run) || s.moves < 0 || !(s.seconds >= 0) ||
      s.save_moves < 1)
    return 1;
  run->settings = s;
  double start, end;
  if (!read_label(in, "temperatures") ||
      fscanf(in, "%la %la %la", &start, &end, &run->start_objective) != 3 ||
      !read_label(in, "progress") ||
      fscanf(in, "%lld %la %d", &run->save_points, &run->spent, &run->stopped) != 3)
    return 1;
  if (!earlier_schedule) {
    run->start_temperature = start;
    run->end_temperature = end;
  }
  for (int k = 0; k < run->chain_count; ++k) {
    refine_chain* c = &run->chains[k];
    if (!read_chain(in, run, c)) return 1;
    c->key = chain_key(s.seed, k);
  }
  return 0;
}
