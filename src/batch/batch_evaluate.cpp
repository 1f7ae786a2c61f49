#include "batch/batch_evaluate.h"

#include <cstdio>

#include "run/launch.h"
#include "run/orl_error.h"

int batch_evaluate(orlanparams* p, const char* alignment_path) {
  if (launch_check_evaluate(p) == 0 && launch_evaluate(p, alignment_path) == 0) return 0;
  // An output file that could not be written leaves no error text; its line is in the log.
  if (orlanerrorp) fprintf(stderr, "%s\n", orl_errstr);
  return 1;
}
