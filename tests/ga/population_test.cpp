// SPDX-License-Identifier: MIT
#include "ga/population.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <climits>
#include <cstdlib>
#include <set>
#include <string>

#include "align/alignment_compute.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "ga/ga_test_networks.h"
#include "support/test_support.h"

namespace {

// Expected both when the sizes or networks are refused and when one of the first five allocations
// fails, so these tests share it.
const char* const no_population = "Error allocating alignment population. Not enough memory?";

// Size 5 with elite 2 gives 2 * 5 - 2 = 8 slots: five members followed by three child slots. The
// loop checks all eight, since child slots must also start as unscored identities.
TEST(PopulationMalloc, MakesUnscoredIdentityMembersAndScratchPerThread) {
  test_networks nets(6, 8, 9, 14);
  population_guard p(population_malloc(5, 2, nets.network1, nets.network2, 3));
  EXPECT_EQ(p->size, 5);
  EXPECT_EQ(p->elite_count, 2);
  EXPECT_EQ(p->child_count, 3);
  EXPECT_EQ(p->thread_count, 3);
  std::set<const alignment*> distinct;
  for (int i = 0; i < 8; i++) {
    const alignment* a = p->members[i];
    ASSERT_NE(a, nullptr);
    distinct.insert(a);
    EXPECT_EQ(a->scored, 0);
    EXPECT_EQ(a->domain, nets.network1);
    EXPECT_EQ(a->range, nets.network2);
    ASSERT_EQ(a->perm->degree, 9);
    for (int v = 0; v < 9; v++) EXPECT_EQ(a->perm->elements[v], v);
  }
  // A record placed in two slots would shrink the set below 8.
  EXPECT_EQ(distinct.size(), 8u);
  for (int k = 0; k < 3; k++) {
    EXPECT_NE(p->tensor_spaces[k], nullptr);
    EXPECT_NE(p->compute_spaces[k], nullptr);
  }
  EXPECT_NE(p->wheel, nullptr);
}

TEST(PopulationMalloc, RefusesSizesWithoutAMemberOrAThread) {
  test_networks nets(3, 2, 4, 3);
  struct {
    // An elite of 4 in a population of 3 is refused, while an elite equal to the size is allowed.
    // The last two rows have valid sizes taken alone, but need 4 000 000 000 and 2 300 000 000
    // slots, both above INT_MAX.
    int size, elite, threads;
  } cases[] = {{0, 0, 1},
               {-2, 0, 1},
               {3, 0, 0},
               {3, 0, -1},
               {3, -1, 1},
               {3, 4, 1},
               // 2N - E beyond an int
               {2000000000, 0, 1},
               {1200000000, 100000000, 1}};
  for (auto& c : cases) {
    EXPECT_EQ(abandon_message([&] {
                population_malloc(c.size, c.elite, nets.network1, nets.network2, c.threads);
              }),
              no_population)
        << c.size << " " << c.elite << " " << c.threads;
  }
}

TEST(PopulationMalloc, RefusesANetwork1LargerThanNetwork2) {
  test_networks nets(3, 2, 4, 3);
  stdout_capture out;
  stdout_capture err(2);
  // The networks are swapped, so the domain has four nodes and the range three. Two reports are
  // expected: alignment_malloc's own line on stream 2, and the population's message through the
  // abandon. Standard output stays empty.
  EXPECT_EQ(abandon_message([&] { population_malloc(2, 1, nets.network2, nets.network1, 1); }),
            no_population);
  EXPECT_EQ(err.stop(), "alignment_malloc: Size of domain is larger than size of range\n");
  EXPECT_EQ(out.stop(), "");
}

TEST(PopulationMalloc, EveryFailedAllocationAbandonsWithoutLeaking) {
  // The record and its four arrays report the population's message; the records inside
  // report their own. Allocation n = 1, 2, ... fails in turn until a population is made.
  test_networks nets(4, 4, 6, 7);
  const std::set<std::string> inner = {
      no_population,
      "Error allocating alignment. Not enough memory?",
      "Error allocating auxiliary space. Not enough memory?",
      "Error allocating cycle data. Not enough memory?",
  };
  int abandoned = 0;
  // The bound of 200 only ends the loop should no attempt succeed; normally it stops at the first
  // n beyond the number of allocations made.
  for (long n = 1; n < 200; n++) {
    orl_alloc_fail_after(n);
    population* made = nullptr;
    const std::string message =
        abandon_message([&] { made = population_malloc(3, 1, nets.network1, nets.network2, 2); });
    // Disarmed before anything else runs, so that a pending failure cannot hit the checks or the
    // next round.
    orl_alloc_fail_after(0);
    // An abandoned call never reaches the assignment, so made is non-null only when every
    // allocation succeeded.
    if (made) {
      population_delete(made);
      break;
    }
    abandoned++;
    EXPECT_TRUE(inner.count(message)) << "allocation " << n << ": " << message;
    if (n <= 5) {
      EXPECT_EQ(message, no_population) << "allocation " << n;
    }
  }
  // More than five abandoned attempts show that the loop got past the record and its four arrays,
  // into the allocations of the records inside.
  EXPECT_GT(abandoned, 5);
}

// The estimate of the launch's memory check against what the allocations take from the heap
// (glibc's count of the bytes in use; AddressSanitizer's allocator keeps no such count).
TEST(PopulationMemory, EstimateIsWithinAFewPerCentOfTheHeapTaken) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's allocator does not keep glibc's count";
#else
  test_networks nets(300, 900, 400, 1200);
  for (int threads : {1, 4}) {
    // Read after the networks are built, so that the difference covers the population alone; the
    // guard keeps it alive until the second reading.
    const size_t before = mallinfo2().uordblks;
    population_guard p(population_malloc(500, 250, nets.network1, nets.network2, threads));
    const double taken = static_cast<double>(mallinfo2().uordblks - before);
    const double estimate = population_memory(500, 250, nets.network1, nets.network2, threads);
    EXPECT_NEAR(estimate, taken, 0.03 * taken) << threads;
  }
#endif
}

