// SPDX-License-Identifier: MIT
// Jobs of the probe, which logs every rank's own best score at each generation: what the
// files of rank 0 cannot show.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "islands/islands_fixture.h"

namespace {

constexpr int kNodes = 30;

// Each generation's best score in one rank's log.
std::map<int, std::string> rank_log(const scratch_dir& dir, int rank) {
  std::map<int, std::string> best;
  for (const std::string& line :
       split_lines(read_file(dir.file("rank" + std::to_string(rank) + ".log")))) {
    const size_t space = line.find(' ');
    best[std::stoi(line.substr(0, space))] = line.substr(space + 1);
  }
  return best;
}

// The ring network aligned to itself; rank 1 alone starts with the perfect alignment among
// its members.
struct seeded_islands {
  scratch_dir dir;
  std::string network = dir.write("ring.sif", ring_network(kNodes));
  std::string out = dir.file("out");
  seeded_islands() {
    std::filesystem::create_directory(out);
    dir.write("perfect.txt", identity_alignment(kNodes));
    dir.write("pop0.txt", "");
    dir.write("pop1.txt", "perfect.txt\n");
    dir.write("pop2.txt", "");
  }
  args_list args(const std::string& stop_rank, const std::string& stop_generation,
                 const args_list& more) const {
    args_list a = {dir.path(),
                   stop_rank,
                   stop_generation,
                   "--network1",
                   network,
                   "--network2",
                   network,
                   "--output-dir",
                   out,
                   "--initial-population",
                   dir.file("pop%r.txt"),
                   "--population-size",
                   "16",
                   "--threads",
                   "1",
                   "--seed",
                   "5",
                   "--quiet"};
    a.insert(a.end(), more.begin(), more.end());
    return a;
  }
};

// Every 3 generations rank r's best goes to rank r + 1 mod 3: the perfect alignment of rank
// 1 reaches rank 2 after generation 3 and rank 0 (from rank 2) after generation 6.
TEST(IslandProbe, MigrationCarriesOneIslandsBestAroundTheRing) {
  seeded_islands s;
  mpi_job job(3, ISLAND_PROBE,
              s.args("-1", "-1",
                     {"--generations", "8", "--migration-interval", "3", "--migrants", "1",
                      "--output-frequency", "4"}));
  process_result r = job.wait(120);
  ASSERT_EQ(r.status, 0) << r.err;
  const int reached[3] = {7, 0, 4};  // the first generation reported with the perfect best
  for (int rank = 0; rank < 3; rank++) {
    std::map<int, std::string> best = rank_log(s.dir, rank);
    ASSERT_EQ(best.size(), 9u) << rank;
    for (int g = 0; g <= 8; g++) {
      if (g >= reached[rank])
        EXPECT_EQ(best[g], "1") << "rank " << rank << " generation " << g;
      else
        EXPECT_NE(best[g], "1") << "rank " << rank << " generation " << g;
    }
  }
  // Rank 0 shows the best over the islands from the start.
  EXPECT_NE(r.out.find("generation 0\nscore 1.000000\n"), std::string::npos) << r.out;
}

// A stop requested on rank 2 alone, at the end of generation 3, stops every rank there.
TEST(IslandProbe, AStopOnOneRankStopsEveryRankAtTheSameGeneration) {
  seeded_islands s;
  mpi_job job(3, ISLAND_PROBE, s.args("2", "3", {"--generations", "1000"}));
  process_result r = job.wait(120);
  ASSERT_EQ(r.status, 0) << r.err;
  for (int rank = 0; rank < 3; rank++) {
    std::map<int, std::string> best = rank_log(s.dir, rank);
    ASSERT_FALSE(best.empty());
    EXPECT_EQ(best.rbegin()->first, 3) << rank;
  }
  EXPECT_EQ(occurrences(r.out, "Stopped at generation 3 of 1000: interrupted\n"), 1) << r.out;
}

}  // namespace
