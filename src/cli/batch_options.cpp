// SPDX-License-Identifier: MIT
#include "cli/batch_options.h"

#include <getopt.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "base/orl_number.h"
#include "control/param_table.h"
#include "run/field_value.h"
#include "run/launch.h"
#include "run/launch_extras.h"

namespace {

// Results of applying one option value.
enum { APPLY_OK = 0, APPLY_BAD_VALUE = 1, APPLY_NO_MEMORY = 2 };

// The found flag alone separates a number from a text without one. On a refusal *value is not
// written, so the record keeps its earlier number.
int read_int(const char* text, int* value) {
  bool found = false;
  const int v = field_value_int(text, &found);
  if (!found) return APPLY_BAD_VALUE;
  *value = v;
  return APPLY_OK;
}

// Follows the same rule as read_int: *value changes only when a number was found.
int read_float(const char* text, float* value) {
  bool found = false;
  const float v = field_value_float(text, &found);
  if (!found) return APPLY_BAD_VALUE;
  *value = v;
  return APPLY_OK;
}

// Turns a nonzero result of orlanparams_store_text into APPLY_NO_MEMORY. apply_one passes that on
// as BATCH_NO_MEMORY, for which no problem text is written.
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
  // Marks the matrix as a source of similarity. The check after the parse reads this flag, so
  // storing the path alone would let --similarity-pairs through beside it.
  p->node_optimizing_measure = 1;
  return store(&p->node_matrix_comparison_file, v);
}

// Sets no flag: the check after the parse recognises this source by the stored file not being
// null.
int apply_similarity_pairs(orlanparams* p, batch_options*, const char* v) {
  return store(&p->similarity_pairs_file, v);
}

// The option has no value, so the last parameter stays unnamed and must not be read.
int apply_similarity_raw(orlanparams* p, batch_options*, const char*) {
  p->similarity_raw = 1;
  return APPLY_OK;
}

int apply_evaluate(orlanparams*, batch_options* o, const char* v) {
  // Borrows argv's text. A non-null pointer is also what makes main score a file instead of
  // starting a search.
  o->evaluate = v;
  return APPLY_OK;
}

