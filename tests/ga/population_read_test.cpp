#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ga/ga_test_networks.h"
#include "ga/population.h"
#include "run/orl_error.h"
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
  EXPECT_EQ(out.stop(), "Reading alignments from: " + list + "\nAlignment " + f.dir.path() +
                            "//a.aln read.\n");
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

TEST(PopulationRead, FailuresNameThePathAndLeakNothing) {
  read_fixture f;
  f.dir.write("a.aln", map_a);
  f.dir.write("short.aln", "v0 v1\n");
  const std::string base = f.dir.path();
  struct {
    std::string list_text;
    std::string message;
  } cases[] = {
      {"a.aln\nnone.aln\n", "Couldn't open alignment file: " + base + "/none.aln"},
      {"a.aln\nshort.aln\n", "File format error in alignment file: " + base + "/short.aln"},
      {"a.aln\n\n", "File format error in alignment file: " + base + "/"},
  };
  for (auto& c : cases) {
    const std::string list = f.dir.write("list.txt", c.list_text);
    stdout_capture out;
    EXPECT_EQ(abandon_message([&] { f.read(list, 3); }), c.message);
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

}  // namespace
