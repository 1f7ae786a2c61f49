// SPDX-License-Identifier: MIT
#include "cli/batch_options.h"

#include <getopt.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "base/orl_number.h"
#include "run/field_value.h"
#include "run/launch.h"
#include "run/launch_extras.h"

namespace {

// Results of applying one option value.
enum { APPLY_OK = 0, APPLY_BAD_VALUE = 1, APPLY_NO_MEMORY = 2 };

int read_int(const char* text, int* value) {
  bool found = false;
  const int v = field_value_int(text, &found);
  if (!found) return APPLY_BAD_VALUE;
  *value = v;
  return APPLY_OK;
}

int read_float(const char* text, float* value) {
  bool found = false;
  const float v = field_value_float(text, &found);
  if (!found) return APPLY_BAD_VALUE;
  *value = v;
  return APPLY_OK;
}

int store(char** field, const char* text) {
  return orlanparams_store_text(field, text) == 0 ? APPLY_OK : APPLY_NO_MEMORY;
}

int apply_network1(orlanparams* p, batch_options*, const char* v) {
  return store(&p->source_graph_file, v);
}
int apply_network2(orlanparams* p, batch_options*, const char* v) {
  return store(&p->target_graph_file, v);
}
int apply_output_dir(orlanparams* p, batch_options*, const char* v) {
  return store(&p->output_dir, v);
}
int apply_output_name(orlanparams* p, batch_options*, const char* v) {
  return store(&p->output_name, v);
}
int apply_initial_population(orlanparams* p, batch_options*, const char* v) {
  return store(&p->initial_population_file, v);
}

int apply_node_similarity(orlanparams* p, batch_options*, const char* v) {
  p->node_optimizing_measure = 1;
  return store(&p->node_matrix_comparison_file, v);
}

int apply_similarity_pairs(orlanparams* p, batch_options*, const char* v) {
  return store(&p->similarity_pairs_file, v);
}

int apply_similarity_raw(orlanparams* p, batch_options*, const char*) {
  p->similarity_raw = 1;
  return APPLY_OK;
}

int apply_evaluate(orlanparams*, batch_options* o, const char* v) {
  o->evaluate = v;
  return APPLY_OK;
}

int apply_measure(orlanparams* p, batch_options*, const char* v) {
  if (strcmp(v, "EC") == 0)
    p->edge_optimizing_measure = ORL_MEASURE_EC;
  else if (strcmp(v, "ICS") == 0)
    p->edge_optimizing_measure = ORL_MEASURE_ICS;
  else if (strcmp(v, "S3") == 0)
    p->edge_optimizing_measure = ORL_MEASURE_S3;
  else
    return APPLY_BAD_VALUE;
  return APPLY_OK;
}

int apply_alpha(orlanparams* p, batch_options*, const char* v) {
  return read_float(v, &p->edge_node_weight);
}
int apply_elite_fraction(orlanparams* p, batch_options*, const char* v) {
  return read_float(v, &p->fraction_elite);
}
int apply_population_size(orlanparams* p, batch_options*, const char* v) {
  return read_int(v, &p->population_size);
}
int apply_generations(orlanparams* p, batch_options*, const char* v) {
  return read_int(v, &p->number_of_generations);
}
int apply_threads(orlanparams* p, batch_options* o, const char* v) {
  o->threads_given = 1;
  return read_int(v, &p->number_of_threads);
}
int apply_output_frequency(orlanparams* p, batch_options*, const char* v) {
  return read_int(v, &p->output_frequency);
}

// A seed is a whole number from 0 to 4294967295; anything else would be silently changed.
int apply_seed(orlanparams*, batch_options* o, const char* v) {
  long long s = 0;
  if (orl_number_integer(v, 0, UINT_MAX, &s) != ORL_NUMBER_OK) return APPLY_BAD_VALUE;
  o->has_seed = 1;
  o->seed = static_cast<unsigned>(s);
  return APPLY_OK;
}

// Numbers of seconds, refinement budgets and counts are read as the window reads its
// "Extensions" fields (launch_extras).
int read_seconds(const char* v, double* seconds) {
  return launch_read_seconds(v, seconds) == 0 ? APPLY_OK : APPLY_BAD_VALUE;
}

int apply_time_limit(orlanparams*, batch_options* o, const char* v) {
  return read_seconds(v, &o->extras.time_limit);
}

// Seconds, or a share of the time limit: a percentage above 0 and at most 100 ("90%").
int apply_refine(orlanparams*, batch_options* o, const char* v) {
  if (launch_read_refine(v, &o->extras.refine_seconds, &o->extras.refine_share) != 0)
    return APPLY_BAD_VALUE;
  o->refine_moves = 0;
  return APPLY_OK;
}

// A number of moves: a positive whole number with nothing after it.
int apply_refine_moves(orlanparams*, batch_options* o, const char* v) {
  long long m = 0;
  if (orl_number_integer(v, 1, LLONG_MAX, &m) != ORL_NUMBER_OK) return APPLY_BAD_VALUE;
  o->extras.refine_seconds = 0.0;
  o->extras.refine_share = 0.0;
  o->refine_moves = m;
  return APPLY_OK;
}

// A count: a whole number from 1 on.
int read_count(const char* v, int* count) {
  return launch_read_count(v, count) == 0 ? APPLY_OK : APPLY_BAD_VALUE;
}

// Generations between checkpoints.
int apply_checkpoint_every(orlanparams*, batch_options* o, const char* v) {
  return read_count(v, &o->extras.checkpoint_every);
}

int apply_checkpoint(orlanparams*, batch_options* o, const char* v) {
  if (v[0] == '\0') return APPLY_BAD_VALUE;
  o->checkpoint = v;
  return APPLY_OK;
}

int apply_resume(orlanparams*, batch_options* o, const char* v) {
  if (v[0] == '\0') return APPLY_BAD_VALUE;
  o->resume = v;
  return APPLY_OK;
}

int apply_draw(orlanparams*, batch_options* o, const char*) {
  if (o->draw_components == 0) o->draw_components = 1;
  return APPLY_OK;
}

int apply_draw_components(orlanparams*, batch_options* o, const char* v) {
  return read_count(v, &o->draw_components);
}

int apply_quiet(orlanparams*, batch_options* o, const char*) {
  o->quiet = 1;
  return APPLY_OK;
}

// Options that end the parse with an action of their own take no apply function.
struct batch_option {
  const char* name;
  int has_value;
  int (*apply)(orlanparams*, batch_options*, const char*);
  int action;  // BATCH_RUN, or the action that the option asks for at once
};

const batch_option batch_option_table[] = {
    {"network1", 1, apply_network1, BATCH_RUN},
    {"network2", 1, apply_network2, BATCH_RUN},
    {"output-dir", 1, apply_output_dir, BATCH_RUN},
    {"output-name", 1, apply_output_name, BATCH_RUN},
    {"measure", 1, apply_measure, BATCH_RUN},
    {"node-similarity", 1, apply_node_similarity, BATCH_RUN},
    {"similarity-pairs", 1, apply_similarity_pairs, BATCH_RUN},
    {"similarity-raw", 0, apply_similarity_raw, BATCH_RUN},
    {"evaluate", 1, apply_evaluate, BATCH_RUN},
    {"alpha", 1, apply_alpha, BATCH_RUN},
    {"initial-population", 1, apply_initial_population, BATCH_RUN},
    {"population-size", 1, apply_population_size, BATCH_RUN},
    {"generations", 1, apply_generations, BATCH_RUN},
    {"elite-fraction", 1, apply_elite_fraction, BATCH_RUN},
    {"threads", 1, apply_threads, BATCH_RUN},
    {"output-frequency", 1, apply_output_frequency, BATCH_RUN},
    {"seed", 1, apply_seed, BATCH_RUN},
    {"time-limit", 1, apply_time_limit, BATCH_RUN},
    {"refine", 1, apply_refine, BATCH_RUN},
    {"refine-moves", 1, apply_refine_moves, BATCH_RUN},
    {"checkpoint-every", 1, apply_checkpoint_every, BATCH_RUN},
    {"checkpoint", 1, apply_checkpoint, BATCH_RUN},
    {"resume", 1, apply_resume, BATCH_RUN},
    {"draw", 0, apply_draw, BATCH_RUN},
    {"draw-components", 1, apply_draw_components, BATCH_RUN},
    {"quiet", 0, apply_quiet, BATCH_RUN},
    {"help", 0, nullptr, BATCH_HELP},
    {"version", 0, nullptr, BATCH_VERSION},
};

enum { BATCH_OPTION_COUNT = sizeof batch_option_table / sizeof batch_option_table[0] };

// The options a resumed run may be given again; it takes every other one from its checkpoint.
const char* const resume_options[] = {"resume",           "threads",    "time-limit",
                                      "checkpoint-every", "checkpoint", "quiet"};

bool resumable(const char* name) {
  for (const char* allowed : resume_options)
    if (strcmp(allowed, name) == 0) return true;
  return false;
}

// getopt_long's view of the table and the extra options: option k returns
// k + BATCH_OPTION_BASE, extra option j returns BATCH_OPTION_COUNT + j + BATCH_OPTION_BASE.
enum { BATCH_OPTION_BASE = 256 };

// The options one parse knows: the table, then the tool's extra ones.
struct option_set {
  const batch_extra_option* extra;
  int extra_count;
  void* user;
};

void long_options_fill(option* out, const option_set& set) {
  for (int k = 0; k < BATCH_OPTION_COUNT; k++) {
    const batch_option& o = batch_option_table[k];
    out[k] = option{o.name, o.has_value ? required_argument : no_argument, nullptr,
                    BATCH_OPTION_BASE + k};
  }
  for (int j = 0; j < set.extra_count; j++)
    out[BATCH_OPTION_COUNT + j] = option{set.extra[j].name, required_argument, nullptr,
                                         BATCH_OPTION_BASE + BATCH_OPTION_COUNT + j};
  out[BATCH_OPTION_COUNT + set.extra_count] = option{nullptr, 0, nullptr, 0};
}

// The name of the option with getopt_long's code.
const char* option_name(int code, const option_set& set) {
  const int k = code - BATCH_OPTION_BASE;
  return k < BATCH_OPTION_COUNT ? batch_option_table[k].name
                                : set.extra[k - BATCH_OPTION_COUNT].name;
}

int usage_error(char* problem, size_t size, const char* what, const char* arg) {
  snprintf(problem, size, "%s%s", what, arg);
  return BATCH_USAGE_ERROR;
}

int bad_value(const char* name, const char* value, char* problem, size_t size) {
  snprintf(problem, size, "bad value for --%s: %s", name, value);
  return BATCH_USAGE_ERROR;
}

// Applies the option getopt_long returned (code) with its value.
int apply_one(int code, const char* value, orlanparams* p, batch_options* o, const option_set& set,
              char* problem, size_t size) {
  const int k = code - BATCH_OPTION_BASE;
  if (k >= BATCH_OPTION_COUNT) {
    const batch_extra_option& extra = set.extra[k - BATCH_OPTION_COUNT];
    if (extra.apply(set.user, value) != 0) return bad_value(extra.name, value, problem, size);
    return BATCH_RUN;
  }
  const batch_option& option = batch_option_table[k];
  if (!option.apply) return option.action;
  if (!resumable(option.name) && !o->fixed_by_resume) o->fixed_by_resume = option.name;
  const int applied = option.apply(p, o, value);
  if (applied == APPLY_NO_MEMORY) return BATCH_NO_MEMORY;
  if (applied == APPLY_BAD_VALUE) return bad_value(option.name, value, problem, size);
  return BATCH_RUN;
}

// The usage problem of what getopt_long refused in arg: a missing value (optopt names the
// option), a word that is not an option, or an option it does not know.
int refusal(int code, const char* arg, const option_set& set, char* problem, size_t size) {
  if (code == ':' && optopt >= BATCH_OPTION_BASE)
    return usage_error(problem, size, "option needs a value: --", option_name(optopt, set));
  if (strncmp(arg, "--", 2) != 0) return usage_error(problem, size, "unexpected argument: ", arg);
  return usage_error(problem, size, "unknown option: ", arg);
}

}  // namespace

