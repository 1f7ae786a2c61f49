// SPDX-License-Identifier: MIT
// A pool of worker threads started once and handed one job after another: a parallel loop
// over items 0 .. count-1 whose body gets the item and the index of the worker running it,
// so that each worker keeps scratch of its own. Idle workers take the next chunk of items
// from a shared counter, so a slow core never holds the others back. The calling thread is
// worker 0 of each job; between jobs the threads watch for the next one for a short while
// before they sleep, so that the jobs of a step do not wait for threads to be woken. A pool
// with more threads than the processors it may run on never watches.
#ifndef ORLAN_PARALLEL_WORKER_POOL_H
#define ORLAN_PARALLEL_WORKER_POOL_H

struct worker_pool;

// The body of a job: called once per item with the job's data and the index (0 .. T-1) of
// the worker running it. It may not abandon the run: a failure is recorded in the data or in
// the worker's scratch and reported by the caller after worker_pool_run returns.
typedef void (*worker_pool_body)(void* data, int item, int worker);

/* worker_pool_create: a pool of count workers (count >= 1): starts the count - 1 threads of
 * workers 1 .. count-1, which wait for jobs. Abandons with "Allocation error." when the
 * record cannot be obtained, or with "Error creating thread %d. Too many threads?" (k) when
 * the thread of worker k cannot be started, after stopping and joining the threads already
 * started. Cost: count - 1 thread starts. */
worker_pool* worker_pool_create(int count);

/* worker_pool_run: calls body(data, item, worker) for every item 0 .. count-1, handing the
 * items out in chunks of chunk (at least 1) consecutive items to whichever worker is free,
 * the calling thread as worker 0, and returns once all are done. Every write of the job is
 * visible to the caller afterwards. Under the serial schedule (worker_pool_serial_schedule)
 * the items run in order on the calling thread, as worker 0. Never fails, allocates nothing.
 * Cost: the items' work over T workers, plus waking the threads that have gone to sleep
 * (those idle for more than about 2 ms). */
void worker_pool_run(worker_pool* pool, int count, int chunk, worker_pool_body body, void* data);

/* worker_pool_run_staged: one job in two stages: first_body(data, item, worker) for every
 * item 0 .. first_count-1, one item at a time, then body(data, item, worker) for every item
 * 0 .. count-1 in chunks as worker_pool_run; a worker begins the second stage only once every
 * first-stage item has ended (it waits for those still running: watching for up to about
 * 2 ms, not at all in a pool with more threads than numprocs(), then asleep), and every write
 * of the first stage is visible to the second. Under the serial schedule the first stage's
 * items run in order, then the second's. Never fails, allocates nothing. Cost: as the two
 * jobs, less one hand-over. */
void worker_pool_run_staged(worker_pool* pool, int first_count, worker_pool_body first_body,
                            int count, int chunk, worker_pool_body body, void* data);

/* worker_pool_delete: stops and joins the threads, then releases the pool; null does nothing.
 * Not while a job runs. */
void worker_pool_delete(worker_pool* pool);

/* worker_pool_fail_after: test hook. With n >= 1 the n-th thread start from now on reports
 * failure (once); 0 turns the hook off. */
void worker_pool_fail_after(int n);

/* worker_pool_serial_schedule: test hook. With 1, every later worker_pool_run runs its items
 * one after another on the calling thread; 0 restores the parallel schedule. */
void worker_pool_serial_schedule(int on);

#endif
