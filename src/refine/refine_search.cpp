#include "refine/refine_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "align/compute_aux_space.h"
#include "control/run_stop.h"
#include "run/orl_alloc.h"
#include "run/orl_guard.h"

// What a chain publishes for the watching thread.
struct refine_news {
  std::atomic<double> best{0.0};
  std::atomic<long long> moves{0};
};

namespace {

using run_guard = orl_guard<refine_run, refine_delete>;

// At the start temperature the median worsening move of the start is accepted with at least
// START_ACCEPT and the loss of one conserved edge with at least ONE_EDGE_ACCEPT; at the end
// the smallest worsening move sampled with END_ACCEPT. Measured on yeast-sized generated
// pairs (docs/performance.md): 0.6 for one edge reaches the true map's S3 from a random
// start where 0.05 freezes at a third of it.
const double START_ACCEPT = 0.05;
const double ONE_EDGE_ACCEPT = 0.6;
const double END_ACCEPT = 1e-4;
const int SAMPLED_MOVES = 1000;
// Moves between two looks at the clock, the stop flag and the temperature.
const int MOVES_PER_LOOK = 1024;

double clock_seconds(void) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int n1_of(const refine_run* run) { return run->graphs->network1->n_vertices; }
int n2_of(const refine_run* run) { return run->graphs->network2->n_vertices; }

bool has_moves(const refine_run* run) { return n2_of(run) >= 2 && n1_of(run) >= 1; }

// A uniform move: p a Network 1 node, q any other entry (an unused node when q >= N1).
void draw_move(rng* stream, int n1, int n2, int* p, int* q) {
  *p = rng_next(stream) % n1;
  int other = rng_next(stream) % (n2 - 1);
  *q = other >= *p ? other + 1 : other;
}

double move_objective(const refine_state* s, const refine_delta& d) {
  return refine_objective(s->graphs, s->conserved + d.conserved, s->joined + d.joined,
                          s->node_sum + d.node_sum);
}

void set_temperatures(refine_run* run, unsigned seed) {
  run->start_temperature = 1e-12;
  run->end_temperature = 1e-12;
  if (!has_moves(run)) return;
  refine_state* s = run->chains[0].state;
  rng stream;
  rng_seed(&stream, seed);
  std::vector<double> worse;
  const double now = refine_state_objective(s);
  for (int k = 0; k < SAMPLED_MOVES; ++k) {
    int p, q;
    draw_move(&stream, n1_of(run), n2_of(run), &p, &q);
    double change = move_objective(s, refine_move_delta(s, p, q)) - now;
    if (change < 0) worse.push_back(-change);
  }
  if (worse.empty()) return;
  std::sort(worse.begin(), worse.end());
  run->start_temperature = worse[worse.size() / 2] / -std::log(START_ACCEPT);
  run->end_temperature = std::min(worse[0] / -std::log(END_ACCEPT), run->start_temperature);
  // At a poor start most worsening moves lose a single edge, and a temperature set from
  // them alone freezes the chain at once; so the start is hot enough for one edge too.
  const double one_edge =
      refine_objective(run->graphs, s->conserved + 1, s->joined, s->node_sum) - now;
  if (one_edge > 0)
    run->start_temperature =
        std::max(run->start_temperature, one_edge / -std::log(ONE_EDGE_ACCEPT));
}

double temperature_at(const refine_run* run, double done) {
  if (done < 0) done = 0;
  if (done > 1) done = 1;
  return run->start_temperature * std::pow(run->end_temperature / run->start_temperature, done);
}

// One stretch between two sharing points.
struct stretch {
  long long move_end;  // per chain (moves budget)
  double time_end;     // refinement seconds (time budget)
  double clock_start;  // clock at the start of this session
};

double refinement_seconds(const refine_run* run, const stretch* plan) {
  return run->spent + clock_seconds() - plan->clock_start;
}

double budget_done(const refine_run* run, const refine_chain* c, const stretch* plan) {
  if (run->settings.moves > 0) return static_cast<double>(c->moves) / run->settings.moves;
  return refinement_seconds(run, plan) / run->settings.seconds;
}

void keep_best(refine_chain* c, int n2) {
  if (!c->at_best) return;
  memcpy(c->best_image, c->state->image, sizeof(int) * n2);
  c->at_best = 0;
}

// The chain's annealing until the stretch ends or a stop is requested. The best map is
// copied only when the chain leaves it, so that a run of improvements costs no copies.
void chain_stretch(refine_run* run, int k, const stretch* plan, refine_news* news) {
  refine_chain* c = &run->chains[k];
  refine_state* s = c->state;
  const int n1 = n1_of(run);
  const int n2 = n2_of(run);
  const bool by_moves = run->settings.moves > 0;
  double temperature = temperature_at(run, budget_done(run, c, plan));
  for (;;) {
    if (c->moves % MOVES_PER_LOOK == 0) {
      news->best.store(c->best_objective, std::memory_order_relaxed);
      news->moves.store(c->moves, std::memory_order_relaxed);
      if (run_stop_pending() != RUN_STOP_NONE) break;
      if (!by_moves && refinement_seconds(run, plan) >= plan->time_end) break;
      temperature = temperature_at(run, budget_done(run, c, plan));
    }
    if (by_moves && c->moves >= plan->move_end) break;
    int p, q;
    draw_move(&c->stream, n1, n2, &p, &q);
    refine_delta d = refine_move_delta(s, p, q);
    double next = move_objective(s, d);
    double change = next - c->objective;
    c->moves += 1;
    if (change < 0) {
      double u = rng_next(&c->stream) * (1.0 / 2147483648.0);
      if (u >= std::exp(change / temperature)) continue;
      keep_best(c, n2);
    }
    refine_move_apply(s, p, q, d);
    c->objective = next;
    c->accepted += 1;
    if (next > c->best_objective) {
      c->best_objective = next;
      c->at_best = 1;
    }
  }
  keep_best(c, n2);
}

// The chains' bests shared: every other chain goes on from the best chain's best map.
void share(refine_run* run) {
  const refine_chain* best = refine_best(run);
  const int n2 = n2_of(run);
  for (int k = 0; k < run->chain_count; ++k) {
    refine_chain* c = &run->chains[k];
    if (c == best) continue;
    refine_state_set(c->state, best->best_image);
    memcpy(c->best_image, best->best_image, sizeof(int) * n2);
    c->objective = refine_state_objective(c->state);
    c->best_objective = best->best_objective;
  }
  run->share_points += 1;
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

void report(const refine_run* run, const refine_watch* watch, const refine_news* news,
            const stretch* plan) {
  if (!watch || !watch->progress) return;
  double best = news[0].best.load(std::memory_order_relaxed);
  long long moves = news[0].moves.load(std::memory_order_relaxed);
  for (int k = 1; k < run->chain_count; ++k)
    best = std::max(best, news[k].best.load(std::memory_order_relaxed));
  double done = run->settings.moves > 0
                    ? static_cast<double>(moves) / run->settings.moves
                    : refinement_seconds(run, plan) / run->settings.seconds;
  watch->progress(std::min(done, 1.0), best, watch->user);
}

// Runs every chain over the stretch, on threads (a thread that cannot be started runs its
// chain here afterwards), reporting progress about ten times a second.
void run_stretch(refine_run* run, const stretch* plan, const refine_watch* watch,
                 refine_news* news) {
  std::mutex lock;
  std::condition_variable finished;
  int done = 0;
  auto body = [&](int k) {
    chain_stretch(run, k, plan, &news[k]);
    std::lock_guard<std::mutex> hold(lock);
    done += 1;
    finished.notify_one();
  };
  std::vector<std::thread> threads;
  std::vector<int> unstarted;
  threads.reserve(run->chain_count);
  for (int k = 0; k < run->chain_count; ++k) {
    try {
      threads.emplace_back(body, k);
    } catch (const std::system_error&) {
      unstarted.push_back(k);
    }
  }
  for (int k : unstarted) body(k);
  {
    std::unique_lock<std::mutex> hold(lock);
    while (done < run->chain_count) {
      finished.wait_for(hold, std::chrono::milliseconds(100));
      hold.unlock();
      report(run, watch, news, plan);
      hold.lock();
    }
  }
  for (std::thread& t : threads) t.join();
}

}  // namespace

refine_run* refine_begin(const graph* network1, const graph* network2, const carrier* scoring,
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
    rng_seed(&c->stream, settings->seed + 1u + static_cast<unsigned>(k));
    c->objective = refine_state_objective(c->state);
    c->best_objective = c->objective;
  }
  run->news = static_cast<refine_news*>(orl_calloc(settings->threads, sizeof(refine_news)));
  if (!run->news) aux_space_no_memory();
  for (int k = 0; k < settings->threads; ++k) new (&run->news[k]) refine_news;
  run->start_objective = run->chains[0].objective;
  set_temperatures(run.get(), settings->seed);
  return run.release();
}

