// SPDX-License-Identifier: MIT
// The command line of orlan-islands: orlan-batch's options, read by its parser, and the two
// options of the exchanges.
#ifndef ORLAN_ISLANDS_ISLAND_OPTIONS_H
#define ORLAN_ISLANDS_ISLAND_OPTIONS_H

#include <cstddef>

#include "cli/batch_options.h"
#include "islands/island.h"
#include "run/orlanparams.h"

/* island_options_parse: batch_options_parse_extra with "--migration-interval K" (a whole
 * number from 1) and "--migrants M" (a whole number from 0) into plan, which keeps its values
 * for options not given (ISLAND_DEFAULT_MIGRANTS: a twentieth of the population). Returns a
 * batch_action, the problem as batch_options_parse leaves it ("bad value for --migrants: x");
 * --evaluate, --draw, --draw-components, --report and --tables are bad usage here
 * ("--evaluate runs no search: use orlan-batch", "--draw and --draw-components are not options
 * of orlan-islands: use orlan-batch --evaluate on the final alignment", "--report is not an
 * option of orlan-islands: use orlan-batch --evaluate on the final alignment", "--tables is not
 * an option of orlan-islands: use orlan-batch"). Cost: O(argc). */
int island_options_parse(int argc, char** argv, orlanparams* p, batch_options* options,
                         island_plan* plan, char* problem, size_t problem_size);

// The synopsis that opens the help and follows every usage problem.
#define ISLAND_USAGE_LINE \
  "usage: mpirun -n R orlan-islands --network1 PATH --network2 PATH [OPTION]...\n"

/* island_help_text: the full help (options, defaults, exit statuses). */
const char* island_help_text(void);

/* island_rank_path: a heap copy of path (orl_alloc) with every "%r" replaced by rank in
 * decimal; null when it cannot be had. Cost: O(length). */
char* island_rank_path(const char* path, int rank);

#endif
