// The worker threads of one ranking or breeding step: started in order, joined in order.
#ifndef ORLAN_GA_WORKER_THREADS_H
#define ORLAN_GA_WORKER_THREADS_H

#include <cstddef>

/* worker_threads_run: starts count POSIX threads (default attributes), worker k running
 * body on the record at args + k * record_size, then joins them in order. The caller owns
 * args and keeps it alive (and guarded) across the call. When worker k cannot be started,
 * the workers already started are joined first, then the run is abandoned with "Error
 * creating thread %d. Too many threads?" (k). The handle array that cannot be obtained
 * abandons with "Allocation error.". Allocates the count handles only. Cost: count thread
 * starts and joins. */
void worker_threads_run(void* (*body)(void*), void* args, size_t record_size, int count);

/* worker_threads_fail_after: test hook. With n >= 1 the n-th thread start from now on
 * reports failure (once); 0 turns the hook off. */
void worker_threads_fail_after(int n);

#endif
