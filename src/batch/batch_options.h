// The command line of orlan-batch: one option per field of the window, read into the same
// parameter record with the same defaults and meaning.
#ifndef ORLAN_BATCH_BATCH_OPTIONS_H
#define ORLAN_BATCH_BATCH_OPTIONS_H

#include <cstddef>

#include "run/orlanparams.h"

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
  double time_limit;  // seconds, 0 for none
  const char* evaluate;  // alignment file to score instead of a run (in argv), or null
  int threads_given;           // 1 when --threads was given (its value is in the record)
  int checkpoint_every;        // generations between checkpoints, 0 for none
  const char* checkpoint;      // checkpoint path (argv's text), or null
  const char* resume;          // checkpoint to resume from (argv's text), or null
  const char* fixed_by_resume;  // the first option given that a resumed run takes from its
                                // checkpoint, or null
  double refine_seconds = 0.0;  // local search of the best member, seconds (0 for none)
  long long refine_moves = 0;   // ... or moves per thread (0 for none); the later option wins
};

/* batch_options_parse: reads argv[1 ..] with getopt_long ("--name VALUE" or "--name=VALUE",
 * names shortened while unambiguous; a later option replaces an earlier one) into p and options, texts trimmed as the window trims them and
 * numbers read as the window reads them (a number beyond the int range held at its bound),
 * except that a value with no leading number is bad usage. Returns a batch_action; for
 * BATCH_USAGE_ERROR a one-line problem ("unknown option: --x", "option needs a value: --x",
 * "bad value for --x: y", "unexpected argument: y", "--similarity-pairs cannot be combined
 * with --node-similarity", "option not allowed with --resume: --x") is left in problem. With
 * --resume only --threads, --time-limit, --checkpoint-every, --checkpoint and --quiet may be
 * given. Cost: O(argc). */
int batch_options_parse(int argc, char** argv, orlanparams* p, batch_options* options,
                        char* problem, size_t problem_size);

// The synopsis that opens the help and follows every usage problem.
#define BATCH_USAGE_LINE \
  "usage: orlan-batch --network1 PATH --network2 PATH --output-dir DIR [OPTION]...\n"

/* batch_help_text: the full help (options, defaults, exit statuses). */
const char* batch_help_text(void);

#endif
