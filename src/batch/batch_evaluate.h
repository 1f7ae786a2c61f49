// The --evaluate action of orlan-batch: scoring an existing alignment file, no search.
#ifndef ORLAN_BATCH_BATCH_EVALUATE_H
#define ORLAN_BATCH_BATCH_EVALUATE_H

#include "run/orlanparams.h"

/* batch_evaluate: launch_check_evaluate and launch_evaluate of the alignment file at
 * alignment_path with p; an error text goes to standard error. Returns 0 when the alignment
 * was scored and its statistics written, 1 when it was refused. Cost: evaluate_alignment's. */
int batch_evaluate(orlanparams* p, const char* alignment_path);

#endif
