// Initial-population list files as users get them wrong: a list naming itself, naming a
// directory, being a directory, with CR LF line ends. Each gives a population or the
// reader's own message, and an abandoned read leaves nothing behind under ASan.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "align/carrier.h"
#include "ga/population.h"
#include "network/graph_read.h"
#include "run/orl_error.h"
#include "run/orl_guard.h"
#include "support/test_graphs.h"
#include "support/test_support.h"

namespace {

// Network 1: the triangle p q r; Network 2: the triangle x y z with w on z; no matrix.
struct fixture {
  scratch_dir dir;
  graph_guard g1;
  graph_guard g2;
  orl_guard<carrier, carrier_delete> scoring;
  fixture() {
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

}  // namespace

TEST(PopulationRobustness, ListNamingItselfIsReadAsAnAlignmentFile) {
  fixture f;
  std::string list = f.dir.write("pop.lst", "pop.lst\n");
  EXPECT_EQ(f.outcome(list), "File format error in alignment file: " + f.dir.path() + "/pop.lst");
}

TEST(PopulationRobustness, EntryNamingADirectoryIsAFormatError) {
  fixture f;
  ASSERT_EQ(mkdir(f.dir.file("sub").c_str(), 0700), 0);
  EXPECT_EQ(f.outcome(f.dir.write("pop.lst", "sub\n")),
            "File format error in alignment file: " + f.dir.path() + "/sub");
  EXPECT_EQ(f.outcome(f.dir.write("blank.lst", "\n")),
            "File format error in alignment file: " + f.dir.path() + "/");
}

TEST(PopulationRobustness, ListThatIsADirectoryIsAReadError) {
  fixture f;
  std::string list = f.dir.file("lists");
  ASSERT_EQ(mkdir(list.c_str(), 0700), 0);
  EXPECT_EQ(f.outcome(list), "Error reading population file: " + list);
}

TEST(PopulationRobustness, CrLfListAndAlignmentFilesRead) {
  fixture f;
  f.dir.write("a1", "p x\r\nq y\r\nr z\r\n");
  EXPECT_EQ(f.outcome(f.dir.write("pop.lst", "  a1 \r\n")), "read with the identity map");
}
