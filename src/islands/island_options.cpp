// SPDX-License-Identifier: MIT
#include "islands/island_options.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/orl_alloc.h"
#include "base/orl_number.h"

namespace {

// A whole number from least to INT_MAX with nothing after it.
int read_count(const char* v, int least, int* value) {
  long long n = 0;
  // INT_MAX as the upper bound keeps the cast below exact: "2147483648" is refused rather than
  // wrapped. On refusal *value keeps what it held, so the plan's earlier setting survives.
  if (orl_number_integer(v, least, INT_MAX, &n) != ORL_NUMBER_OK) return 1;
  *value = static_cast<int>(n);
  return 0;
}

// user is the plan that island_options_parse hands to the parser. The least value is 1, so an
// interval of 0 is refused as a bad value.
int apply_interval(void* user, const char* v) {
  return read_count(v, 1, &static_cast<island_plan*>(user)->migration_interval);
}

// Zero passes here, unlike for the interval, because it is the way to ask for no migrants at all.
int apply_migrants(void* user, const char* v) {
  return read_count(v, 0, &static_cast<island_plan*>(user)->migrants);
}

// Names stand without their leading dashes. The parse call takes the number of entries with
// sizeof, so a new option needs only its line here and its text in the help.
const batch_extra_option island_extra_options[] = {
    {"migration-interval", apply_interval},
    {"migrants", apply_migrants},
};

}  // namespace

// The shared parser reads the whole command line first; the tests after it turn away options which
// that parser accepts but an island job does not offer. They run in a fixed order and the first
// match writes problem, so "--tables --report" is answered with the --report message whichever was
// typed first. By then p, options and plan may already hold parsed values, so a caller must go by
// the returned action.
int island_options_parse(int argc, char** argv, orlanparams* p, batch_options* options,
                         island_plan* plan, char* problem, size_t problem_size) {
  const int action = batch_options_parse_extra(
      argc, argv, p, options, island_extra_options,
      sizeof island_extra_options / sizeof island_extra_options[0], plan, problem, problem_size);
  // Help, version and the parser's own failures go back unchanged, with problem as the parser left
  // it; only a command line that would run is tested further.
  if (action != BATCH_RUN) return action;
  if (options->evaluate) {
    snprintf(problem, problem_size, "--evaluate runs no search: use orlan-batch");
    return BATCH_USAGE_ERROR;
  }
  // One count covers both drawing options, which is why the message names the two together.
  if (options->draw_components > 0) {
    snprintf(problem, problem_size,
             "--draw and --draw-components are not options of orlan-islands: use orlan-batch "
             "--evaluate on the final alignment");
    return BATCH_USAGE_ERROR;
  }
  if (options->report) {
    snprintf(problem, problem_size,
             "--report is not an option of orlan-islands: use orlan-batch --evaluate on the "
             "final alignment");
    return BATCH_USAGE_ERROR;
  }
  if (options->tables) {
    snprintf(problem, problem_size, "--tables is not an option of orlan-islands: use orlan-batch");
    return BATCH_USAGE_ERROR;
  }
  return BATCH_RUN;
}

// The # operator does not expand its argument, so a second macro is needed: ISLAND_NUMBER expands
// first, then ISLAND_STRINGIFY quotes the result. Used directly on ISLAND_DEFAULT_INTERVAL,
// ISLAND_STRINGIFY would print that name in the help instead of its value.
#define ISLAND_STRINGIFY(x) #x
#define ISLAND_NUMBER(x) ISLAND_STRINGIFY(x)