int apply_measure(orlanparams* p, batch_options*, const char* v) {
  const int measure = param_choice(param_named("measure"), v);
  if (measure < 0) return APPLY_BAD_VALUE;
  p->edge_optimizing_measure = measure;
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
int apply_threads(orlanparams* p, batch_options*, const char* v) {
  return read_int(v, &p->number_of_threads);
}
int apply_output_frequency(orlanparams* p, batch_options*, const char* v) {
  return read_int(v, &p->output_frequency);
}

// A seed is a whole number from 0 to 4294967295; anything else would be silently changed.
int apply_seed(orlanparams*, batch_options* o, const char* v) {
  long long s = 0;
  // The upper bound is UINT_MAX, so an accepted s fits the cast below without loss.
  if (orl_number_integer(v, 0, UINT_MAX, &s) != ORL_NUMBER_OK) return APPLY_BAD_VALUE;
  // Needed beside the number because 0 is a valid seed.
  o->has_seed = 1;
  o->seed = static_cast<unsigned>(s);
  return APPLY_OK;
}

// Numbers of seconds, refinement budgets and counts are read as the window reads its
// "Extensions" fields (launch_extras).
int read_seconds(const char* v, double* seconds) {
  // The launch_read functions report success as 0; a nonzero result becomes a bad value, which
  // apply_one reports with the option's name.
  return launch_read_seconds(v, seconds) == 0 ? APPLY_OK : APPLY_BAD_VALUE;
}

int apply_time_limit(orlanparams*, batch_options* o, const char* v) {
  return read_seconds(v, &o->extras.time_limit);
}

// Seconds, or a share of the time limit: a percentage above 0 and at most 100 ("90%").
int apply_refine(orlanparams*, batch_options* o, const char* v) {
  return launch_read_refine(v, &o->extras) == 0 ? APPLY_OK : APPLY_BAD_VALUE;
}

// A number of moves: a positive whole number with nothing after it.
int apply_refine_moves(orlanparams*, batch_options* o, const char* v) {
  long long m = 0;
  if (orl_number_integer(v, 1, LLONG_MAX, &m) != ORL_NUMBER_OK) return APPLY_BAD_VALUE;
  o->extras.refine_seconds = 0.0;
  o->extras.refine_share = 0.0;
  o->extras.refine_off = 0;
  o->extras.refine_moves = m;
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

int apply_resume(orlanparams*, batch_options* o, const char* v) {
  // As for --checkpoint: an empty path would otherwise be non-null and send main into a resume.
  if (v[0] == '\0') return APPLY_BAD_VALUE;
  o->resume = v;
  return APPLY_OK;
}

int apply_draw(orlanparams*, batch_options* o, const char*) {
  // Raises the count only from 0, so --draw after --draw-components 3 keeps 3. In the other order
  // the 1 set here is replaced by 3.
  if (o->draw_components == 0) o->draw_components = 1;
  return APPLY_OK;
}

int apply_draw_components(orlanparams*, batch_options* o, const char* v) {
  return read_count(v, &o->draw_components);
}

int apply_report(orlanparams*, batch_options* o, const char*) {
  o->report = 1;
  return APPLY_OK;
}

int apply_tables(orlanparams*, batch_options* o, const char*) {
  o->tables = 1;
  return APPLY_OK;
}

// The least weight of both networks, read as --min-weight1's row reads it (a later
// --min-weight1 or --min-weight2 then changes one of them).
int apply_min_weight(orlanparams*, batch_options* o, const char* v) {
  if (param_read(param_named("min_weight1"), v, &o->kept) != 0) return APPLY_BAD_VALUE;
  o->kept.min_weight2 = o->kept.min_weight1;
  return APPLY_OK;
}

int apply_quiet(orlanparams*, batch_options* o, const char*) {
  o->quiet = 1;
  return APPLY_OK;
}

// The options whose values the window's record, the controls or the tool's own record hold;
// every other kept parameter of the table is read by its row alone (param_read) into
// batch_options::kept. An option that asks for an action (--help) has none.
struct batch_apply {
  const char* name;  // the parameter's
  int (*apply)(orlanparams*, batch_options*, const char*);
};

const batch_apply appliers[] = {
    {"network1", apply_network1},
    {"network2", apply_network2},
    {"output_dir", apply_output_dir},
    {"output_name", apply_output_name},
    {"measure", apply_measure},
    {"node_similarity", apply_node_similarity},
    {"similarity_pairs", apply_similarity_pairs},
    {"similarity_raw", apply_similarity_raw},
    {"alpha", apply_alpha},
    {"initial_population", apply_initial_population},
    {"population_size", apply_population_size},
    {"generations", apply_generations},
    {"elite_fraction", apply_elite_fraction},
    {"threads", apply_threads},
    {"output_frequency", apply_output_frequency},
    {"seed", apply_seed},
    {"time_limit", apply_time_limit},
    {"refine_seconds", apply_refine},
    {"refine_moves", apply_refine_moves},
    {"checkpoint_every", apply_checkpoint_every},
    {"resume", apply_resume},
    {"draw", apply_draw},
    {"draw_components", apply_draw_components},
    {"report", apply_report},
    {"min_weight", apply_min_weight},
    {"tables", apply_tables},
    {"quiet", apply_quiet},
    {"evaluate", apply_evaluate},
};

// The apply function of the parameter d, or null when its row alone reads it.
int (*applier_of(const param_desc& d))(orlanparams*, batch_options*, const char*) {
  for (const batch_apply& a : appliers)
    if (strcmp(a.name, d.name) == 0) return a.apply;
  return nullptr;
}

// Read by its row alone: a kept option without an apply function.
bool read_by_row(const param_desc& d) {
  return d.option && d.kept != PARAM_NOT_KEPT && d.type != PARAM_ACTION && !applier_of(d);
}

// The action an option of the table asks for at once, or BATCH_RUN.
int action_of(const param_desc& d) {
  if (d.type != PARAM_ACTION) return BATCH_RUN;
  return strcmp(d.name, "version") == 0 ? BATCH_VERSION : BATCH_HELP;
}

// getopt_long's view of the table and the extra options: row k returns k + BATCH_OPTION_BASE,
// extra option j returns param_count() + j + BATCH_OPTION_BASE.
enum { BATCH_OPTION_BASE = 256 };

// The options one parse knows: the table, then the tool's extra ones.
struct option_set {
  // Borrowed from the caller for the length of one parse.
  const batch_extra_option* extra;
  // Must not exceed BATCH_EXTRA_MAX, since the array for getopt_long has room for no more;
  // batch_options_parse_extra sees to that.
  int extra_count;
  // Handed unchanged to the apply function of an extra option; the parse itself does not look into
  // it.
  void* user;
};

void long_options_fill(option* out, const option_set& set) {
  int n = 0;
  for (int k = 0; k < param_count(); k++) {
    const param_desc& d = param_table()[k];
    if (!d.option) continue;
    out[n++] =
        option{d.option, d.value ? required_argument : no_argument, nullptr, BATCH_OPTION_BASE + k};
  }
  for (int j = 0; j < set.extra_count; j++)
    out[n++] = option{set.extra[j].name, required_argument, nullptr,
                      BATCH_OPTION_BASE + param_count() + j};
  out[n] = option{nullptr, 0, nullptr, 0};
}

// The name of the option with getopt_long's code.
const char* option_name(int code, const option_set& set) {
  const int k = code - BATCH_OPTION_BASE;
  return k < param_count() ? param_table()[k].option : set.extra[k - param_count()].name;
}

int usage_error(char* problem, size_t size, const char* what, const char* arg) {
  snprintf(problem, size, "%s%s", what, arg);
  return BATCH_USAGE_ERROR;
}

// Takes the name without dashes, as both kinds of option store it, and adds them. A long value is
// cut to fit size.
int bad_value(const char* name, const char* value, char* problem, size_t size) {
  snprintf(problem, size, "bad value for --%s: %s", name, value);
  return BATCH_USAGE_ERROR;
}

// Applies the option getopt_long returned (code) with its value.
int apply_one(int code, const char* value, orlanparams* p, batch_options* o, const option_set& set,
              char* problem, size_t size) {
  const int k = code - BATCH_OPTION_BASE;
  if (k >= param_count()) {
    const batch_extra_option& extra = set.extra[k - param_count()];
    if (extra.apply(set.user, value) != 0) return bad_value(extra.name, value, problem, size);
    return BATCH_RUN;
  }
  const param_desc& d = param_table()[k];
  if (d.type == PARAM_ACTION) return action_of(d);
  o->given |= 1ull << k;
  if (!d.with_resume && !o->fixed_by_resume) o->fixed_by_resume = d.option;
  const auto apply = applier_of(d);
  int applied = APPLY_OK;
  if (apply)
    applied = apply(p, o, value);
  else if (param_read(&d, value ? value : "", &o->kept) != 0)
    applied = APPLY_BAD_VALUE;
  if (applied == APPLY_NO_MEMORY) return BATCH_NO_MEMORY;
  if (applied == APPLY_BAD_VALUE) return bad_value(d.option, value, problem, size);
  return BATCH_RUN;
}

// getopt_long's short options: the letters of the table's rows, after "-" (words that are
// not options come back in order, as code 1, instead of being moved to the end) and ":" (a
// missing value comes back as ':').
std::string short_options() {
  std::string letters = "-:";
  for (int k = 0; k < param_count(); k++)
    if (param_table()[k].letter) letters += param_table()[k].letter;
  return letters;
}

// getopt_long's code of the option with the one-letter form code, or code itself.
int code_of_letter(int code) {
  for (int k = 0; k < param_count(); k++)
    if (param_table()[k].letter && param_table()[k].letter == code) return BATCH_OPTION_BASE + k;
  return code;
}

// The first option a run needs that the command line lacks, or null.
const char* missing_option(const batch_options* o) {
  for (int k = 0; k < param_count(); k++)
    if (param_table()[k].required && !(o->given & (1ull << k))) return param_table()[k].option;
  return nullptr;
}

// The file name of path without its folders and its last ending ("a/b.el": "b").
std::string file_stem(const char* path) {
  const char* slash = strrchr(path, '/');
  std::string name = slash ? slash + 1 : path;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// The output folder and name of a run that does not give them: the current folder, and the
// two networks' file names joined by "_".
int output_defaults(orlanparams* p, const batch_options* o) {
  if (!o->evaluate && !batch_options_given(o, "output_dir") &&
      store(&p->output_dir, ".") != APPLY_OK)
    return BATCH_NO_MEMORY;
  const std::string name = file_stem(p->source_graph_file) + "_" + file_stem(p->target_graph_file);
  if (!batch_options_given(o, "output_name") && store(&p->output_name, name.c_str()) != APPLY_OK)
    return BATCH_NO_MEMORY;
  return BATCH_RUN;
}

// The usage problem of what getopt_long refused in arg: a missing value (optopt names the
// option), a word that is not an option, or an option it does not know.
int refusal(int code, const char* arg, const option_set& set, char* problem, size_t size) {
  // For a missing value getopt_long leaves the option's own code in optopt, which gives the full
  // name even when a shortened form was typed.
  if (code == ':' && optopt >= BATCH_OPTION_BASE)
    return usage_error(problem, size, "option needs a value: --", option_name(optopt, set));
  // Also catches words such as -x, since the option string defines no short options.
  if (strncmp(arg, "--", 2) != 0) return usage_error(problem, size, "unexpected argument: ", arg);
  // Ambiguous short forms end here too, as does a value given to an option that takes none, such
  // as --quiet=1.
  return usage_error(problem, size, "unknown option: ", arg);
}

}  // namespace

bool batch_options_given(const batch_options* options, const char* name) {
  const param_desc* d = param_named(name);
  return d && (options->given & (1ull << (d - param_table())));
}

void batch_options_settings(const orlanparams* p, const batch_options* options, run_settings* s) {
  launch_settings(p, s);
  launch_extras_apply(&options->extras, s);
  s->tables = options->tables;
  for (int k = 0; k < param_count(); k++)
    if (read_by_row(param_table()[k])) param_copy(&param_table()[k], &options->kept, s);
}

// The same parse with no extra options; with a count of 0 the null array is not read.
int batch_options_parse(int argc, char** argv, orlanparams* p, batch_options* options,
                        char* problem, size_t problem_size) {
  return batch_options_parse_extra(argc, argv, p, options, nullptr, 0, nullptr, problem,
                                   problem_size);
}

int batch_options_parse_extra(int argc, char** argv, orlanparams* p, batch_options* options,
                              const batch_extra_option* extra, int extra_count, void* user,
                              char* problem, size_t problem_size) {
  const option_set set{extra, extra_count < BATCH_EXTRA_MAX ? extra_count : BATCH_EXTRA_MAX, user};
  option long_options[PARAM_MAX_ROWS + BATCH_EXTRA_MAX + 1];
  long_options_fill(long_options, set);
  for (int k = 0; k < param_count(); k++)
    if (read_by_row(param_table()[k])) param_set_default(&param_table()[k], &options->kept);
  p->naming = PARAM_BY_OPTION;
  const std::string letters = short_options();
  opterr = 0;
  optind = 0;  // a fresh scan, also when the parser is used more than once
  for (;;) {
    const int at = optind == 0 ? 1 : optind;
    const int code =
        code_of_letter(getopt_long(argc, argv, letters.c_str(), long_options, nullptr));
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
  if (!options->resume && missing_option(options))
    return usage_error(problem, problem_size, "missing option: --", missing_option(options));
  if (options->draw_components > 0 && options->evaluate && p->output_dir[0] == '\0')
    return usage_error(problem, problem_size, "--draw with --evaluate needs --output-dir", "");
  if (options->report && options->evaluate && p->output_dir[0] == '\0')
    return usage_error(problem, problem_size, "--report with --evaluate needs --output-dir", "");
  // The tables are of a run's own outputs, written as it goes; a resumed run would lack the
  // rows before its checkpoint.
  if (options->tables && options->evaluate)
    return usage_error(problem, problem_size, "--tables cannot be combined with --evaluate", "");
  if (options->tables && (options->extras.checkpoint_every > 0 || options->kept.checkpoint_path))
    return usage_error(problem, problem_size, "--tables cannot be combined with checkpoints", "");
  if (launch_extras_finish(&options->extras) != 0)
    return usage_error(problem, problem_size, "--refine with a share needs --time-limit", "");
  return options->resume ? BATCH_RUN : output_defaults(p, options);
}

namespace {

// The column where the descriptions of the options begin.
const size_t HELP_COLUMN = 29;

// The widest help line.
const size_t HELP_WIDTH = 82;

// "--a, --b and --c": the options that may be given with --resume, in the table's order.
std::string resume_options() {
  std::vector<std::string> names;
  for (int k = 0; k < param_count(); k++) {
    const param_desc& d = param_table()[k];
    if (d.option && d.with_resume && strcmp(d.name, "resume") != 0)
      names.push_back(std::string("--") + d.option);
  }
  std::string list;
  for (size_t i = 0; i < names.size(); i++)
    list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return list;
}

// A description's text: "%R" expanded and its words wrapped to the help's width, or the text
// as it is, broken where it says.
std::string help_text(const char* help) {
  std::string text = help;
  const size_t mark = text.find("%R");
  if (mark == std::string::npos) return text;
  text.replace(mark, 2, resume_options());
  std::string wrapped, line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && HELP_COLUMN + line.size() + 1 + word.size() > HELP_WIDTH) {
      wrapped += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  return wrapped + line;
}

void help_row(std::string* out, const param_desc& d) {
  std::string head =
      d.letter ? std::string("  -") + d.letter + ", --" + d.option : std::string("  --") + d.option;
  if (d.value) head += std::string(" ") + d.value;
  head.resize(head.size() < HELP_COLUMN ? HELP_COLUMN : head.size() + 1, ' ');
  *out += head;
  for (char c : help_text(d.help)) {
    *out += c;
    if (c == '\n') *out += std::string(HELP_COLUMN, ' ');
  }
  *out += '\n';
}

}  // namespace

std::string batch_help_options(const char* first, const char* last) {
  std::string out;
  bool inside = false;
  for (int k = 0; k < param_count(); k++) {
    const param_desc& d = param_table()[k];
    inside = inside || strcmp(d.name, first) == 0;
    if (inside && d.option && d.help) help_row(&out, d);
    if (strcmp(d.name, last) == 0) break;
  }
  return out;
}

const char* batch_help_run_options(void) {
  static const std::string text = batch_help_options("network1", "time_limit");
  return text.c_str();
}

const char* batch_help_text(void) {
  static const std::string text =
      std::string(BATCH_USAGE_LINE
                  "Aligns Network 1 (the smaller) to Network 2 with the ORLAN++ genetic search, "
                  "as the\n"
                  "window does. The log goes to standard output; errors, warnings and the "
                  "progress bar\n"
                  "to standard error.\n"
                  "\n") +
      batch_help_run_options() + batch_help_options("refine_seconds", "version") +
      "\n"
      "Options also take the form --name=VALUE, and may be shortened while unambiguous.\n"
      "The first SIGINT or SIGTERM stops the search at the end of its generation and\n"
      "writes the final files (and a checkpoint, with checkpoints on); a second ends the\n"
      "program at once, without them, but during the refinement that follows a stopped\n"
      "search, which it ends with the final files written.\n"
      "Exit status: 0 when the run (or the scoring) ended normally (also when stopped by\n"
      "its time limit), 1 when it was refused or abandoned or ended by a second signal,\n"
      "2 for bad usage, 130 or 143 when stopped by SIGINT or SIGTERM.\n";
  return text.c_str();
}