void refine_delete(refine_run* run) {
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

const refine_chain* refine_best(const refine_run* run) {
  const refine_chain* best = &run->chains[0];
  for (int k = 1; k < run->chain_count; ++k)
    if (run->chains[k].best_objective > best->best_objective) best = &run->chains[k];
  return best;
}

long long refine_moves_tried(const refine_run* run) {
  long long moves = 0;
  for (int k = 0; k < run->chain_count; ++k) moves += run->chains[k].moves;
  return moves;
}

int refine_go(refine_run* run, const refine_watch* watch, long long max_shares) {
  const double clock_start = clock_seconds();
  int finished = 0;
  for (long long passed = 0; max_shares < 0 || passed < max_shares; ++passed) {
    stretch plan{0, 0.0, clock_start};
    if (budget_spent(run, refinement_seconds(run, &plan))) {
      finished = 1;
      break;
    }
    if (run_stop_pending() != RUN_STOP_NONE) {
      run->stopped = run_stop_pending();
      break;
    }
    plan.move_end = std::min(run->settings.moves, (run->share_points + 1) * run->settings.share_moves);
    plan.time_end =
        std::min(run->settings.seconds, (run->share_points + 1) * REFINE_SHARE_SECONDS);
    run_stretch(run, &plan, watch, run->news);
    share(run);
  }
  if (run->settings.moves == 0) run->spent += clock_seconds() - clock_start;
  return finished;
}

namespace {

void write_map(FILE* out, const char* label, const int* map, int n) {
  fputs(label, out);
  for (int k = 0; k < n; ++k) fprintf(out, " %d", map[k]);
  fputc('\n', out);
}

bool read_label(FILE* in, const char* label) {
  char word[32];
  return fscanf(in, " %31s", word) == 1 && strcmp(word, label) == 0;
}

// A map of n entries that must be a permutation of 0 .. n - 1.
bool read_map(FILE* in, const char* label, int* map, int n) {
  if (!read_label(in, label)) return false;
  std::vector<char> seen(n, 0);
  for (int k = 0; k < n; ++k) {
    if (fscanf(in, "%d", &map[k]) != 1 || map[k] < 0 || map[k] >= n || seen[map[k]]) return false;
    seen[map[k]] = 1;
  }
  return true;
}

// One chain as refine_write wrote it; its counts must be those of its map.
bool read_chain(FILE* in, refine_run* run, refine_chain* c) {
  const int n2 = n2_of(run);
  int conserved, joined;
  double node_sum;
  rng stream;
  if (!read_label(in, "chain") ||
      fscanf(in, "%lld %lld %la %la %d %d %la", &c->moves, &c->accepted, &c->objective,
             &c->best_objective, &conserved, &joined, &node_sum) != 7 ||
      !read_label(in, "stream"))
    return false;
  for (int w = 0; w < RNG_DEGREE; ++w)
    if (fscanf(in, "%d", &stream.state[w]) != 1) return false;
  if (fscanf(in, "%d %d", &stream.front, &stream.rear) != 2 || !rng_valid(&stream)) return false;
  c->stream = stream;
  std::vector<int> image(n2);
  if (!read_map(in, "image", image.data(), n2) || !read_map(in, "best", c->best_image, n2))
    return false;
  refine_state_set(c->state, image.data());
  if (c->state->conserved != conserved || c->state->joined != joined) return false;
  c->state->node_sum = node_sum;
  c->at_best = 0;
  return c->moves >= 0 && c->accepted >= 0 && c->accepted <= c->moves;
}

}  // namespace

int refine_write(const refine_run* run, FILE* out) {
  const refine_settings* s = &run->settings;
  fprintf(out, "refinement 1\nsettings %a %lld %d %u %lld %d\n", s->seconds, s->moves,
          s->threads, s->seed, s->share_moves, n2_of(run));
  fprintf(out, "temperatures %a %a %a\nprogress %lld %a %d\n", run->start_temperature,
          run->end_temperature, run->start_objective, run->share_points, run->spent,
          run->stopped);
  for (int k = 0; k < run->chain_count; ++k) {
    const refine_chain* c = &run->chains[k];
    fprintf(out, "chain %lld %lld %a %a %d %d %a\nstream", c->moves, c->accepted, c->objective,
            c->best_objective, c->state->conserved, c->state->joined, c->state->node_sum);
    for (int w = 0; w < RNG_DEGREE; ++w) fprintf(out, " %d", c->stream.state[w]);
    fprintf(out, " %d %d\n", c->stream.front, c->stream.rear);
    write_map(out, "image", c->state->image, n2_of(run));
    write_map(out, "best", c->best_image, n2_of(run));
  }
  return fflush(out) == 0 && !ferror(out) ? 0 : 1;
}

int refine_read(refine_run* run, FILE* in) {
  refine_settings s;
  int n2;
  if (!read_label(in, "refinement") || !read_label(in, "1") || !read_label(in, "settings") ||
      fscanf(in, "%la %lld %d %u %lld %d", &s.seconds, &s.moves, &s.threads, &s.seed,
             &s.share_moves, &n2) != 6)
    return 1;
  if (s.threads != run->chain_count || n2 != n2_of(run) || s.moves < 0 || !(s.seconds >= 0) ||
      s.share_moves < 1)
    return 1;
  run->settings = s;
  if (!read_label(in, "temperatures") ||
      fscanf(in, "%la %la %la", &run->start_temperature, &run->end_temperature,
             &run->start_objective) != 3 ||
      !read_label(in, "progress") ||
      fscanf(in, "%lld %la %d", &run->share_points, &run->spent, &run->stopped) != 3)
    return 1;
  for (int k = 0; k < run->chain_count; ++k)
    if (!read_chain(in, run, &run->chains[k])) return 1;
  return 0;
}