// The text is put together once, on the first call, and lives until the program ends, so callers
// may keep the pointer and must not free it.
const char* island_help_text(void) {
  // The first piece is made a std::string so that + joins the parts; adjacent literals, the usage
  // line among them, are already merged by the compiler.
  static const std::string text = std::string(ISLAND_USAGE_LINE
         "Aligns Network 1 (the smaller) to Network 2 with the ORLAN++ genetic search on R\n"
         "islands, the ranks of an MPI job: each rank evolves a population of its own with\n"
         "its own threads, and every K generations sends copies of its M best members to the\n"
         "next rank of a ring (rank r to r + 1 mod R), which puts them in place of its M\n"
         "lowest-ranked members. Rank 0 alone writes the files and the log, those of the\n"
         "best member over all islands (ties: the lowest rank); the log is orlan-batch's,\n"
         "after a first line naming the ranks and threads. With one rank the files are\n"
         "those of orlan-batch with the same options.\n"
         "\n"
         "Options of orlan-batch, for every rank:\n") +
      batch_help_run_options() +
      "  --refine SECONDS           after the search, each rank improves its own best\n"
         "                             alignment by simulated annealing on its threads for\n"
         "                             SECONDS (within --time-limit; P% gives P per cent of\n"
         "                             --time-limit, which alone gives 90%; 0 for none); the\n"
         "                             job keeps the best of all ranks\n"
         "  --refine-moves M           the same with a budget of M moves per thread,\n"
         "                             repeatable with --seed at fixed ranks and threads\n"
         "  --refine-start START       search (the default): each rank's refinement starts\n"
         "                             from its best; relax: from a rounded relaxation of\n"
         "                             the pair, when that scores higher\n"
         "  --checkpoint-every K       every rank saves its whole search state every K\n"
         "                             generations (and at generation 0) to\n"
         "                             DIR/NAME_checkpoint_RANK.orl (one rank:\n"
         "                             DIR/NAME_checkpoint.orl)\n"
         "  --checkpoint PATH          save checkpoints to PATH instead, \"%r\" standing for\n"
         "                             the rank (needed with more than one rank); also saves\n"
         "                             them when the search stops early\n"
         "  --resume FILE              go on with the job saved in the checkpoints FILE\n"
         "                             (\"%r\": the rank), started with as many ranks; only\n"
         "                             --threads, --time-limit, --checkpoint-every,\n"
         "                             --checkpoint, --quiet and the options of the\n"
         "                             exchanges (give those of the first job) may be given\n"
         "  --quiet                    no progress bar\n"
         "\n"
         "Options of the exchanges:\n"
         "  --migration-interval K     generations between exchanges (default " ISLAND_NUMBER(
             ISLAND_DEFAULT_INTERVAL) ")\n"
         "  --migrants M               members sent per exchange, 0 for none, at most the\n"
         "                             population size (default: a twentieth of the\n"
         "                             population size, at least 1)\n"
         "  -h, --help                 this text\n"
         "  --version                  the version, and the commit when built from a git\n"
         "                             checkout (\"-dirty\": with files changed)\n"
         "\n"
         "The seed of rank r is S + r (modulo 2^32), so a seeded job repeats with the same\n"
         "ranks and threads. A \"%r\" in the path of --initial-population stands for the\n"
         "rank, so that each island can start from a list of its own.\n"
         "Options also take the form --name=VALUE, and may be shortened while unambiguous.\n"
         "The ranks agree at every generation end whether to stop, so a time limit stops\n"
         "them all at the same generation. A rank that dies ends the whole job.\n"
         "Exit status: 0 when the run ended normally (also when stopped by its time limit),\n"
         "1 when it was refused or abandoned or ended by a second signal, 2 for bad usage,\n"
         "130 or 143 when stopped by SIGINT or SIGTERM.\n";
  return text.c_str();
}

// Works in two passes, one measuring and one copying, and both must recognise "%r" in the same way
// or the copy would overrun its block. For "ck_%r.orl" and rank 3 the first pass counts 3 + 1 + 4
// = 8, so 9 bytes are allocated with the terminator.
char* island_rank_path(const char* path, int rank) {
  // Sixteen bytes hold any 32-bit int: the longest, "-2147483648", takes 11 characters and a
  // terminator.
  char number[16];
  const size_t digits = static_cast<size_t>(snprintf(number, sizeof number, "%d", rank));
  size_t length = 0;
  for (const char* c = path; *c; c++) {
    // Reading c[1] stays within the string because c[0] is not the terminator. A "%" at the end or
    // before another letter is therefore copied as it is.
    const bool mark = c[0] == '%' && c[1] == 'r';
    length += mark ? digits : 1;
    // Steps over the "r"; the loop's own increment steps over the "%".
    if (mark) c++;
  }
  char* copy = static_cast<char*>(orl_malloc(length + 1));
  if (!copy) return nullptr;
  char* out = copy;
  for (const char* c = path; *c; c++) {
    if (c[0] == '%' && c[1] == 'r') {
      memcpy(out, number, digits);
      out += digits;
      c++;
    } else {
      *out++ = *c;
    }
  }
  *out = '\0';
  // The caller owns the copy and releases it with orl_free, even when path held no "%r".
  return copy;
}
