// SPDX-License-Identifier: MIT
#include "parallel/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/orl_alloc.h"
#include "parallel/processors.h"
#include "support/processor_mask.h"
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

// A job of items that each wait (for up to a minute) until every item has begun: no worker
// can take a second item before then, so the items run on as many distinct workers.
struct rendezvous {
  tally seen;
  std::atomic<int> begun{0};
  explicit rendezvous(int count) : seen(count) {}
};

void meet_item(void* data, int item, int worker) {
  rendezvous* r = static_cast<rendezvous*>(data);
  count_item(&r->seen, item, worker);
  r->begun++;
  const int count = static_cast<int>(r->seen.worker.size());
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (r->begun < count && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
}

TEST(WorkerPool, EveryItemRunsOnceOnAWorkerOfThePool) {
  struct {
    int threads, count, chunk;
  } cases[] = {{1, 10, 1},  {3, 0, 4},   {3, 2, 1}, {4, 1000, 8},
               {4, 7, 100}, {8, 999, 3}, {2, 50, 0}};
  for (auto& c : cases) {
    pool_ptr pool(worker_pool_create(c.threads));
    // T items that wait for one another run on T distinct workers (each below T, as below):
    // the pool has its T workers.
    rendezvous r(c.threads);
    worker_pool_run(pool.get(), c.threads, 1, meet_item, &r);
    EXPECT_EQ(std::set<int>(r.seen.worker.begin(), r.seen.worker.end()).size(),
              static_cast<size_t>(c.threads));
    for (int w : r.seen.worker) EXPECT_LT(w, c.threads);
    tally t(c.count);
    worker_pool_run(pool.get(), c.count, c.chunk, count_item, &t);
    for (int i = 0; i < c.count; i++) {
      EXPECT_EQ(t.runs[i], 1) << "item " << i << " of " << c.count;
      EXPECT_GE(t.worker[i], 0);
      EXPECT_LT(t.worker[i], c.threads);
      EXPECT_EQ(t.thread[i] == std::this_thread::get_id(), t.worker[i] == 0)
          << "worker 0 is the caller, the others the pool's threads";
    }
  }
}

TEST(WorkerPool, OnePoolServesManyJobsWithTheSameThreads) {
  pool_ptr pool(worker_pool_create(4));
  std::vector<std::thread::id> seen_by_worker(4);
  for (int job = 0; job < 300; job++) {
    // Now and then a pause long enough for the idle threads to go to sleep, so that jobs
    // find them both watching and sleeping.
    if (job % 50 == 49) std::this_thread::sleep_for(std::chrono::milliseconds(5));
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
  for (int i = 0; i < 20; i++) {
    EXPECT_EQ(after.thread[i] == std::this_thread::get_id(), after.worker[i] == 0);
  }
}

// A staged job: how many first-stage items had ended when each second-stage item began.
struct staged_tally {
  tally first;
  tally second;
  std::atomic<int> first_ended{0};
  std::vector<int> first_ended_seen;
  bool serial;  // the order of the first stage is recorded under the serial schedule only
  staged_tally(int first_count, int count, bool in_order)
      : first(first_count), second(count), first_ended_seen(count, -1), serial(in_order) {}
};

void staged_first(void* data, int item, int worker) {
  staged_tally* t = static_cast<staged_tally*>(data);
  // Long enough that the other workers reach the second stage's gate before it ends.
  std::this_thread::sleep_for(std::chrono::microseconds(200));
  if (t->serial)
    record_order(&t->first, item, worker);
  else
    count_item(&t->first, item, worker);
  t->first_ended++;
}

void staged_second(void* data, int item, int worker) {
  staged_tally* t = static_cast<staged_tally*>(data);
  t->first_ended_seen[item] = t->first_ended;
  count_item(&t->second, item, worker);
}

TEST(WorkerPool, AStagedJobEndsEveryFirstItemBeforeAnySecondItemBegins) {
  struct {
    int threads, first_count, count, chunk;
    bool serial;
  } cases[] = {{4, 4, 400, 4, false}, {8, 3, 1000, 1, false}, {3, 7, 5, 2, false},
               {2, 0, 30, 3, false},  {5, 5, 0, 1, false},    {3, 3, 12, 4, true}};
  for (auto& c : cases) {
    pool_ptr pool(worker_pool_create(c.threads));
    worker_pool_serial_schedule(c.serial ? 1 : 0);
    for (int job = 0; job < 20; job++) {
      staged_tally t(c.first_count, c.count, c.serial);
      worker_pool_run_staged(pool.get(), c.first_count, staged_first, c.count, c.chunk,
                             staged_second, &t);
      for (int i = 0; i < c.first_count; i++) ASSERT_EQ(t.first.runs[i], 1) << "first " << i;
      for (int i = 0; i < c.count; i++) {
        ASSERT_EQ(t.second.runs[i], 1) << "second " << i;
        ASSERT_EQ(t.first_ended_seen[i], c.first_count) << c.threads << " threads, item " << i;
      }
      if (c.serial) {
        for (int i = 0; i < c.first_count; i++) ASSERT_EQ(t.first.order[i], i);
        for (int i = 0; i < c.count; i++) ASSERT_EQ(t.second.thread[i], std::this_thread::get_id());
      }
    }
    worker_pool_serial_schedule(0);
  }
}

TEST(WorkerPool, AStagedJobWaitsAsleepInAPoolWithMoreThreadsThanProcessors) {
  // On one processor a pool of four never watches: the workers that reach the second stage
  // early sleep until the last first-stage item has ended.
  processor_mask mask(1);
  ASSERT_EQ(numprocs(), 1);
  pool_ptr pool(worker_pool_create(4));
  for (int job = 0; job < 20; job++) {
    staged_tally t(3, 40, false);
    worker_pool_run_staged(pool.get(), 3, staged_first, 40, 1, staged_second, &t);
    for (int i = 0; i < 3; i++) ASSERT_EQ(t.first.runs[i], 1) << "first " << i;
    for (int i = 0; i < 40; i++) {
      ASSERT_EQ(t.second.runs[i], 1) << "second " << i;
      ASSERT_EQ(t.first_ended_seen[i], 3) << "item " << i;
    }
  }
}

TEST(Processors, CountsTheAffinityMaskNotTheMachine) {
  for (int wanted : {1, 2}) {
    processor_mask mask(wanted);
    EXPECT_EQ(numprocs(), mask.count);
  }
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(numprocs(), CPU_COUNT(&all));
}

TEST(WorkerPool, FailedThreadStartStopsTheOthersAndNamesTheThread) {
  // Workers 1 .. 3 have threads of their own; worker 0 is the caller.
  for (int k = 1; k < 4; k++) {
    worker_pool_fail_after(k);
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
