// SPDX-License-Identifier: MIT
#include "control/param_table.h"

#include <cfloat>
#include <climits>
#include <cstring>
#include <string>

#include "align/carrier.h"
#include "base/orl_number.h"
#include "control/run_params.h"

namespace {

// The ranges of kept numbers.
constexpr double INT_TOP = INT_MAX;
// The literal is not representable as a double and rounds to 9223372036854775808, one more than
// LLONG_MAX. It therefore serves as a marker that whole() turns back into LLONG_MAX, and must not
// be cast to long long directly. INT_TOP is exact and needs no such care.
constexpr double LONG_TOP = 9223372036854775807.0;

// Rows that are not kept write a plain 0 as their offset, which is also the offset of
// source_graph_file, the first member of run_params. Check kept before passing a row to param_at,
// param_read, param_set_default or param_copy, or the Network 1 path is what gets read or
// overwritten.
#define KEPT_AT(field) offsetof(run_params, field)

// One row per parameter; a new parameter gets a row here (the help lists the rows in this
// order). Rows without an option are values the launch works out (the output prefix, the
// elite count) that checkpoints keep.
const param_desc rows[] = {
    {"network1", "network1", "PATH",
     "Network 1 (.gw, .sif, .graphml or .xml, .gml, .net or\n"
     ".pajek, or an edge list for any other ending)",
     "Network 1", "network1", PARAM_PATH, nullptr, 0, 0, 0, PARAM_KEPT, KEPT_AT(source_graph_file),
     0, 1},
    {"network2", "network2", "PATH", "Network 2, with at least as many nodes", "Network 2",
     "network2", PARAM_PATH, nullptr, 0, 0, 0, PARAM_KEPT, KEPT_AT(target_graph_file), 0, 1},
    {"min_weight", "min-weight", "W",
     "keep only the edges of an edge list whose weight\n"
     "(third column, or a header's combined_score, score\n"
     "or weight column) is at least W, in both networks\n"
     "(default 0: every edge; STRING's usual W is 700)",
     nullptr, "min_weight", PARAM_SECONDS, nullptr, 0, 0, DBL_MAX, PARAM_NOT_KEPT, 0, 0},
    {"min_weight1", "min-weight1", "W", "the same for Network 1 alone", nullptr, "min_weight1",
     PARAM_SECONDS, nullptr, 0, 0, DBL_MAX, PARAM_KEPT_WHEN_SET, KEPT_AT(min_weight1), 0},
    {"min_weight2", "min-weight2", "W", "the same for Network 2 alone", nullptr, "min_weight2",
     PARAM_SECONDS, nullptr, 0, 0, DBL_MAX, PARAM_KEPT_WHEN_SET, KEPT_AT(min_weight2), 0},
    {"output_dir", "output-dir", "DIR",
     "directory of all output files (default: the\n"
     "current folder)",
     "Output File Directory", nullptr, PARAM_PATH, nullptr, 0, 0, 0, PARAM_NOT_KEPT, 0, 0},
    {"output_name", "output-name", "NAME",
     "prefix of the output file names (default: the\n"
     "network files' names without their last endings,\n"
     "joined by \"_\": a.gw and b.sif give a_b)",
     "Output File Name", nullptr, PARAM_PATH, nullptr, 0, 0, 0, PARAM_NOT_KEPT, 0, 0},
    {"output_prefix", nullptr, nullptr, nullptr, nullptr, nullptr, PARAM_PATH, nullptr, 0, 0, 0,
     PARAM_KEPT, KEPT_AT(output_file_prefix), 0},
    {"measure", "measure", "S3|EC|ICS", "edge conservation measure (default S3)",
     "Measure of Edge Conservation", "measure", PARAM_CHOICE, "EC|ICS|S3", ORL_MEASURE_S3, 0, 2,
     PARAM_KEPT, KEPT_AT(edge_optimizing_measure), 0},
    {"node_similarity", "node-similarity", "PATH", "node similarity file (default none)",
     "Node Comparison File", "similarity", PARAM_PATH, nullptr, 0, 0, 0, PARAM_KEPT_OPTIONAL,
     KEPT_AT(node_matrix_comparison_file), 0},
    {"similarity_pairs", "similarity-pairs", "PATH",
     "sparse node similarity: \"name1 name2 value\" lines, in\n"
     "either column order; pairs not listed are 0; values\n"
     "above 1 are divided by the largest (not with\n"
     "--node-similarity)",
     "Pairs File", nullptr, PARAM_PATH, nullptr, 0, 0, 0, PARAM_KEPT_OPTIONAL,
     KEPT_AT(similarity_pairs_file), 0},
    {"similarity_raw", "similarity-raw", nullptr, "keep similarity pair values above 1 as they are",
     nullptr, "similarity_raw", PARAM_SWITCH, nullptr, 0, 0, 1, PARAM_KEPT, KEPT_AT(similarity_raw),
     0},
    {"alpha", "alpha", "X", "edge-node weight, 0 to 1 (default 0.5)", "Edge-Node Weight", "alpha",
     PARAM_FLOAT, nullptr, 0.5, 0, 1, PARAM_KEPT, KEPT_AT(edge_node_weight), 0},
    {"initial_population", "initial-population", "PATH", "list file of alignments (default none)",
     "Initial Population File", "initial", PARAM_PATH, nullptr, 0, 0, 0, PARAM_KEPT_OPTIONAL,
     KEPT_AT(initial_population_file), 0},
    {"population_size", "population-size", "N", "alignments per generation (default 15000)",
     "Population Size", "population_size", PARAM_INT, nullptr, 15000, 2, INT_TOP, PARAM_KEPT,
     KEPT_AT(population_size), 0},
    {"generations", "generations", "G", "number of generations (default 2000)",
     "Number of Generations", "generations", PARAM_INT, nullptr, 2000, 1, INT_TOP, PARAM_KEPT,
     KEPT_AT(number_of_generations), 0},
    {"elite_fraction", "elite-fraction", "F", "fraction surviving each generation (default 0.5)",
     "Fraction of Elite Members", "elite_fraction", PARAM_FLOAT, nullptr, 0.5, 0, 1, PARAM_NOT_KEPT,
     0, 0},
    {"elite_count", nullptr, nullptr, nullptr, nullptr, nullptr, PARAM_INT, nullptr, 0, 0, INT_TOP,
     PARAM_KEPT, KEPT_AT(elite_count), 0},
    {"threads", "threads", "T", "worker threads (default: the processors it may use)",
     "Number of Threads", "threads", PARAM_INT, nullptr, 0, 1, INT_TOP, PARAM_KEPT,
     KEPT_AT(number_of_threads), 1},
    {"output_frequency", "output-frequency", "K",
     "also write the best alignment every G/K generations\n"
     "(default 0: final files only)",
     "Frequency of Output", nullptr, PARAM_INT, nullptr, 0, 0, INT_TOP, PARAM_KEPT,
     KEPT_AT(output_frequency), 0},
    {"seed", "seed", "S",
     "seed instead of the clock (0 to 4294967295); the run\n"
     "then repeats at the same thread count",
     nullptr, "seed", PARAM_LONG, nullptr, 0, 0, 4294967295.0, PARAM_NOT_KEPT, 0, 0},
    {"time_limit", "time-limit", "SECONDS",
     "stop the search at the end of the first generation\n"
     "that ends past SECONDS, then write the final files;\n"
     "without --refine or --refine-moves the search takes\n"
     "a tenth of SECONDS and --refine the rest (90%)",
     "Time Limit (s)", "time_limit", PARAM_SECONDS, nullptr, 0, 0, DBL_MAX, PARAM_KEPT,
     KEPT_AT(time_limit), 1},
    {"refine_seconds", "refine", "SECONDS",
     "after the search, improve the best alignment by\n"
     "simulated annealing on every thread for SECONDS\n"
     "(within --time-limit when both are given); P% gives\n"
     "P per cent of --time-limit (90%, the default with\n"
     "--time-limit, is recommended); 0 for none",
     "Refine (s)", "refine", PARAM_SECONDS, nullptr, 0, 0, DBL_MAX, PARAM_KEPT_OPTIONAL,
     KEPT_AT(refine_seconds), 0},
    {"refine_moves", "refine-moves", "M",
     "the same with a budget of M moves per thread instead,\n"
     "repeatable with --seed at a fixed thread count",
     nullptr, nullptr, PARAM_LONG, nullptr, 0, 0, LONG_TOP, PARAM_KEPT_OPTIONAL,
     KEPT_AT(refine_moves), 0},
    {"refine_start", "refine-start", "START",
     "search (the default): the refinement starts from the\n"
     "search's best alignment; relax: from a rounded\n"
     "relaxation of the pair, when that scores higher",
     nullptr, nullptr, PARAM_CHOICE, "search|relax", RUN_REFINE_START_SEARCH, 0, 1,
     PARAM_KEPT_WHEN_SET, KEPT_AT(refine_start), 0},
    {"checkpoint_every", "checkpoint-every", "K",
     "save the whole search state every K generations (and\n"
     "at generation 0, and the refinement's at each of its\n"
     "save points) to DIR/NAME_checkpoint.orl",
     "Checkpoint every", nullptr, PARAM_INT, nullptr, 0, 0, INT_TOP, PARAM_KEPT,
     KEPT_AT(checkpoint_every), 1},
    {"checkpoint", "checkpoint", "PATH",
     "save checkpoints to PATH instead; also saves one when\n"
     "the search stops early",
     nullptr, nullptr, PARAM_PATH, nullptr, 0, 0, 0, PARAM_KEPT_OPTIONAL, KEPT_AT(checkpoint_path),
     1},
    {"resume", "resume", "FILE",
     "go on with the run saved in the checkpoint FILE; only %R may be given with it", nullptr,
     nullptr, PARAM_PATH, nullptr, 0, 0, 0, PARAM_NOT_KEPT, 0, 1},
    {"draw", "draw", nullptr,
     "also draw the largest connected component of the\n"
     "conserved subgraph as DIR/NAME_conserved.svg and\n"
     "DIR/NAME_conserved.png, and the best score of each\n"
     "generation (and of the refinement against time) as\n"
     "DIR/NAME_progress.svg; with --evaluate the conserved\n"
     "pictures only",
     nullptr, nullptr, PARAM_SWITCH, nullptr, 0, 0, 0, PARAM_NOT_KEPT, 0, 0},
    {"draw_components", "draw-components", "K", "--draw with the K largest components side by side",
     nullptr, nullptr, PARAM_INT, nullptr, 0, 1, INT_TOP, PARAM_NOT_KEPT, 0, 0},
    {"report", "report", nullptr,
     "also write DIR/NAME_report.html, a page for any\n"
     "browser (no network needed): scores, settings,\n"
     "timing, progress, the conserved subnetwork drawn\n"
     "to explore and the alignment as a table",
     nullptr, nullptr, PARAM_SWITCH, nullptr, 0, 0, 0, PARAM_NOT_KEPT, 0, 0},
    {"tables", "tables", nullptr,
     "also write DIR/NAME_summary.tsv (a row per output\n"
     "generation and one for the final alignment: scores,\n"
     "conserved edges, seconds) and DIR/NAME_nodes.tsv (a\n"
     "row per node for Cytoscape: partner, degrees,\n"
     "conserved edges); not with checkpoints or --evaluate",
     nullptr, nullptr, PARAM_SWITCH, nullptr, 0, 0, 0, PARAM_NOT_KEPT, 0, 0},
    {"quiet", "quiet", nullptr, "no progress bar", nullptr, nullptr, PARAM_SWITCH, nullptr, 0, 0, 0,
     PARAM_NOT_KEPT, 0, 1},
    {"evaluate", "evaluate", "PATH",
     "score this alignment file (\"name1 name2\" lines, from\n"
     "any aligner) with --network1, --network2, --measure,\n"
     "--alpha and the similarity options instead of running\n"
     "a search; prints its statistics, and with --output-dir\n"
     "also writes NAME_final_stats.txt and\n"
     "NAME_final_visualize.sif",
     nullptr, nullptr, PARAM_PATH, nullptr, 0, 0, 0, PARAM_NOT_KEPT, 0, 0},
    {"help", "help", nullptr, "this text", nullptr, nullptr, PARAM_ACTION, nullptr, 0, 0, 0,
     PARAM_NOT_KEPT, 0, 0, 0, 'h'},
    {"version", "version", nullptr,
     "the version, and the commit when built from a git\n"
     "checkout (\"-dirty\": with files changed)",
     nullptr, nullptr, PARAM_ACTION, nullptr, 0, 0, 0, PARAM_NOT_KEPT, 0, 0},
};

#undef KEPT_AT

// Taken from the array itself, so a new row also enlarges param_count() and the label storage in
// param_label without another edit.
enum { ROW_COUNT = sizeof rows / sizeof rows[0] };
static_assert(static_cast<int>(ROW_COUNT) <= static_cast<int>(PARAM_MAX_ROWS),
              "PARAM_MAX_ROWS holds every row");

}  // namespace

