#include "parallel/worker_pool.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <new>
#include <thread>

#include "run/orl_alloc.h"
#include "run/orl_error.h"

namespace {

// Countdown of the start-failure hook and the serial schedule flag; only the run's own
// thread creates pools and runs jobs, so no lock.
int starts_until_failure = 0;
bool serial_schedule = false;

}  // namespace

struct worker_slot {
  worker_pool* pool;
  int index;
  pthread_t handle;
};

struct worker_pool {
  int count;
  worker_slot* slots;  // count
  std::mutex lock;
  std::condition_variable wake;  // a new job or the stop
  std::condition_variable done;  // the last worker left the job
  unsigned long job = 0;         // number of jobs published so far
  bool stopping = false;
  int busy = 0;  // workers that have not finished the current job
  // The current job; written under the lock before job is advanced.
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

// A short pause while another worker ends its first-stage item (tens of microseconds).
void spin_pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

void job_first_stage(worker_pool* pool, int worker) {
  const int count = pool->first_count;
  for (;;) {
    const int i = pool->first_next.fetch_add(1, std::memory_order_relaxed);
    if (i >= count) break;
    pool->first_body(pool->data, i, worker);
    pool->first_done.fetch_add(1, std::memory_order_release);
  }
  while (pool->first_done.load(std::memory_order_acquire) < count) spin_pause();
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

void* worker_main(void* arg) {
  worker_slot* self = static_cast<worker_slot*>(arg);
  worker_pool* pool = self->pool;
  unsigned long seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> hold(pool->lock);
      pool->wake.wait(hold, [&] { return pool->stopping || pool->job != seen; });
      if (pool->stopping) return nullptr;
      seen = pool->job;
    }
    job_items(pool, self->index);
    std::lock_guard<std::mutex> hold(pool->lock);
    if (--pool->busy == 0) pool->done.notify_one();
  }
}

int thread_start(worker_slot* slot) {
  if (starts_until_failure > 0 && --starts_until_failure == 0) return 1;
  return pthread_create(&slot->handle, nullptr, worker_main, slot);
}

// Stops and joins the first started threads, then releases the pool.
void pool_release(worker_pool* pool, int started) {
  {
    std::lock_guard<std::mutex> hold(pool->lock);
    pool->stopping = true;
  }
  pool->wake.notify_all();
  for (int k = 0; k < started; k++) pthread_join(pool->slots[k].handle, nullptr);
  orl_free(pool->slots);
  pool->~worker_pool();
  orl_free(pool);
}

[[noreturn]] void pool_no_memory() {
  orl_error("Allocation error.");
  orl_quit(1);
}

}  // namespace

worker_pool* worker_pool_create(int count) {
  void* block = orl_malloc(sizeof(worker_pool));
  if (!block) pool_no_memory();
  worker_pool* pool = new (block) worker_pool;
  pool->count = count;
  pool->slots = static_cast<worker_slot*>(orl_malloc_array(count, sizeof(worker_slot)));
  if (!pool->slots) {
    pool_release(pool, 0);
    pool_no_memory();
  }
  for (int k = 0; k < count; k++) {
    pool->slots[k].pool = pool;
    pool->slots[k].index = k;
    if (thread_start(&pool->slots[k]) != 0) {
      pool_release(pool, k);
      orl_error("Error creating thread %d. Too many threads?", k);
      orl_quit(1);
    }
  }
  return pool;
}

int worker_pool_threads(const worker_pool* pool) { return pool->count; }

void worker_pool_run(worker_pool* pool, int count, int chunk, worker_pool_body body,
                     void* data) {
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
  {
    std::lock_guard<std::mutex> hold(pool->lock);
    pool->first_body = first_body;
    pool->first_count = first_count;
    pool->first_next.store(0, std::memory_order_relaxed);
    pool->first_done.store(0, std::memory_order_relaxed);
    pool->body = body;
    pool->data = data;
    pool->item_count = count;
    pool->chunk = chunk < 1 ? 1 : chunk;
    pool->next.store(0, std::memory_order_relaxed);
    pool->busy = pool->count;
    pool->job++;
  }
  pool->wake.notify_all();
  std::unique_lock<std::mutex> hold(pool->lock);
  pool->done.wait(hold, [&] { return pool->busy == 0; });
}

void worker_pool_delete(worker_pool* pool) {
  if (!pool) return;
  pool_release(pool, pool->count);
}

void worker_pool_fail_after(int n) { starts_until_failure = n > 0 ? n : 0; }

void worker_pool_serial_schedule(int on) { serial_schedule = on != 0; }
