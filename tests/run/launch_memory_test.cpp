// SPDX-License-Identifier: MIT
// The memory check of the launch: a population that cannot fit is refused with its size
// before it is allocated, in every front end's run.
#include "run/launch_memory.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "base/orl_error.h"
#include "support/memory_refusal.h"
#include "support/run_fixture.h"
#include "support/test_support.h"

namespace {

// Tests the memory check at three levels: the comparison with given figures, the reading of what
// the process may use, and a whole batch run that has to be refused. The comparison reports
// through the global error text and flag, so its cases clear both before they call it. The reading
// is done in a forked child that lowers its own limit and sends the result back through a pipe,
// which leaves the limits of the test process as they were. The batch run ties both together by
// its exit status, its two output streams and an empty output directory.
TEST(LaunchMemory, RefusesWhatDoesNotFitWithTheSizesInGigabytes) {
  struct {
    int size;
    double needed, available;
    int limited;
    std::string message;  // empty: it fits
  } cases[] = {
      {15000, 6.1e8, 24.0e9, 0, ""},
      {15000, 24.0e9, 24.0e9, 0, ""},  // exactly what there is
      {3000000, 1.8e10, 0.0, 0, ""},   // nothing known of the machine: no check
      {3000000, 18.04e9, 16.76e9, 0,
       "Population of 3000000 members needs about 18.0 GB; this machine has 16.8 GB."},
      {3000000, 18.04e9, 2.0e9, 1,
       "Population of 3000000 members needs about 18.0 GB; this process may use 2.0 GB."},
      {2147483647, 1.5e14, 2.5e10, 0,
       "Population of 2147483647 members needs about 150000.0 GB; this machine has 25.0 GB."},
  };
  for (const auto& c : cases) {
    orl_outcome_clear();
    // Blanked for the cases that fit: they expect an empty text, and the message of an earlier
    // refusal would otherwise still be here.
    orl_errstr[0] = '\0';
    // The sizes are rounded to one decimal in units of 10^9 bytes: 18.04e9 reads 18.0 GB and
    // 16.76e9 reads 16.8 GB. The limited flag only changes the wording, from "this machine has" to
    // "this process may use".
    EXPECT_EQ(launch_memory_fits(c.size, c.needed, c.available, c.limited),
              c.message.empty() ? 0 : 1)
        << c.message;
    EXPECT_EQ(orl_errstr, c.message);
    EXPECT_EQ(orlanerrorp, c.message.empty() ? 0 : 1);
  }
  orl_outcome_clear();
}

// launch_memory_available in a child whose soft limit is set to soft bytes.
struct seen_limit {
  double available;
  int limited;
};

seen_limit available_under(decltype(RLIMIT_AS) resource, rlim_t soft) {
  int channel[2];
  EXPECT_EQ(pipe(channel), 0);
  const pid_t child = fork();
  if (child == 0) {
    rlimit limit;
    // Read first so that the hard limit goes back unchanged and only the soft one moves.
    getrlimit(resource, &limit);
    limit.rlim_cur = soft;
    // The -1 values stay when setrlimit fails, and no expectation of the caller matches them.
    seen_limit seen{-1.0, -1};
    if (setrlimit(resource, &limit) == 0) seen.available = launch_memory_available(&seen.limited);
    // _exit ends the child without the exit handlers and buffered output it inherited from the
    // test process.
    _exit(write(channel[1], &seen, sizeof seen) == sizeof seen ? 0 : 1);
  }
  // With the parent's write end closed, a child that dies before writing gives end of file here
  // instead of a read that blocks for good.
  close(channel[1]);
  seen_limit seen{-1.0, -1};
  EXPECT_EQ(read(channel[0], &seen, sizeof seen), static_cast<ssize_t>(sizeof seen));
  close(channel[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return seen;
}

TEST(LaunchMemory, AvailableIsThePhysicalMemoryOrALowerLimit) {
  const double physical =
      static_cast<double>(sysconf(_SC_PHYS_PAGES)) * static_cast<double>(sysconf(_SC_PAGESIZE));
  ASSERT_GT(physical, 0.0);
  for (auto resource : {RLIMIT_AS, RLIMIT_DATA}) {
    rlimit limit;
    ASSERT_EQ(getrlimit(resource, &limit), 0);
    // The hard limit bounds what a soft limit may be set to.
    if (limit.rlim_max != RLIM_INFINITY) GTEST_SKIP() << "a hard memory limit is set";
    const seen_limit lower = available_under(resource, 1000000000);
    EXPECT_EQ(lower.available, 1e9);
    EXPECT_EQ(lower.limited, 1);
    // Four times the physical memory is a limit that does not bind, so the machine's own size is
    // expected, with the flag at 0.
    const seen_limit higher = available_under(resource, static_cast<rlim_t>(physical * 4));
    EXPECT_EQ(higher.available, physical);
    EXPECT_EQ(higher.limited, 0);
  }
}

TEST(LaunchMemory, BatchRunRefusesAHugePopulationBeforeAllocatingIt) {
  run_fixture f;
  const std::string network2 = f.dir.write("chain.txt", chain_network());
  process_result r = run_batch({"--network1", f.network1, "--network2", network2, "--output-dir",
                                f.out, "--population-size", std::to_string(kHugePopulation),
                                "--threads", "3", "--quiet"});
  // The expected text is worked out for 3 threads and has to agree with the --threads value given
  // above.
  const std::string message = huge_population_refusal(3);
  ASSERT_NE(message, "");
  EXPECT_EQ(message.rfind("Population of 1000000000 members needs about 12", 0), 0u) << message;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, message + "\n");
  // Both networks are reported as read, so the refusal comes after the reading and before any
  // output file.
  EXPECT_EQ(r.out, "Graph " + f.network1 + " read. 5 vertices, 5 edges.\nGraph " + network2 +
                       " read. 2000 vertices, 1999 edges.\n");
  EXPECT_TRUE(list_dir(f.out).empty());
}

}  // namespace