void batch_options_settings(const orlanparams* p, const batch_options* options, run_settings* s) {
  launch_settings(p, s);
  launch_extras_apply(&options->extras, s);
  s->refine_moves = options->refine_moves;
  s->checkpoint_path = options->checkpoint;
}

int batch_options_parse(int argc, char** argv, orlanparams* p, batch_options* options,
                        char* problem, size_t problem_size) {
  return batch_options_parse_extra(argc, argv, p, options, nullptr, 0, nullptr, problem,
                                   problem_size);
}

int batch_options_parse_extra(int argc, char** argv, orlanparams* p, batch_options* options,
                              const batch_extra_option* extra, int extra_count, void* user,
                              char* problem, size_t problem_size) {
  const option_set set{extra, extra_count < BATCH_EXTRA_MAX ? extra_count : BATCH_EXTRA_MAX, user};
  option long_options[BATCH_OPTION_COUNT + BATCH_EXTRA_MAX + 1];
  long_options_fill(long_options, set);
  opterr = 0;
  optind = 0;  // a fresh scan, also when the parser is used more than once
  // "-": words that are not options come back in order (as code 1) instead of being moved to
  // the end; ":": a missing value comes back as ':'.
  for (;;) {
    const int at = optind == 0 ? 1 : optind;
    const int code = getopt_long(argc, argv, "-:", long_options, nullptr);
    if (code == -1) break;
    if (code == 1) return usage_error(problem, problem_size, "unexpected argument: ", optarg);
    if (code < BATCH_OPTION_BASE) return refusal(code, argv[at], set, problem, problem_size);
    const int action = apply_one(code, optarg, p, options, set, problem, problem_size);
    if (action != BATCH_RUN) return action;
  }
  // Words after a "--" that ends the options.
  if (optind < argc)
    return usage_error(problem, problem_size, "unexpected argument: ", argv[optind]);
  // One source of node similarity: a sparse file would silently replace the matrix.
  if (p->similarity_pairs_file && p->node_optimizing_measure)
    return usage_error(problem, problem_size, "--similarity-pairs cannot be combined with ",
                       "--node-similarity");
  if (options->resume && options->fixed_by_resume)
    return usage_error(problem, problem_size, "option not allowed with --resume: --",
                       options->fixed_by_resume);
  if (options->draw_components > 0 && options->evaluate && p->output_dir[0] == '\0')
    return usage_error(problem, problem_size, "--draw with --evaluate needs --output-dir", "");
  if (launch_extras_finish(&options->extras) != 0)
    return usage_error(problem, problem_size, "--refine with a share needs --time-limit", "");
  return BATCH_RUN;
}