// The launch asks for the estimate of any population size it is given, the largest too:
// counted without overflow (the wheel of 2 100 000 000 members passes an int, and so does
// INT_MAX + 15), it grows as the size does.
TEST(PopulationMemory, LargestSizesAreEstimatedPerMemberAsAMillionIs) {
  test_networks nets(3, 2, 4, 3);
  const double million = population_memory(1000000, 0, nets.network1, nets.network2, 1);
  for (int size : {2100000000, INT_MAX}) {
    // Only the estimate is asked for, as population_malloc would refuse these sizes: with no
    // elite, 2 100 000 000 members need 4 200 000 000 slots. Dividing by the size gives a cost per
    // member, which must lie within 1% of that for a million.
    const double estimate = population_memory(size, 0, nets.network1, nets.network2, 1);
    EXPECT_NEAR(estimate / size, million / 1e6, 0.01 * million / 1e6) << size;
  }
}

TEST(PopulationDelete, NullDoesNothing) { population_delete(nullptr); }

TEST(PopulationRandom, MembersRankedAndChildSlotsUntouched) {
  test_networks nets(20, 40, 25, 60);
  struct {
    int size, elite, threads;
  } cases[] = {{12, 6, 1}, {12, 12, 4}, {12, 0, 3}, {5, 2, 9}, {1, 0, 1}, {30, 15, 4}};
  for (auto& c : cases) {
    population_guard p(population_random(&nets.scoring, c.size, c.elite, nets.network1,
                                         nets.network2, c.threads, 1));
    expect_ranked(p.get());
    // Child slots run from N to 2N - E: 12 to 17 for the first case, none when the elite is the
    // whole population. Ranking must neither score them nor disturb their identity permutation.
    for (int s = c.size; s < 2 * c.size - c.elite; s++) {
      EXPECT_EQ(p->members[s]->scored, 0);
      for (int v = 0; v < 25; v++) ASSERT_EQ(p->members[s]->perm->elements[v], v);
    }
  }
}

