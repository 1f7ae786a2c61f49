// SPDX-License-Identifier: MIT
// Seeded runs with several threads repeat: each breeding share draws from its own stream, so
// neither the scheduling of the workers nor the machine's load can change a result.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/orl_seed.h"
#include "parallel/worker_pool.h"
#include "run/run_simulation.h"
#include "support/processor_mask.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

const std::string examples = std::string(ORLAN_SOURCE_DIR) + "/examples/";

// Every output file of one orlan-batch run of the example networks, seed 7, with threads
// (0: without --threads, at the default count).
std::string batch_run_files(int threads) {
  scratch_dir dir;
  std::vector<std::string> args = {"--network1",
                                   examples + "network1.gw",
                                   "--network2",
                                   examples + "network2.sif",
                                   "--node-similarity",
                                   examples + "similarity.txt",
                                   "--alpha",
                                   "0.5",
                                   "--measure",
                                   "S3",
                                   "--output-dir",
                                   dir.path(),
                                   "--output-name",
                                   "run",
                                   "--population-size",
                                   "120",
                                   "--generations",
                                   "25",
                                   "--elite-fraction",
                                   "0.4",
                                   "--output-frequency",
                                   "5",
                                   "--seed",
                                   "7",
                                   "--quiet"};
  if (threads > 0) args.insert(args.end(), {"--threads", std::to_string(threads)});
  process_result r = run_batch(args);
  EXPECT_EQ(r.status, 0) << r.err;
  return all_files(dir.path());
}

TEST(SeededThreadRuns, RepeatByteForByteAtEveryThreadCount) {
  for (int threads : {2, 3, 8}) {
    const std::string first = batch_run_files(threads);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(batch_run_files(threads), first) << threads << " threads";
  }
}

TEST(SeededThreadRuns, DefaultThreadCountIsTheProcessorsTheToolMayRunOn) {
  // As under taskset -c: a seeded run at the default count writes what a run with that many
  // threads writes, however many processors the machine has online.
  for (int wanted : {1, 2}) {
    std::string by_default;
    int count = 0;
    {
      processor_mask mask(wanted);
      count = mask.count;
      by_default = batch_run_files(0);
    }
    if (count < wanted) continue;  // a machine with a single processor
    EXPECT_FALSE(by_default.empty());
    EXPECT_EQ(by_default, batch_run_files(count)) << count << " processors";
  }
}

// The files of one in-process run at 3 threads, seed 11.
std::string driver_run_files() {
  scratch_dir dir;
  orl_seed_fix(11);
  stdout_capture capture;
  run_simulation((examples + "network1.gw").c_str(), (examples + "network2.sif").c_str(), nullptr,
                 (dir.path() + "/run").c_str(), 2, 90, 30, 20, 4, 0.5f,
                 (examples + "similarity.txt").c_str(), 3);
  capture.stop();
  orl_seed_unfix();
  return all_files(dir.path());
}

TEST(SeededThreadRuns, EqualTheSharesRunOneAfterAnotherOnTheCallingThread) {
  // The serial schedule breeds share 0, then share 1, then share 2 on this thread, and
  // scores every member here: the parallel run must give the very same files.
  const std::string parallel = driver_run_files();
  worker_pool_serial_schedule(1);
  const std::string serial = driver_run_files();
  worker_pool_serial_schedule(0);
  EXPECT_FALSE(parallel.empty());
  EXPECT_EQ(parallel, serial);
}

}  // namespace