// The pointer is to static storage and the rows are contiguous, so it stays valid for the whole
// process and a row's index is its pointer minus this one.
const param_desc* param_table(void) { return rows; }

int param_count(void) { return ROW_COUNT; }

// The match is exact and on the name column alone, not on the option or the keyword:
// "refine_seconds" finds its row, while "refine", its option, gives null. If two rows shared a
// name, the first would win. The name must not be null, as it goes straight to strcmp.
const param_desc* param_named(const char* name) {
  for (const param_desc& d : rows)
    if (strcmp(d.name, name) == 0) return &d;
  return nullptr;
}

// A result of 0 does not tell an unknown name from a row whose fallback is 0: "population_size"
// gives 15000, but "threads" gives 0 just as a misspelt name does. Use param_named where the
// difference matters.
double param_default(const char* name) {
  const param_desc* d = param_named(name);
  return d ? d->fallback : 0.0;
}

// Walks the list word by word without copying it. For "ICS" in "EC|ICS|S3", the first piece has
// size 2 and is passed over, then the piece at index 1 has size 3 and matches, so 1 is returned.
// That index is the value stored in run_params, so the order of the words has to follow the
// constants: "search|relax" matches RUN_REFINE_START_SEARCH = 0 and RUN_REFINE_START_RELAX = 1.
int param_choice(const param_desc* d, const char* word) {
  const size_t length = strlen(word);
  int index = 0;
  // A row without choices has a null list, so the loop does not start and the result is -1.
  for (const char* at = d->choices; at; index++) {
    const char* end = strchr(at, '|');
    const size_t size = end ? static_cast<size_t>(end - at) : strlen(at);
    // Comparing the sizes first makes this a whole-word match: "S" is not taken for "S3". Case
    // counts, so "ec" is not "EC".
    if (size == length && strncmp(at, word, length) == 0) return index;
    // The last word has no bar after it; the null pointer then ends the loop.
    at = end ? end + 1 : nullptr;
  }
  return -1;
}

