/*
 * Turns the command line into settings by walking argv once from left to right. Options without a
 * value are recognised first; the others are looked up in a table of names, whose functions write
 * the value into the parameter record or the batch options. The first help, version, usage or
 * memory result ends the walk and is handed straight back, with what was stored before it left in
 * place. The clash between the two similarity sources is tested only after the last argument, so
 * their order does not matter.
 */
#include "batch/batch_options.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "run/field_value.h"

namespace {

// Results of applying one option value.
enum { APPLY_OK = 0, APPLY_BAD_VALUE = 1, APPLY_NO_MEMORY = 2 };

// Goes by the found flag, not by the number returned. A refused text leaves *value as it was.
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

// A nonzero result of orlanparams_store_text becomes APPLY_NO_MEMORY, which ends the parse without
// a problem text.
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
  // The flag is set along with the path because the check at the end of the parse tests the flag,
  // not the path, against --similarity-pairs.
  p->node_optimizing_measure = 1;
  return store(&p->node_matrix_comparison_file, v);
}

int apply_similarity_pairs(orlanparams* p, batch_options*, const char* v) {
  return store(&p->similarity_pairs_file, v);
}

int apply_evaluate(orlanparams*, batch_options* o, const char* v) {
  // Keeps the pointer into argv and makes no copy, so argv must outlive the batch options.
  o->evaluate = v;
  return APPLY_OK;
}

// The match is exact and case-sensitive: S3 stores 2, while s3 is refused and leaves the record
// unchanged.
int apply_measure(orlanparams* p, batch_options*, const char* v) {
  if (strcmp(v, "EC") == 0)
    p->edge_optimizing_measure = 0;
  else if (strcmp(v, "ICS") == 0)
    p->edge_optimizing_measure = 1;
  else if (strcmp(v, "S3") == 0)
    p->edge_optimizing_measure = 2;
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
int apply_threads(orlanparams* p, batch_options*, const char* v) {
  return read_int(v, &p->number_of_threads);
}
int apply_output_frequency(orlanparams* p, batch_options*, const char* v) {
  return read_int(v, &p->output_frequency);
}

// A seed is a whole number from 0 to 4294967295; anything else would be silently changed.
int apply_seed(orlanparams*, batch_options* o, const char* v) {
  char* end;
  long long s = strtoll(v, &end, 10);
  // Refuses a text without digits (end == v), trailing characters as in 42x, and negative numbers.
  // A number too large for long long comes back from strtoll as LLONG_MAX or LLONG_MIN, which the
  // two range tests refuse as well.
  if (end == v || *end != '\0' || s < 0 || s > static_cast<long long>(UINT_MAX))
    return APPLY_BAD_VALUE;
  // The flag is needed because 0 is itself a valid seed.
  o->has_seed = 1;
  o->seed = static_cast<unsigned>(s);
  return APPLY_OK;
}

// One row of the table: the name with its leading dashes and the function that applies the value.
// The functions share one signature, so one that needs a single record leaves the other unnamed.
struct batch_option {
  const char* name;
  int (*apply)(orlanparams*, batch_options*, const char*);
};

// Holds options that take a value; parse_one deals with the others before it searches here. Names
// are compared whole, so the order of the rows has no effect.
const batch_option value_options[] = {
    {"--network1", apply_network1},
    {"--network2", apply_network2},
    {"--output-dir", apply_output_dir},
    {"--output-name", apply_output_name},
    {"--measure", apply_measure},
    {"--node-similarity", apply_node_similarity},
    {"--similarity-pairs", apply_similarity_pairs},
    {"--evaluate", apply_evaluate},
    {"--alpha", apply_alpha},
    {"--initial-population", apply_initial_population},
    {"--population-size", apply_population_size},
    {"--generations", apply_generations},
    {"--elite-fraction", apply_elite_fraction},
    {"--threads", apply_threads},
    {"--output-frequency", apply_output_frequency},
    {"--seed", apply_seed},
};

// The option whose name is the argument, or its part before "=" (*inline_value then points
// past the "="); null when there is none.
const batch_option* find_option(const char* arg, const char** inline_value) {
  // Splits at the first equals sign, so the value may contain more of them: --output-dir=a=b has a
  // name of 12 characters and the value a=b.
  const char* equals = strchr(arg, '=');
  size_t length = equals ? size_t(equals - arg) : strlen(arg);
  for (const batch_option& o : value_options) {
    // The lengths must agree too, because strncmp looks only at the characters typed: without that
    // test --net would match --network1.
    if (strlen(o.name) == length && strncmp(o.name, arg, length) == 0) {
      *inline_value = equals ? equals + 1 : nullptr;
      return &o;
    }
  }
  return nullptr;
}

// snprintf cuts a long argument to fit size, so the problem stays a terminated text.
int usage_error(char* problem, size_t size, const char* what, const char* arg) {
  snprintf(problem, size, "%s%s", what, arg);
  return BATCH_USAGE_ERROR;
}

// Applies argv[*i] (and its value); *i ends on the last argument used.
int parse_one(int argc, char** argv, int* i, orlanparams* p, batch_options* o, char* problem,
              size_t size) {
  const char* arg = argv[*i];
  // These options are compared whole, so --quiet=1 matches none of them, is not in the table
  // either, and is reported as an unknown option.
  if (strcmp(arg, "--help") == 0) return BATCH_HELP;
  if (strcmp(arg, "--version") == 0) return BATCH_VERSION;
  if (strcmp(arg, "--quiet") == 0) {
    o->quiet = 1;
    return BATCH_RUN;
  }
  if (strcmp(arg, "--similarity-raw") == 0) {
    p->similarity_raw = 1;
    return BATCH_RUN;
  }
  // A bare -- is refused here like a plain word; it does not end the options.
  if (strncmp(arg, "--", 2) != 0 || arg[2] == '\0')
    return usage_error(problem, size, "unexpected argument: ", arg);
  // Stays null unless the argument has an equals sign. An empty value, as in --output-name=, is
  // not null and so does not take the next argument.
  const char* value = nullptr;
  const batch_option* option = find_option(arg, &value);
  if (!option) return usage_error(problem, size, "unknown option: ", arg);
  if (!value) {
    if (*i + 1 >= argc) return usage_error(problem, size, "option needs a value: ", option->name);
    // Takes the next argument whatever it looks like: in --output-name --quiet the name becomes
    // --quiet. Moving *i on keeps the caller from reading that argument again as an option.
    value = argv[++*i];
  }
  int applied = option->apply(p, o, value);
  if (applied == APPLY_NO_MEMORY) return BATCH_NO_MEMORY;
  if (applied == APPLY_BAD_VALUE) {
    // Uses the name from the table, since arg may hold name and value in one piece.
    snprintf(problem, size, "bad value for %s: %s", option->name, value);
    return BATCH_USAGE_ERROR;
  }
  return BATCH_RUN;
}

}  // namespace

