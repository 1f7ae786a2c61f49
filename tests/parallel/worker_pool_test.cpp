#include "parallel/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "run/orl_alloc.h"
#include "support/test_support.h"

namespace {

struct pool_deleter {
  void operator()(worker_pool* pool) const { worker_pool_delete(pool); }
};
using pool_ptr = std::unique_ptr<worker_pool, pool_deleter>;

// What a job saw: how often each item ran, on which worker, and from which thread.
struct tally {
  std::vector<std::atomic<int>> runs;
  std::vector<int> worker;
  std::vector<std::thread::id> thread;
  std::vector<int> order;  // items in the order they ran (serial schedule only)
  explicit tally(int count) : runs(count), worker(count, -1), thread(count) {}
};

void count_item(void* data, int item, int worker) {
  tally* t = static_cast<tally*>(data);
  t->runs[item]++;
  t->worker[item] = worker;
  t->thread[item] = std::this_thread::get_id();
}

void record_order(void* data, int item, int worker) {
  count_item(data, item, worker);
  static_cast<tally*>(data)->order.push_back(item);
}

TEST(WorkerPool, EveryItemRunsOnceOnAWorkerOfThePool) {
  struct {
    int threads, count, chunk;
  } cases[] = {{1, 10, 1}, {3, 0, 4}, {3, 2, 1}, {4, 1000, 8}, {4, 7, 100}, {8, 999, 3},
               {2, 50, 0}};
  for (auto& c : cases) {
    pool_ptr pool(worker_pool_create(c.threads));
    EXPECT_EQ(worker_pool_threads(pool.get()), c.threads);
    tally t(c.count);
    worker_pool_run(pool.get(), c.count, c.chunk, count_item, &t);
    for (int i = 0; i < c.count; i++) {
      EXPECT_EQ(t.runs[i], 1) << "item " << i << " of " << c.count;
      EXPECT_GE(t.worker[i], 0);
      EXPECT_LT(t.worker[i], c.threads);
      EXPECT_NE(t.thread[i], std::this_thread::get_id()) << "the caller only waits";
    }
  }
}

TEST(WorkerPool, OnePoolServesManyJobsWithTheSameThreads) {
  pool_ptr pool(worker_pool_create(4));
  std::vector<std::thread::id> seen_by_worker(4);
  for (int job = 0; job < 300; job++) {
    tally t(64);
    worker_pool_run(pool.get(), 64, 2, count_item, &t);
    for (int i = 0; i < 64; i++) {
      ASSERT_EQ(t.runs[i], 1) << "job " << job << ", item " << i;
      std::thread::id& known = seen_by_worker[t.worker[i]];
      if (known == std::thread::id()) known = t.thread[i];
      ASSERT_EQ(t.thread[i], known) << "worker " << t.worker[i] << " is always one thread";
    }
  }
}

TEST(WorkerPool, SerialScheduleRunsTheItemsInOrderOnTheCaller) {
  pool_ptr pool(worker_pool_create(3));
  worker_pool_serial_schedule(1);
  tally t(20);
  worker_pool_run(pool.get(), 20, 4, record_order, &t);
  worker_pool_serial_schedule(0);
  for (int i = 0; i < 20; i++) {
    EXPECT_EQ(t.order[i], i);
    EXPECT_EQ(t.worker[i], 0);
    EXPECT_EQ(t.thread[i], std::this_thread::get_id());
  }
  tally after(20);
  worker_pool_run(pool.get(), 20, 4, count_item, &after);
  for (int i = 0; i < 20; i++) EXPECT_NE(after.thread[i], std::this_thread::get_id());
}

TEST(WorkerPool, FailedThreadStartStopsTheOthersAndNamesTheThread) {
  for (int k = 0; k < 4; k++) {
    worker_pool_fail_after(k + 1);
    EXPECT_EQ(abandon_message([] { worker_pool_create(4); }),
              "Error creating thread " + std::to_string(k) + ". Too many threads?");
    worker_pool_fail_after(0);
  }
}

TEST(WorkerPool, FailedAllocationAbandons) {
  for (long n : {1L, 2L}) {
    orl_alloc_fail_after(n);
    EXPECT_EQ(abandon_message([] { worker_pool_create(3); }), "Allocation error.");
    orl_alloc_fail_after(0);
  }
}

}  // namespace
