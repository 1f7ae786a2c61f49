// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "align/carrier.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "ga/ga_test_networks.h"
#include "ga/population.h"
#include "network/graph_read.h"
#include "support/test_graphs.h"
#include "support/test_support.h"

namespace {

// Network 1: v0 .. v3; Network 2: v0 .. v5.
struct read_fixture {
  test_networks nets{4, 4, 6, 8};
  scratch_dir dir;

  population* read(const std::string& list, int size, int threads = 1) {
    return population_read(&nets.scoring, size, 1, nets.network1, nets.network2, list.c_str(),
                           threads, 1);
  }
};

// Alignment files with distinct maps, and the maps they hold.
const char* const map_a = "v0 v3\nv1 v2\nv2 v5\nv3 v0\n";
const char* const map_b = "v0 v1 v1 v0 v2 v4 v3 v5";
const std::vector<int> head_a = {3, 2, 5, 0};
const std::vector<int> head_b = {1, 0, 4, 5};

int members_with_head(const population* p, const std::vector<int>& head) {
  int found = 0;
  for (int i = 0; i < p->size; i++) {
    if (test_head(p->members[i]->perm, 4) == head) found++;
  }
  return found;
}

TEST(PopulationRead, FewerEntriesThanMembersLeavesTheRestRandom) {
  read_fixture f;
  f.dir.write("a.aln", map_a);
  f.dir.write("b.aln", map_b);
  const std::string list = f.dir.write("list.txt", "a.aln\n  b.aln  \n");
  stdout_capture out;
  population_guard p(f.read(list, 6, 2));
  EXPECT_EQ(out.stop(), "Reading alignments from: " + list + "\nAlignment " + f.dir.path() +
                            "/a.aln read.\nAlignment " + f.dir.path() + "/b.aln read.\n");
  expect_ranked(p.get());
  EXPECT_GE(members_with_head(p.get(), head_a), 1);
  EXPECT_GE(members_with_head(p.get(), head_b), 1);
}

TEST(PopulationRead, EmptyListGivesARandomPopulation) {
  read_fixture f;
  const std::string list = f.dir.write("list.txt", "");
  stdout_capture out;
  population_guard p(f.read(list, 5));
  EXPECT_EQ(out.stop(), "Reading alignments from: " + list + "\n");
  expect_ranked(p.get());
}

TEST(PopulationRead, LinesAfterTheNthAreNeverRead) {
  read_fixture f;
  f.dir.write("a.aln", map_a);
  f.dir.write("b.aln", map_b);
  const std::string list = f.dir.write("list.txt", "a.aln\nb.aln\nmissing.aln\n\n");
  stdout_capture out;
  population_guard p(f.read(list, 2));
  out.stop();
  EXPECT_EQ(members_with_head(p.get(), head_a), 1);
  EXPECT_EQ(members_with_head(p.get(), head_b), 1);
}

TEST(PopulationRead, EntryWithLeadingSlashStaysBelowTheListDirectory) {
  read_fixture f;
  f.dir.write("a.aln", map_a);
  const std::string list = f.dir.write("list.txt", "/a.aln\n");
  stdout_capture out;
  population_guard p(f.read(list, 1));
  EXPECT_EQ(out.stop(),
            "Reading alignments from: " + list + "\nAlignment " + f.dir.path() + "//a.aln read.\n");
}

TEST(PopulationRead, LineOf511CharactersOrMoreIsSplit) {
  // 511 characters: blanks around "a.aln"; the rest of the line, "b.aln", is the next entry.
  read_fixture f;
  f.dir.write("a.aln", map_a);
  f.dir.write("b.aln", map_b);
  std::string line = std::string(200, ' ') + "a.aln";
  line += std::string(511 - line.size(), ' ');
  const std::string list = f.dir.write("list.txt", line + "b.aln\n");
  stdout_capture out;
  population_guard p(f.read(list, 2));
  out.stop();
  EXPECT_EQ(members_with_head(p.get(), head_a), 1);
  EXPECT_EQ(members_with_head(p.get(), head_b), 1);
}

TEST(PopulationRead, ListPathWithoutDirectoryUsesTheCurrentDirectory) {
  read_fixture f;
  f.dir.write("a.aln", map_a);
  f.dir.write("list.txt", "a.aln\n");
  char previous[4096];
  ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
  ASSERT_EQ(chdir(f.dir.path().c_str()), 0);
  stdout_capture out;
  population* made = nullptr;
  const std::string message = abandon_message([&] { made = f.read("list.txt", 3); });
  const std::string text = out.stop();
  ASSERT_EQ(chdir(previous), 0);
  population_guard p(made);
  EXPECT_EQ(message, "<not abandoned>");
  EXPECT_EQ(text, "Reading alignments from: list.txt\nAlignment ./a.aln read.\n");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(members_with_head(made, head_a), 1);
}

// Every list the reader refuses, as users get them wrong too (naming itself, naming a
// directory, being a directory, missing): the message names the path, and an abandoned read
// leaves nothing behind under ASan.
TEST(PopulationRead, FailuresNameThePathAndLeakNothing) {
  read_fixture f;
  f.dir.write("a.aln", map_a);
  f.dir.write("short.aln", "v0 v1\n");
  ASSERT_EQ(mkdir(f.dir.file("sub").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(f.dir.file("lists").c_str(), 0700), 0);
  const std::string base = f.dir.path();
  struct {
    std::string list;       // the list's name in the scratch directory
    std::string list_text;  // written to it, unless empty: the list "lists" is a directory
    std::string message;
  } cases[] = {
      {"list.txt", "a.aln\nnone.aln\n", "Couldn't open alignment file: " + base + "/none.aln"},
      {"list.txt", "a.aln\nshort.aln\n",
       "File format error in alignment file: " + base + "/short.aln"},
      {"list.txt", "a.aln\n\n", "File format error in alignment file: " + base + "/"},
      {"blank.lst", "\n", "File format error in alignment file: " + base + "/"},
      {"pop.lst", "pop.lst\n", "File format error in alignment file: " + base + "/pop.lst"},
      {"pop.lst", "sub\n", "File format error in alignment file: " + base + "/sub"},
      {"lists", "", "Error reading population file: " + base + "/lists"},
  };
  for (auto& c : cases) {
    const std::string list =
        c.list_text.empty() ? f.dir.file(c.list) : f.dir.write(c.list, c.list_text);
    stdout_capture out;
    EXPECT_EQ(abandon_message([&] { f.read(list, 3); }), c.message)
        << c.list << ": " << c.list_text;
  }
  const std::string missing = f.dir.file("absent.txt");
  stdout_capture out;
  EXPECT_EQ(abandon_message([&] { f.read(missing, 3); }),
            "Error reading population file: " + missing);
  EXPECT_EQ(out.stop(), "");
}

TEST(PopulationRead, FailedAllocationsAbandonWithoutLeaking) {
  read_fixture f;
  f.dir.write("a.aln", map_a);
  const std::string list = f.dir.write("list.txt", "a.aln\na.aln\n");
  int abandoned = 0;
  for (long n = 1; n < 300; n++) {
    orl_alloc_fail_after(n);
    population* made = nullptr;
    stdout_capture out;
    const std::string message = abandon_message([&] { made = f.read(list, 3, 2); });
    orl_alloc_fail_after(0);
    if (made) {
      population_delete(made);
      break;
    }
    abandoned++;
    EXPECT_NE(message, "") << "allocation " << n;
    EXPECT_NE(message, "<not abandoned>") << "allocation " << n;
  }
  EXPECT_GT(abandoned, 10);
}

// Initial-population list files as users get them wrong and that still read: CR LF line
// ends (those refused are in the table above).

// Network 1: the triangle p q r; Network 2: the triangle x y z with w on z; no matrix.
struct mistake_fixture {
  scratch_dir dir;
  graph_guard g1;
  graph_guard g2;
  orl_guard<carrier, carrier_delete> scoring;
  mistake_fixture() {
    stdout_capture quiet;
    g1.reset(graph_read(dir.write("n1.txt", "p q\nq r\np r\n").c_str()));
    g2.reset(graph_read(dir.write("n2.txt", "x y\ny z\nx z\nz w\n").c_str()));
    scoring.reset(carrier_create(g1.get(), g2.get(), ORL_MEASURE_S3, 0.5f, nullptr));
  }
  // population_read with N = 2, E = 1, T = 1: the message, or "read", followed by " with the
  // identity map" when a member maps p, q, r onto x, y, z.
  std::string outcome(const std::string& list) {
    population* p = nullptr;
    std::string message = abandon_message([&] {
      stdout_capture quiet;
      p = population_read(scoring.get(), 2, 1, g1.get(), g2.get(), list.c_str(), 1, 1);
    });
    if (message != "<not abandoned>") return message;
    bool identity = false;
    for (int i = 0; i < 2; i++) {
      const int* e = p->members[i]->perm->elements;
      identity = identity || (e[0] == 0 && e[1] == 1 && e[2] == 2);
    }
    population_delete(p);
    return identity ? "read with the identity map" : "read";
  }
};

TEST(PopulationRobustness, CrLfListAndAlignmentFilesRead) {
  mistake_fixture f;
  f.dir.write("a1", "p x\r\nq y\r\nr z\r\n");
  EXPECT_EQ(f.outcome(f.dir.write("pop.lst", "  a1 \r\n")), "read with the identity map");
}

}  // namespace