TEST(PopulationRandom, OneThreadAndSeveralGiveTheSamePopulation) {
  test_networks nets(30, 70, 40, 100);
  population_guard one(
      population_random(&nets.scoring, 40, 10, nets.network1, nets.network2, 1, 99));
  population_guard four(
      population_random(&nets.scoring, 40, 10, nets.network1, nets.network2, 4, 99));
  // Compared slot by slot, so the ranking must agree as well as the set of members, including the
  // order of members that tie but map differently. The records are separate allocations, hence the
  // comparison of scores and images rather than pointers.
  for (int i = 0; i < 40; i++) {
    EXPECT_EQ(one->members[i]->score, four->members[i]->score);
    EXPECT_EQ(test_head(one->members[i]->perm, 40), test_head(four->members[i]->perm, 40));
  }
}

// Network 1: triangle a0 a1 a2; Network 2: the triangle plus a3 joined to a0; member 0 is
// the identity, scored.
struct stats_fixture {
  graph* network1 = build_graph(numbered_names("a", 3), {{0, 1}, {1, 2}, {0, 2}});
  graph* network2 = build_graph(numbered_names("a", 4), {{0, 1}, {1, 2}, {0, 2}, {3, 0}});
  carrier scoring{ORL_MEASURE_S3, 0, 1.0f, nullptr};
  // Declared after the networks because its initializer uses them, and fields are initialized in
  // order of declaration.
  population_guard p{population_malloc(1, 0, network1, network2, 1)};
  ~stats_fixture() {
    // Released by hand first: the field's own destructor runs only after this body, when the
    // graphs its alignments point to would already be gone.
    p.reset(nullptr);
    graph_delete(network1);
    graph_delete(network2);
  }
  // Sends node i of network 1 to node images[i] of network 2 and scores the result. Pass all four
  // images, each of 0 to 3 once: the permutation covers network 2, and entries left out keep their
  // earlier value.
  void map(const std::vector<int>& images) {
    for (size_t i = 0; i < images.size(); i++) p->members[0]->perm->elements[i] = images[i];
    alignment_compute(p->members[0], &scoring, p->compute_spaces[0]);
  }
};

// All three edges of the triangle are kept and the images a0 a1 a2 span exactly three edges, so EC
// and ICS are 3/3 and S3 is 3 / (3 + 3 - 3). The measure is S3, so score repeats it.
const char* const identity_record =
    "score 1.000000\nnode_score 0.000000\nEC_score 1.000000\nICS_score 1.000000\n"
    "S3_score 1.000000\nnode_correctness 1.000000\n\n";
// For the images 1, 2, 3: edge 0-1 lands on 1-2, but 1-2 and 0-2 land on 2-3 and 1-3, which
// network 2 lacks. EC is 1/3; the images span only the edge 1-2, so ICS is 1/1 and S3 is 1 / (3 +
// 1 - 1). No node meets its own name.
const char* const shifted_record =
    "score 0.333333\nnode_score 0.000000\nEC_score 0.333333\nICS_score 1.000000\n"
    "S3_score 0.333333\nnode_correctness 0.000000\n\n";

TEST(PopulationSaveBestStats, RecordByteForByteWithWriteAndAppendRule) {
  stats_fixture f;
  scratch_dir dir;
  const std::string path = dir.file("run_stats.txt");
  f.map({0, 1, 2, 3});
  stdout_capture out;
  population_save_best_stats(0, f.p.get(), path.c_str());
  f.map({1, 2, 3, 0});
  population_save_best_stats(7, f.p.get(), path.c_str());
  const std::string first = std::string("generation 0\n") + identity_record;
  const std::string second = std::string("generation 7\n") + shifted_record;
  EXPECT_EQ(out.stop(), first + second);
  EXPECT_EQ(read_file(path), first + second);

  // Generation -1 is printed as "final" and, like 0, replaces the file, whereas generation 7 above
  // was appended.
  population_save_best_stats(-1, f.p.get(), path.c_str());
  EXPECT_EQ(read_file(path), std::string("generation final\n") + shifted_record);
  population_save_best_stats(0, f.p.get(), path.c_str());
  EXPECT_EQ(read_file(path), std::string("generation 0\n") + shifted_record);
}

