/*
 * Runs one batch of POSIX threads over an array of equal-sized records, one record per thread, and
 * returns only once the whole batch has been joined.
 */
#include "ga/worker_threads.h"

#include <pthread.h>

#include "run/orl_alloc.h"
#include "run/orl_error.h"
#include "run/orl_guard.h"

namespace {

// Countdown of the test hook; only the run's own thread starts workers, so no lock.
int starts_until_failure = 0;

int thread_start(pthread_t* handle, void* (*body)(void*), void* arg) {
  // Set to 3, the countdown lets two starts through; the third returns 1 without creating a thread
  // and leaves 0, which is off.
  if (starts_until_failure > 0 && --starts_until_failure == 0) return 1;
  return pthread_create(handle, nullptr, body, arg);
}

void threads_join(pthread_t* handles, int count) {
  for (int k = 0; k < count; k++) pthread_join(handles[k], nullptr);
}

}  // namespace

void worker_threads_fail_after(int n) { starts_until_failure = n > 0 ? n : 0; }

void worker_threads_run(void* (*body)(void*), void* args, size_t record_size, int count) {
  orl_block_guard block(orl_malloc_array(count, sizeof(pthread_t)));
  pthread_t* handles = static_cast<pthread_t*>(block.get());
  if (!handles) {
    orl_error("Allocation error.");
    orl_quit(1);
  }
  // The record type is unknown here, so the stride is in bytes: with 24-byte records, worker 2
  // gets args + 48.
  char* records = static_cast<char*>(args);
  for (int k = 0; k < count; k++) {
    if (thread_start(&handles[k], body, records + k * record_size) != 0) {
      // Only handles 0 .. k-1 hold started threads, so the join stops before k.
      threads_join(handles, k);
      orl_error("Error creating thread %d. Too many threads?", k);
      orl_quit(1);
    }
  }
  threads_join(handles, count);
}