namespace {

// A bound of a whole-number range (the top of long long is not a double).
long long whole(double bound) {
  // Casting a double of 2^63 or more to long long is undefined behaviour, so the top has to be
  // caught before the cast below.
  if (bound >= LONG_TOP) return LLONG_MAX;
  return static_cast<long long>(bound);
}

// T has to be the type that the row's type is held as, since the offset alone says nothing about
// it; a wrong T would copy the wrong number of bytes. The switch in param_copy makes that choice.
template <class T>
void copy_kept(const param_desc* d, const run_params* from, run_params* to) {
  *param_at<T>(to, d) = *param_at<T>(from, d);
}

}  // namespace

// Each branch validates before it stores, which is what leaves *s untouched on failure. The
// branches return early, so what reaches the end is treated as a decimal number; an action row has
// no branch of its own and must not be passed in.
int param_read(const param_desc* d, const char* text, run_params* s) {
  if (d->type == PARAM_PATH) {
    // Null is how a record says that a path was not given, so an empty text is not let in as a
    // second form of that.
    if (text[0] == '\0') return 1;
    *param_at<const char*>(s, d) = text;
    return 0;
  }
  // The text is not looked at here, so a switch needs none.
  if (d->type == PARAM_SWITCH) {
    *param_at<int>(s, d) = 1;
    return 0;
  }
  if (d->type == PARAM_CHOICE) {
    const int index = param_choice(d, text);
    if (index < 0) return 1;
    *param_at<int>(s, d) = index;
    return 0;
  }
  if (d->type == PARAM_INT || d->type == PARAM_LONG) {
    long long v = 0;
    // The range check comes before the narrowing below: the PARAM_INT rows end at INT_TOP or
    // lower, so the cast to int loses nothing. For population_size the bounds are 2 and
    // 2147483647, and "1" is refused; for refine_moves the upper bound becomes LLONG_MAX.
    if (orl_number_integer(text, whole(d->least), whole(d->most), &v) != ORL_NUMBER_OK) return 1;
    if (d->type == PARAM_INT)
      *param_at<int>(s, d) = static_cast<int>(v);
    else
      *param_at<long long>(s, d) = v;
    return 0;
  }
  double v = 0.0;
  // The range test is negated as a whole because a NaN fails both comparisons and is thus refused;
  // testing v < least || v > most would let it through. Both ends are included, so alpha accepts 0
  // and 1. A most of DBL_MAX still refuses infinity.
  if (orl_number_decimal(text, &v) != ORL_NUMBER_OK || !(v >= d->least && v <= d->most)) return 1;
  if (d->type == PARAM_FLOAT)
    *param_at<float>(s, d) = static_cast<float>(v);
  else
    *param_at<double>(s, d) = v;
  return 0;
}