// Saving generation 3 of the identity to path, which cannot be written: the record goes to
// standard output (the log), and the complaint (for example "Couldn't open file: ") is the
// run's error.
void expect_stats_complaint(const std::string& path, const std::string& complaint) {
  stats_fixture f;
  f.map({0, 1, 2, 3});
  stdout_capture out;
  EXPECT_EQ(abandon_message([&] { population_save_best_stats(3, f.p.get(), path.c_str()); }),
            "population_save_best_stats: " + complaint + path);
  EXPECT_EQ(out.stop(), std::string("generation 3\n") + identity_record);
  EXPECT_EQ(orlanerrorp, 1);
  // The error state is global and would otherwise carry over into later tests.
  orl_outcome_clear();
}

TEST(PopulationSaveBestStats, UnopenableFileIsTheRunsError) {
  scratch_dir dir;
  expect_stats_complaint(dir.file("missing/run_stats.txt"), "Couldn't open file: ");
}

TEST(PopulationSaveBestStats, FailedWriteIsTheRunsError) {
  // /dev/full opens, but every write fails as on a full disk.
  expect_stats_complaint("/dev/full", "Couldn't write file: ");
}

TEST(PopulationSaveBestStats, RecordThatCannotBeAllocatedIsTheRunsErrorAndNoFileIsWritten) {
  // The record is the first allocation of the save; nothing is printed or written without it.
  stats_fixture f;
  scratch_dir dir;
  const std::string path = dir.file("run_stats.txt");
  f.map({0, 1, 2, 3});
  stdout_capture out;
  // Armed only after the mapping, path and capture are set up, so that the first allocation
  // counted is the save's own.
  orl_alloc_fail_after(1);
  const std::string message =
      abandon_message([&] { population_save_best_stats(0, f.p.get(), path.c_str()); });
  orl_alloc_fail_after(0);
  EXPECT_EQ(message, "Error allocating statistics. Not enough memory?");
  EXPECT_EQ(out.stop(), "");
  EXPECT_FALSE(file_present(path));
  orl_outcome_clear();
}

TEST(PopulationSaveBestStats, ZeroDenominatorsPrintAsPrintfShowsThem) {
  graph* edgeless = build_graph(numbered_names("a", 2), {});
  // The edge avoids node 0 on purpose: the identity uses nodes 0 and 1, which then span no edge,
  // so ICS and S3 become 0/0 as EC does. An edge 0-1 would make both 0/1.
  graph* network2 = build_graph(numbered_names("a", 3), {{1, 2}});
  carrier scoring{ORL_MEASURE_EC, 0, 1.0f, nullptr};
  {
    // The inner scope ends the population before the graphs it points to are deleted.
    population_guard p(population_malloc(1, 0, edgeless, network2, 1));
    alignment_compute(p->members[0], &scoring, p->compute_spaces[0]);
    scratch_dir dir;
    stdout_capture out;
    population_save_best_stats(-1, p.get(), dir.file("s.txt").c_str());
    const std::string text = out.stop();
    volatile float zero = 0.0f;  // divided at run time, as the scoring does
    char expected[256];
    // The NaN fields are formatted, not spelled out, because printf may show a NaN with a minus
    // sign.
    snprintf(expected, sizeof expected,
             "generation final\nscore %f\nnode_score 0.000000\nEC_score %f\nICS_score %f\n"
             "S3_score %f\nnode_correctness 1.000000\n\n",
             static_cast<double>(zero / zero), static_cast<double>(zero / zero),
             static_cast<double>(zero / zero), static_cast<double>(zero / zero));
    EXPECT_EQ(text, expected);
    EXPECT_NE(text.find("nan"), std::string::npos);
  }
  graph_delete(edgeless);
  graph_delete(network2);
}

TEST(PopulationSaveBest, WritesTheBestMembersAlignmentFile) {
  stats_fixture f;
  f.map({2, 0, 1, 3});
  scratch_dir dir;
  const std::string path = dir.file("best.txt");
  population_save_best(f.p.get(), path.c_str());
  // One line for each node of network 1, with its image; the fourth image, 3 to 3, belongs to no
  // node there and is not written.
  EXPECT_EQ(read_file(path), "a0 a2\na1 a0\na2 a1\n");
}

}  // namespace
