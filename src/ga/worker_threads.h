// The worker threads of one ranking or breeding step: started in order, joined in order.
#ifndef ORLAN_GA_WORKER_THREADS_H
#define ORLAN_GA_WORKER_THREADS_H

#include <cstddef>

#include "run/orl_alloc.h"
#include "run/orl_error.h"
#include "run/orl_guard.h"

/* worker_threads_run: starts count POSIX threads (default attributes), worker k running
 * body on the record at args + k * record_size, then joins them in order. The caller owns
 * args and keeps it alive (and guarded) across the call. When worker k cannot be started,
 * the workers already started are joined first, then the run is abandoned with "Error
 * creating thread %d. Too many threads?" (k). The handle array that cannot be obtained
 * abandons with "Allocation error.". Allocates the count handles only. Cost: count thread
 * starts and joins. */
void worker_threads_run(void* (*body)(void*), void* args, size_t record_size, int count);

/* worker_threads_run_records: obtains count records of type Record, fills record k with
 * fill(k), runs the workers on them with worker_threads_run and releases them. The array that
 * cannot be obtained abandons with "Allocation error."; otherwise as worker_threads_run.
 * Allocates the records and the handles only. */
template <class Record, class Fill>
void worker_threads_run_records(void* (*body)(void*), int count, const Fill& fill) {
  orl_block_guard block(orl_malloc_array(count, sizeof(Record)));
  Record* records = static_cast<Record*>(block.get());
  if (!records) {
    orl_error("Allocation error.");
    orl_quit(1);
  }
  for (int k = 0; k < count; k++) records[k] = fill(k);
  worker_threads_run(body, records, sizeof(Record), count);
}

/* worker_threads_fail_after: test hook. With n >= 1 the n-th thread start from now on
 * reports failure (once); 0 turns the hook off. */
void worker_threads_fail_after(int n);

#endif