const char* batch_help_text(void) {
  return BATCH_USAGE_LINE
      "Aligns Network 1 (the smaller) to Network 2 with the ORLAN++ genetic search, as the\n"
      "window does. The log goes to standard output; errors, warnings and the progress bar\n"
      "to standard error.\n"
      "\n" BATCH_HELP_RUN_OPTIONS
      "  --refine SECONDS           after the search, improve the best alignment by\n"
      "                             simulated annealing on every thread for SECONDS\n"
      "                             (within --time-limit when both are given); P% gives\n"
      "                             P per cent of --time-limit (90% is recommended)\n"
      "  --refine-moves M           the same with a budget of M moves per thread instead,\n"
      "                             repeatable with --seed at a fixed thread count\n"
      "  --checkpoint-every K       save the whole search state every K generations (and\n"
      "                             at generation 0, and the refinement's at each of its\n"
      "                             save points) to DIR/NAME_checkpoint.orl\n"
      "  --checkpoint PATH          save checkpoints to PATH instead; also saves one when\n"
      "                             the search stops early\n"
      "  --resume FILE              go on with the run saved in the checkpoint FILE; only\n"
      "                             --threads, --time-limit, --checkpoint-every,\n"
      "                             --checkpoint and --quiet may be given with it\n"
      "  --draw                     also draw the largest connected component of the\n"
      "                             conserved subgraph as DIR/NAME_conserved.svg and\n"
      "                             DIR/NAME_conserved.png, and the best score of each\n"
      "                             generation (and of the refinement against time) as\n"
      "                             DIR/NAME_progress.svg; with --evaluate the conserved\n"
      "                             pictures only\n"
      "  --draw-components K        --draw with the K largest components side by side\n"
      "  --quiet                    no progress bar\n"
      "  --evaluate PATH            score this alignment file (\"name1 name2\" lines, from\n"
      "                             any aligner) with --network1, --network2, --measure,\n"
      "                             --alpha and the similarity options instead of running\n"
      "                             a search; prints its statistics, and with --output-dir\n"
      "                             also writes NAME_final_stats.txt and\n"
      "                             NAME_final_visualize.sif\n"
      "  --help                     this text\n"
      "  --version                  the version, and the commit when built from a git\n"
      "                             checkout (\"-dirty\": with files changed)\n"
      "\n"
      "Options also take the form --name=VALUE, and may be shortened while unambiguous.\n"
      "The first SIGINT or SIGTERM stops the search at the end of its generation and\n"
      "writes the final files (and a checkpoint, with checkpoints on); a second ends the\n"
      "program at once, without them, but during the refinement that follows a stopped\n"
      "search, which it ends with the final files written.\n"
      "Exit status: 0 when the run (or the scoring) ended normally (also when stopped by\n"
      "its time limit), 1 when it was refused or abandoned or ended by a second signal,\n"
      "2 for bad usage, 130 or 143 when stopped by SIGINT or SIGTERM.\n";
}