// The fallback is stored without a range check, and may lie outside the range param_read accepts:
// threads starts at 0, meaning none, although its least value is 1.
void param_set_default(const param_desc* d, run_params* s) {
  switch (d->type) {
    case PARAM_PATH:
      *param_at<const char*>(s, d) = nullptr;
      return;
    case PARAM_FLOAT:
      *param_at<float>(s, d) = static_cast<float>(d->fallback);
      return;
    case PARAM_SECONDS:
      *param_at<double>(s, d) = d->fallback;
      return;
    case PARAM_LONG:
      *param_at<long long>(s, d) = whole(d->fallback);
      return;
    // Choices, whole numbers and switches are all held as an int and share this case. A new type
    // held as anything else needs its own case here, in param_copy and in param_read.
    default:
      *param_at<int>(s, d) = static_cast<int>(d->fallback);
  }
}

void param_copy(const param_desc* d, const run_params* from, run_params* to) {
  switch (d->type) {
    case PARAM_PATH:
      // Only the pointer is copied, so both records then borrow the same text and it has to
      // outlive both of them.
      copy_kept<const char*>(d, from, to);
      return;
    case PARAM_FLOAT:
      copy_kept<float>(d, from, to);
      return;
    case PARAM_SECONDS:
      copy_kept<double>(d, from, to);
      return;
    case PARAM_LONG:
      copy_kept<long long>(d, from, to);
      return;
    default:
      copy_kept<int>(d, from, to);
  }
}

