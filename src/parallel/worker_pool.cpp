// SPDX-License-Identifier: MIT
#include "parallel/worker_pool.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>

#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "parallel/processors.h"

namespace {

// Countdown of the start-failure hook and the serial schedule flag; only the run's own
// thread creates pools and runs jobs, so no lock.
int starts_until_failure = 0;
bool serial_schedule = false;

// How long an idle thread keeps watching for the next job before it sleeps. A step's serial
// part between two jobs (the ranking, the wheel) takes well under this, so during a run the
// threads see each job at once instead of being woken one after another by the system, which
// takes tens of microseconds per thread. A pool with more threads than the processors it may
// run on (numprocs) does not watch: a watching thread would hold a processor that a working
// one needs.
const std::chrono::microseconds SPIN_BEFORE_SLEEP(2000);

}  // namespace

struct worker_slot {
  worker_pool* pool;
  int index;
  pthread_t handle;
};

struct worker_pool {
  int count;           // T: the calling thread is worker 0, threads run workers 1 .. T-1
  worker_slot* slots;  // count; slot 0 has no thread
  std::chrono::microseconds spin;  // SPIN_BEFORE_SLEEP, or 0 with more threads than processors
  std::mutex lock;
  std::condition_variable wake;         // a new job or the stop, for sleeping threads
  std::condition_variable done;         // the last thread left the job, for a sleeping caller
  std::condition_variable first_ended;  // the last first-stage item ended, for sleepers
  std::atomic<unsigned long> job{0};    // jobs published so far; advanced under the lock
  std::atomic<bool> stopping{false};
  int sleepers = 0;          // threads waiting on wake, under the lock
  std::atomic<int> busy{0};  // threads that have not left the current job
  // The current job; written before job is advanced.
  worker_pool_body first_body = nullptr;
  worker_pool_body body = nullptr;
  void* data = nullptr;
  int first_count = 0;
  int item_count = 0;
  int chunk = 1;
  std::atomic<int> first_next{0};  // first first-stage item not yet handed out
  std::atomic<int> first_done{0};  // first-stage items ended
  std::atomic<int> next{0};        // first item not yet handed out
};

