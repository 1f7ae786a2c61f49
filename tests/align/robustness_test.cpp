// Similarity matrices and alignment files as users get them wrong: a header claiming a
// matrix far larger than the networks, directories, empty and CR LF files, alignment files
// naming nodes twice or naming unknown nodes. Each gives the reader's own message, and a
// rejected alignment file still leaves perm a permutation.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "align/align_fixture.h"
#include "align/alignment.h"
#include "align/alignment_file.h"
#include "align/carrier.h"
#include "align/matrix_read.h"
#include "network/graph_read.h"
#include "run/orl_alloc.h"
#include "run/orl_error.h"
#include "support/test_support.h"

namespace {

// Network 1: the triangle p q r (0, 1, 2); Network 2: the triangle x y z with w on z
// (0, 1, 2, 3).
struct two_networks {
  scratch_dir dir;
  graph_guard g1;
  graph_guard g2;
  two_networks() {
    stdout_capture quiet;
    g1.reset(graph_read(dir.write("n1.txt", "p q\nq r\np r\n").c_str()));
    g2.reset(graph_read(dir.write("n2.txt", "x y\ny z\nx z\nz w\n").c_str()));
  }
};

// The message of carrier_create on the matrix file, with its path replaced by "<path>", or
// the twelve cells joined by blanks when it reads.
std::string carrier_outcome(const two_networks& n, const std::string& path) {
  carrier* c = nullptr;
  std::string message = abandon_message(
      [&] { c = carrier_create(n.g1.get(), n.g2.get(), ORL_MEASURE_S3, 0.5f, path.c_str()); });
  if (message == "<not abandoned>") {
    std::string cells;
    for (int i = 0; i < 12; i++) cells += (i ? " " : "") + std::to_string(c->node_matrix[i]).substr(0, 4);
    carrier_delete(c);
    return cells;
  }
  size_t at = message.find(path);
  if (at != std::string::npos) message.replace(at, path.size(), "<path>");
  return message;
}

struct text_case {
  const char* file;
  std::string text;
  std::string expected;
};

}  // namespace

TEST(MatrixRobustness, UserMistakesGiveTheReadersMessage) {
  two_networks n;
  std::string plain = "3 4\n0 0.5 1 2\n1 0 0 0\n0 0 0 .25\n";
  std::string csv;
  for (const char* a : {"p", "q", "r"})
    for (const char* b : {"x", "y", "z", "w"}) csv += std::string("\"") + a + "\",\"" + b + "\",0.5\n";
  const std::string read_plain = "0.00 0.50 1.00 2.00 1.00 0.00 0.00 0.00 0.00 0.00 0.00 0.25";
  const std::string read_csv = "0.50 0.50 0.50 0.50 0.50 0.50 0.50 0.50 0.50 0.50 0.50 0.50";
  const std::vector<text_case> cases = {
      {"huge_header.txt", "100000 100000\n0 0 0\n",
       "Need 12 = 3x4, not 100000x100000, elements in matrix file: <path>"},
      {"empty.txt", "", "Error reading matrix file: <path>"},
      {"empty.csv", "", "Need 12 = 3*4 elements in matrix file: <path>"},
      {"binary.txt", std::string("\x7f" "ELF\2\1\1\0", 8), "Error reading matrix file: <path>"},
      {"nul.csv", std::string("p\0x 1\n", 6), "Unknown vertex name in matrix file (line = 1): <path>"},
      {"lf.txt", plain, read_plain},
      {"crlf.txt", with_crlf(plain), read_plain},
      {"lf.csv", csv, read_csv},
      {"crlf.csv", with_crlf(csv), read_csv},
  };
  for (const text_case& c : cases) {
    EXPECT_EQ(carrier_outcome(n, n.dir.write(c.file, c.text)), c.expected) << c.file;
  }
  std::string dir_plain = n.dir.file("d.txt");
  std::string dir_csv = n.dir.file("d.csv");
  ASSERT_EQ(mkdir(dir_plain.c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir_csv.c_str(), 0700), 0);
  EXPECT_EQ(carrier_outcome(n, dir_plain), "Error reading matrix file: <path>");
  EXPECT_EQ(carrier_outcome(n, dir_csv), "Need 12 = 3*4 elements in matrix file: <path>");
}

// Networks whose N1 x N2 cells do not fit the 32-bit count are refused before any cell is
// read, with the allocation message.
TEST(MatrixRobustness, MatrixBeyondTheCountGivesTheAllocationMessage) {
  scratch_dir dir;
  std::string path = dir.write("m.txt", "100000 100000\n0\n");
  const std::string message = "Error allocating matrix. Not enough memory?";
  for (int rows : {100000, 46341}) {
    EXPECT_EQ(abandon_message([&] { orl_free(matrix_read(path.c_str(), rows, rows)); }), message);
  }
}

TEST(AlignmentRobustness, FilesNamingNodesTwiceOrUnknownAreRejected) {
  two_networks n;
  const std::string format = "File format error in alignment file: <path>";
  const std::vector<text_case> cases = {
      {"every_node_twice.txt", "p x\np x\nq y\nq y\nr z\nr z\n", format},
      {"network2_twice.txt", "p x\nq x\nr y\n", format},
      {"unknown_network1.txt", "p x\nq y\ns z\n", format},
      {"unknown_network2.txt", "p x\nq y\nr v\n", format},
      {"empty.txt", "", format},
      {"binary.txt", std::string("\0\0\0\0\xff\xfe", 6), format},
      {"crlf.txt", "r z\r\np w\r\nq y\r\n", "3 1 2 0"},
      {"case.txt", "P x\nq y\nr z\n", format},
  };
  for (const text_case& c : cases) {
    alignment_guard a(alignment_calloc(n.g1.get(), n.g2.get()));
    std::string path = n.dir.write(c.file, c.text);
    std::string message = abandon_message([&] {
      stdout_capture quiet;
      rng stream = seeded_rng(1);
      alignment_read(a.get(), path.c_str(), &stream);
    });
    if (message == "<not abandoned>") {
      message.clear();
      for (int i = 0; i < 4; i++) message += (i ? " " : "") + std::to_string(a->perm->elements[i]);
    } else {
      message.replace(message.find(path), path.size(), "<path>");
    }
    EXPECT_EQ(message, c.expected) << c.file;
    EXPECT_TRUE(is_permutation(a->perm, 4)) << c.file;
  }
}

TEST(AlignmentRobustness, DirectoryIsAFormatError) {
  two_networks n;
  std::string path = n.dir.file("d");
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  alignment_guard a(alignment_calloc(n.g1.get(), n.g2.get()));
  rng stream = seeded_rng(1);
  EXPECT_EQ(abandon_message([&] { alignment_read(a.get(), path.c_str(), &stream); }),
            "File format error in alignment file: " + path);
}