// The labels sit in one flat array, three to a row, with the naming value as the position within
// the three. For network2, row 1, the slots are 3 to 5, and the keyword is in slot 5. A row with
// neither field, option nor keyword, such as elite_count, gets empty labels.
const char* param_label(const char* name, int naming) {
  // The three labels of every row, made once.
  static const std::string* const labels = [] {
    // Static, so the strings outlive the lambda; they are not changed after this loop, which keeps
    // the c_str() pointers handed out below valid. The language runs the initialisation once even
    // when several threads make the first call.
    static std::string made[3 * ROW_COUNT];
    for (int k = 0; k < ROW_COUNT; k++) {
      const param_desc& d = rows[k];
      // An empty string here means that the row has no field, which the fallbacks below test for.
      // The row for seed has none, so its label by field is "--seed".
      const std::string field = d.field ? "\"" + std::string(d.field) + "\"" : "";
      const std::string option = d.option ? "--" + std::string(d.option) : "";
      made[3 * k + PARAM_BY_FIELD] = field.empty() ? option : field;
      made[3 * k + PARAM_BY_OPTION] = option.empty() ? field : option;
      // Reads the option label made just above, so it has to come after it. That label already
      // falls back on the field, which gives the keyword both fallbacks: refine_moves, without
      // field or keyword, is "--refine-moves" in all three slots.
      made[3 * k + PARAM_BY_KEYWORD] = d.keyword ? d.keyword : made[3 * k + PARAM_BY_OPTION];
    }
    return made;
  }();
  const param_desc* d = param_named(name);
  // This hands back the caller's own pointer, so here the result lives only as long as the
  // argument does.
  if (!d) return name;
  // A naming value outside the enum is treated as PARAM_BY_FIELD, which keeps the index within the
  // row's three slots.
  const int kind = naming == PARAM_BY_OPTION || naming == PARAM_BY_KEYWORD ? naming : 0;
  return labels[3 * (d - rows) + kind].c_str();
}