int batch_options_parse(int argc, char** argv, orlanparams* p, batch_options* options,
                        char* problem, size_t problem_size) {
  // parse_one leaves i on the value it used and the loop steps past it: with --alpha 0.5 at
  // positions 1 and 2, the next round starts at 3.
  for (int i = 1; i < argc; ++i) {
    int action = parse_one(argc, argv, &i, p, options, problem, problem_size);
    if (action != BATCH_RUN) return action;
  }
  // One source of node similarity: a sparse file would silently replace the matrix.
  if (p->similarity_pairs_file && p->node_optimizing_measure)
    return usage_error(problem, problem_size, "--similarity-pairs cannot be combined with ",
                       "--node-similarity");
  return BATCH_RUN;
}

// The adjacent literals form one constant string with static storage, so the caller must not free
// it.
const char* batch_help_text(void) {
  return BATCH_USAGE_LINE
         "Aligns Network 1 (the smaller) to Network 2 with the ORLAN++ genetic search, as the\n"
         "window does. The log goes to standard output; errors, warnings and the progress bar\n"
         "to standard error.\n"
         "\n"
         "  --network1 PATH            Network 1 (.gw, .sif or edge list)\n"
         "  --network2 PATH            Network 2, with at least as many nodes\n"
         "  --output-dir DIR           directory of all output files\n"
         "  --output-name NAME         prefix of the output file names (default empty)\n"
         "  --measure S3|EC|ICS        edge conservation measure (default S3)\n"
         "  --node-similarity PATH     node similarity file (default none)\n"
         "  --similarity-pairs PATH    sparse node similarity: \"name1 name2 value\" lines, in\n"
         "                             either column order; pairs not listed are 0; values\n"
         "                             above 1 are divided by the largest (not with\n"
         "                             --node-similarity)\n"
         "  --similarity-raw           keep similarity pair values above 1 as they are\n"
         "  --alpha X                  edge-node weight, 0 to 1 (default 0.5)\n"
         "  --initial-population PATH  list file of alignments (default none)\n"
         "  --population-size N        alignments per generation (default 15000)\n"
         "  --generations G            number of generations (default 2000)\n"
         "  --elite-fraction F         fraction surviving each generation (default 0.5)\n"
         "  --threads T                worker threads (default: online processors)\n"
         "  --output-frequency K       also write the best alignment every G/K generations\n"
         "                             (default 0: final files only)\n"
         "  --seed S                   seed instead of the clock (0 to 4294967295); with one\n"
         "                             thread the run is then repeatable\n"
         "  --quiet                    no progress bar\n"
         "  --evaluate PATH            score this alignment file (\"name1 name2\" lines, from\n"
         "                             any aligner) with --network1, --network2, --measure,\n"
         "                             --alpha and the similarity options instead of running\n"
         "                             a search; prints its statistics, and with --output-dir\n"
         "                             also writes NAME_final_stats.txt and\n"
         "                             NAME_final_visualize.sif\n"
         "  --help                     this text\n"
         "  --version                  the version\n"
         "\n"
         "Options also take the form --name=VALUE. Exit status: 0 when the run (or the\n"
         "scoring) ended normally, 1 when it was refused or abandoned, 2 for bad usage.\n";
}
