// SPDX-License-Identifier: MIT
// The command line of orlan-batch: one option per field of the window, read into the same
// parameter record with the same defaults and meaning. Shared by the command-line tools, so
// that those that take orlan-batch's options (orlan-islands) read them with the same parser.
#ifndef ORLAN_CLI_BATCH_OPTIONS_H
#define ORLAN_CLI_BATCH_OPTIONS_H

#include <cstddef>
#include <string>

#include "run/launch_extras.h"
#include "run/orlanparams.h"
#include "run/run_settings.h"

// What the command line asks for.
enum batch_action {
  BATCH_RUN = 0,
  BATCH_HELP = 1,
  BATCH_VERSION = 2,
  BATCH_USAGE_ERROR = 3,  // the problem text says what is wrong
  BATCH_NO_MEMORY = 4     // a text could not be stored
};

// The options that are not fields of the window.
struct batch_options {
  int quiet;     // 1: no progress bar
  int has_seed;  // 1: seed replaces every clock seed
  unsigned seed;
  const char* evaluate;         // alignment file to score instead of a run (in argv), or null
  const char* resume;           // checkpoint to resume from (argv's text), or null
  const char* fixed_by_resume;  // the first option given that a resumed run takes from its
                                // checkpoint, or null
  // The time limit, the refinement's seconds (a share of the time limit, made seconds at the
  // end of the parse) and the checkpoint interval, read as the window reads its "Extensions".
  launch_extras extras;
  int draw_components = 0;       // pictures of the run: the K largest conserved components
                                 // (1 for --draw), 0 for none
  int report = 0;                // 1: also the report page NAME_report.html
  unsigned long long given = 0;  // bit k: the option of row k of the parameter table was given
  int tables = 0;                // 1: also NAME_summary.tsv and NAME_nodes.tsv
  run_params kept;  // the kept parameters that neither the window's record nor the fields
                    // above hold: read by their rows of the table alone, then copied into the
                    // settings; the rest of it is unused
};

/* batch_options_parse: reads argv[1 ..] with getopt_long ("--name VALUE" or "--name=VALUE",
 * names shortened while unambiguous; a later option replaces an earlier one) into p and
 * options, texts trimmed as the window trims them and numbers read as the window reads them
 * (field_value_int and field_value_float: a number beyond the int range held at its bound),
 * except that a value that is not a number alone ("", "abc", "2e4" for an integer, "10k",
 * "0.5x") is bad usage. Returns a batch_action; for
 * BATCH_USAGE_ERROR a one-line problem ("unknown option: --x", "option needs a value: --x",
 * "bad value for --x: y", "unexpected argument: y", "--similarity-pairs cannot be combined
 * with --node-similarity", "option not allowed with --resume: --x", "--refine with a share
 * needs --time-limit", "--draw with --evaluate needs --output-dir", "--report with --evaluate
 * needs --output-dir", "--tables cannot be combined with --evaluate", "--tables cannot be
 * combined with checkpoints") is left in problem.
 * "--refine P%" sets refine_seconds to P % of the time limit. With --resume only --threads,
 * --time-limit, --checkpoint-every, --checkpoint and --quiet may be given. Cost: O(argc). */
int batch_options_parse(int argc, char** argv, orlanparams* p, batch_options* options,
                        char* problem, size_t problem_size);

/* batch_options_given: whether the command line gave the option of the parameter called name
 * (control/param_table.h). Cost: O(rows). */
bool batch_options_given(const batch_options* options, const char* name);

/* batch_options_settings: launch_settings of p into s, then the run controls the command line
 * gives (time limit, refinement, checkpoint interval and path). Call after launch_check.
 * Never fails. Cost: O(1). */
void batch_options_settings(const orlanparams* p, const batch_options* options, run_settings* s);

// An option of a tool that takes orlan-batch's options and a few of its own; it always takes a
// value. apply returns 0, or 1 when the value is bad.
struct batch_extra_option {
  const char* name;
  int (*apply)(void* user, const char* value);
};

// The most extra options batch_options_parse_extra takes.
enum { BATCH_EXTRA_MAX = 4 };

/* batch_options_parse_extra: batch_options_parse that also knows the extra_count (at most
 * BATCH_EXTRA_MAX) options of extra, applied with user; a bad value is the usage problem
 * "bad value for --x: y". Cost: O(argc). */
int batch_options_parse_extra(int argc, char** argv, orlanparams* p, batch_options* options,
                              const batch_extra_option* extra, int extra_count, void* user,
                              char* problem, size_t problem_size);

// The synopsis that opens the help and follows every usage problem.
#define BATCH_USAGE_LINE "usage: orlan-batch --network1 PATH --network2 PATH [OPTION]...\n"

/* batch_help_options: the help's lines of the table's options (control/param_table.h) from
 * the parameter called first to the one called last, in the table's order: "  --OPTION VALUE",
 * the description from the 30th column on, its further lines indented as far. Cost: O(text). */
std::string batch_help_options(const char* first, const char* last);

/* batch_help_run_options: the lines of the help that describe the options of the run, from
 * --network1 to --time-limit (not those of the refinement, checkpoints, --quiet, --help and
 * --version), which orlan-islands shares. A static text. */
const char* batch_help_run_options(void);

/* batch_help_text: the full help (options, defaults, exit statuses). */
const char* batch_help_text(void);

#endif