namespace {

// A short pause while watching a value another thread will change: the processor's hint
// where there is one, else only a compiler barrier, so that the value is read again. Never a
// system call: a yield here would hand the processor away on every round of the watch.
void spin_pause() {
#if (defined(__x86_64__) || defined(__i386__)) && !defined(ORLAN_PORTABLE)
  __builtin_ia32_pause();
#elif defined(__aarch64__) && !defined(ORLAN_PORTABLE)
  asm volatile("yield" ::: "memory");
#else
  std::atomic_signal_fence(std::memory_order_seq_cst);
#endif
}

// Watches until ready() holds, for at most spin; true when it did.
template <class Ready>
bool spin_until(std::chrono::microseconds spin, const Ready& ready) {
  if (ready()) return true;
  if (spin.count() == 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + spin;
  for (;;) {
    for (int k = 0; k < 64; k++) {
      if (ready()) return true;
      spin_pause();
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
  }
}

// The first stage's items, then the wait for those still running elsewhere: watched for as
// long as the pool watches between jobs, then asleep until the last one ends.
void job_first_stage(worker_pool* pool, int worker) {
  const int count = pool->first_count;
  for (;;) {
    const int i = pool->first_next.fetch_add(1, std::memory_order_relaxed);
    if (i >= count) break;
    pool->first_body(pool->data, i, worker);
    if (pool->first_done.fetch_add(1, std::memory_order_acq_rel) == count - 1) {
      std::lock_guard<std::mutex> hold(pool->lock);
      pool->first_ended.notify_all();
    }
  }
  auto ended = [&] { return pool->first_done.load(std::memory_order_acquire) >= count; };
  if (spin_until(pool->spin, ended)) return;
  std::unique_lock<std::mutex> hold(pool->lock);
  pool->first_ended.wait(hold, ended);
}

void job_items(worker_pool* pool, int worker) {
  if (pool->first_count > 0) job_first_stage(pool, worker);
  const int count = pool->item_count;
  const int chunk = pool->chunk;
  for (;;) {
    const int from = pool->next.fetch_add(chunk, std::memory_order_relaxed);
    if (from >= count) return;
    const int to = count - from < chunk ? count : from + chunk;
    for (int i = from; i < to; i++) pool->body(pool->data, i, worker);
  }
}

// Waits for a job after the one numbered seen, or the stop; false on the stop.
bool job_wait(worker_pool* pool, unsigned long seen) {
  auto ready = [&] {
    return pool->stopping.load(std::memory_order_acquire) ||
           pool->job.load(std::memory_order_acquire) != seen;
  };
  if (!spin_until(pool->spin, ready)) {
    std::unique_lock<std::mutex> hold(pool->lock);
    pool->sleepers++;
    pool->wake.wait(hold, ready);
    pool->sleepers--;
  }
  return !pool->stopping.load(std::memory_order_acquire);
}

// The thread's leaving of a job; the last one to leave wakes a caller that sleeps.
void job_leave(worker_pool* pool) {
  if (pool->busy.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  std::lock_guard<std::mutex> hold(pool->lock);
  pool->done.notify_one();
}

void* worker_main(void* arg) {
  worker_slot* self = static_cast<worker_slot*>(arg);
  worker_pool* pool = self->pool;
  unsigned long seen = 0;
  while (job_wait(pool, seen)) {
    seen = pool->job.load(std::memory_order_acquire);
    job_items(pool, self->index);
    job_leave(pool);
  }
  return nullptr;
}

int thread_start(worker_slot* slot) {
  if (starts_until_failure > 0 && --starts_until_failure == 0) return 1;
  return pthread_create(&slot->handle, nullptr, worker_main, slot);
}

// Stops and joins the threads of workers 1 .. started-1, then releases the pool.
void pool_release(worker_pool* pool, int started) {
  {
    std::lock_guard<std::mutex> hold(pool->lock);
    pool->stopping.store(true, std::memory_order_release);
  }
  pool->wake.notify_all();
  for (int k = 1; k < started; k++) pthread_join(pool->slots[k].handle, nullptr);
  orl_free(pool->slots);
  pool->~worker_pool();
  orl_free(pool);
}

[[noreturn]] void pool_no_memory() {
  orl_error_of(ORL_FAILURE_MEMORY, "Allocation error.");
  orl_quit(1);
}

// Publishes the job whose fields are set: threads watching see it at once, sleeping ones
// are woken.
void job_publish(worker_pool* pool) {
  pool->busy.store(pool->count - 1, std::memory_order_relaxed);
  bool sleeping = false;
  {
    std::lock_guard<std::mutex> hold(pool->lock);
    pool->job.fetch_add(1, std::memory_order_release);
    sleeping = pool->sleepers > 0;
  }
  if (sleeping) pool->wake.notify_all();
}

// Waits, after the caller's own part of the job, until every thread has left it.
void job_join(worker_pool* pool) {
  auto left = [&] { return pool->busy.load(std::memory_order_acquire) == 0; };
  if (spin_until(pool->spin, left)) return;
  std::unique_lock<std::mutex> hold(pool->lock);
  pool->done.wait(hold, left);
}

}  // namespace

worker_pool* worker_pool_create(int count) {
  void* block = orl_malloc(sizeof(worker_pool));
  if (!block) pool_no_memory();
  worker_pool* pool = new (block) worker_pool;
  pool->count = count;
  pool->spin = count <= numprocs() ? SPIN_BEFORE_SLEEP : std::chrono::microseconds(0);
  pool->slots = static_cast<worker_slot*>(orl_malloc_array(count, sizeof(worker_slot)));
  if (!pool->slots) {
    pool_release(pool, 0);
    pool_no_memory();
  }
  for (int k = 0; k < count; k++) {
    pool->slots[k].pool = pool;
    pool->slots[k].index = k;
    if (k > 0 && thread_start(&pool->slots[k]) != 0) {
      pool_release(pool, k);
      orl_error_of(ORL_FAILURE_SYSTEM, "Error creating thread %d. Too many threads?", k);
      orl_quit(1);
    }
  }
  return pool;
}

void worker_pool_run(worker_pool* pool, int count, int chunk, worker_pool_body body, void* data) {
  worker_pool_run_staged(pool, 0, nullptr, count, chunk, body, data);
}

void worker_pool_run_staged(worker_pool* pool, int first_count, worker_pool_body first_body,
                            int count, int chunk, worker_pool_body body, void* data) {
  if (first_count < 0) first_count = 0;
  if (serial_schedule) {
    for (int i = 0; i < first_count; i++) first_body(data, i, 0);
    for (int i = 0; i < count; i++) body(data, i, 0);
    return;
  }
  if (count <= 0 && first_count == 0) return;
  pool->first_body = first_body;
  pool->first_count = first_count;
  pool->first_next.store(0, std::memory_order_relaxed);
  pool->first_done.store(0, std::memory_order_relaxed);
  pool->body = body;
  pool->data = data;
  pool->item_count = count;
  pool->chunk = chunk < 1 ? 1 : chunk;
  pool->next.store(0, std::memory_order_relaxed);
  job_publish(pool);
  job_items(pool, 0);
  job_join(pool);
}

void worker_pool_delete(worker_pool* pool) {
  if (!pool) return;
  pool_release(pool, pool->count);
}

void worker_pool_fail_after(int n) { starts_until_failure = n > 0 ? n : 0; }

void worker_pool_serial_schedule(int on) { serial_schedule = on != 0; }
