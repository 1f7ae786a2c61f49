// SPDX-License-Identifier: MIT
#include "align/matrix_read.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "align/align_fixture.h"
#include "align/carrier.h"
#include "base/orl_alloc.h"
#include "support/matrix_rejections.h"
#include "support/rejected_file.h"
#include "support/test_support.h"

namespace {

using carrier_guard = orl_guard<carrier, carrier_delete>;

// Network 1 = a, b; Network 2 = x, y, z: the 2 x 3 case.
struct MatrixRead : ::testing::Test {
  graph_guard g1{build_graph({"a", "b"}, {})};
  graph_guard g2{build_graph({"x", "y", "z"}, {})};
  scratch_dir dir;
};

const std::vector<float> kCells = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};

std::vector<float> cells_of(const float* m) { return std::vector<float>(m, m + 6); }

const char* const kTriples = kMatrixTriples;

TEST_F(MatrixRead, CsvFormsReadTheSameCells) {
  const std::vector<std::string> forms = {
      kTriples,
      "\"a\",\"x\",0.1\n\"a\",\"y\",0.2\n\"a\",\"z\",0.3\n\"b\",\"x\",0.4\n\"b\",\"y\",0.5\n"
      "\"b\",\"z\",0.6\n",
      "a x 0.1\r\na y 0.2\r\na z 0.3\r\nb x 0.4\r\nb y 0.5\r\nb z 0.6\r\n",
      "b z 0.6\n  a\tx\t0.1 ignored words\n,a,,y,0.2,\na z 0.3\nb x 0.4\nb y 0.5\n",
      "a x 9\nb z 0.6\nb y 0.5\nb x 0.4\na z 0.3\na y 0.2\na x 0.1",
  };
  for (const std::string& text : forms) {
    std::string path = dir.write("m.csv", text);
    float* m = matrix_read_csv(path.c_str(), g1.get(), g2.get());
    EXPECT_EQ(cells_of(m), kCells) << text;
    orl_free(m);
  }
}

TEST_F(MatrixRead, CsvAcceptsZero) {
  std::string path = dir.write("m.csv", "a x 0\na y 0\na z 0\nb x 0\nb y 0\nb z 1e0\n");
  float* m = matrix_read_csv(path.c_str(), g1.get(), g2.get());
  EXPECT_EQ(cells_of(m), (std::vector<float>{0, 0, 0, 0, 0, 1}));
  orl_free(m);
}

// Every refused file of the shared table, read through the carrier as a run reads it, which
// picks the reader by the file's ending.
TEST_F(MatrixRead, RejectionsNameThePathAndTheLineOrCell) {
  for (const matrix_rejection& r : matrix_rejections()) {
    const rejected_file file(dir, r.file, r.text);
    const std::string message = abandon_message([&] {
      carrier_delete(carrier_create(g1.get(), g2.get(), ORL_MEASURE_S3, 0.5f, file.path.c_str()));
    });
    EXPECT_EQ(message, rejection_message(r.message, file.path)) << r.file;
  }
}

// Words after the value are ignored however long the line is; a reader taking lines in
// 1023-character pieces would read the tail "b z 9" as a line of its own.
TEST_F(MatrixRead, CsvLongLinesAreReadWhole) {
  std::string padded = "a x 0.1";
  padded += std::string(1023 - padded.size(), ' ') + "b z 9\n";
  std::string path = dir.write("m.csv", std::string(kTriples) + padded);
  float* m = matrix_read_csv(path.c_str(), g1.get(), g2.get());
  EXPECT_EQ(cells_of(m), kCells);
  orl_free(m);
  path = dir.write("bad.csv", padded + "a q 0.2\n");
  EXPECT_EQ(abandon_message([&] { matrix_read_csv(path.c_str(), g1.get(), g2.get()); }),
            "Unknown vertex name in matrix file (line = 2): " + path);
}

TEST_F(MatrixRead, CsvPairGivenTwiceKeepsTheLaterValue) {
  std::string path = dir.write("m.csv", std::string(kTriples) + "b y 7.5\n");
  float* m = matrix_read_csv(path.c_str(), g1.get(), g2.get());
  EXPECT_EQ(m[4], 7.5f);
  orl_free(m);
}

TEST_F(MatrixRead, PlainValuesOverAnyLines) {
  std::string path = dir.write("m.txt", " 2\n3\n0.1 0.2\n\n0.3 0.4 0.5\n   0.6");
  float* m = matrix_read(path.c_str(), 2, 3);
  EXPECT_EQ(cells_of(m), kCells);
  orl_free(m);
  path = dir.write("zero.txt", "2 3 0 0 0 0 0 0\n");
  m = matrix_read(path.c_str(), 2, 3);
  EXPECT_EQ(cells_of(m), std::vector<float>(6, 0.0f));
  orl_free(m);
}

// With two Network 1 nodes the node score sums two cells: values up to FLT_MAX / 4 keep it
// finite (9e37 is refused above), and a byte-order mark before the first line is skipped.
TEST_F(MatrixRead, LargestValuesThatFitAndAByteOrderMark) {
  EXPECT_EQ(matrix_value_fits(8e37f, 2), 1);
  EXPECT_EQ(matrix_value_fits(9e37f, 2), 0);
  EXPECT_EQ(matrix_value_fits(9e37f, 1), 1);
  std::string path = dir.write("m.csv",
                               "\xEF\xBB\xBF"
                               "a x 8e37\na y 0\na z 0\nb x 0\nb y 0\nb z 8e37\n");
  float* m = matrix_read_csv(path.c_str(), g1.get(), g2.get());
  EXPECT_EQ(cells_of(m), (std::vector<float>{8e37f, 0, 0, 0, 0, 8e37f}));
  orl_free(m);
  path = dir.write("m.txt",
                   "\xEF\xBB\xBF"
                   "2 3\n8e37 0 0\n0 0 8e37\n");
  m = matrix_read(path.c_str(), 2, 3);
  EXPECT_EQ(cells_of(m), (std::vector<float>{8e37f, 0, 0, 0, 0, 8e37f}));
  orl_free(m);
}

TEST_F(MatrixRead, MissingFileInBothForms) {
  std::string csv = dir.file("none.csv");
  std::string plain = dir.file("none.txt");
  EXPECT_EQ(abandon_message([&] { matrix_read_csv(csv.c_str(), g1.get(), g2.get()); }),
            "Error opening matrix file: " + csv);
  EXPECT_EQ(abandon_message([&] { matrix_read(plain.c_str(), 2, 3); }),
            "Error opening matrix file: " + plain);
}

TEST_F(MatrixRead, MatrixThatCannotBeHad) {
  std::string csv = dir.write("m.csv", kTriples);
  std::string plain = dir.write("m.txt", "2 3 1 2 3 4 5 6");
  const std::string message = "Error allocating matrix. Not enough memory?";
  orl_alloc_fail_after(1);
  EXPECT_EQ(abandon_message([&] { matrix_read_csv(csv.c_str(), g1.get(), g2.get()); }), message);
  orl_alloc_fail_after(1);
  EXPECT_EQ(abandon_message([&] { matrix_read(plain.c_str(), 2, 3); }), message);
  orl_alloc_fail_after(0);
  // Products that wrap or exceed a 32-bit cell count.
  EXPECT_EQ(abandon_message([&] { matrix_read(plain.c_str(), INT_MAX, INT_MAX); }), message);
  EXPECT_EQ(abandon_message([&] { matrix_read(plain.c_str(), 65536, 32768); }), message);
  EXPECT_EQ(abandon_message([&] { matrix_read(plain.c_str(), -1, 3); }), message);
}

TEST_F(MatrixRead, CarrierWithoutMatrix) {
  carrier_guard c(carrier_create(g1.get(), g2.get(), ORL_MEASURE_S3, 0.25f, nullptr));
  EXPECT_EQ(c->edge_measure, ORL_MEASURE_S3);
  EXPECT_EQ(c->alpha, 0.25f);
  EXPECT_EQ(c->has_node_matrix, 0);
  EXPECT_EQ(c->node_matrix, nullptr);
}

TEST_F(MatrixRead, CarrierChoosesTheFormByThePathEnding) {
  const std::string plain = "2 3\n0.1 0.2 0.3\n0.4 0.5 0.6\n";
  for (std::string name : {"m.csv", "m.CSV", "m.csv.txt", "m.txt"}) {
    bool triples = name == "m.csv";
    std::string path = dir.write(name, triples ? kTriples : plain.c_str());
    carrier_guard c(carrier_create(g1.get(), g2.get(), ORL_MEASURE_EC, 0.5f, path.c_str()));
    EXPECT_EQ(c->has_node_matrix, 1);
    EXPECT_EQ(cells_of(c->node_matrix), kCells) << name;
    // The other form's content is refused, which shows which reader ran.
    std::string other = dir.write(name, triples ? plain.c_str() : kTriples);
    std::string message = abandon_message([&] {
      carrier_delete(carrier_create(g1.get(), g2.get(), ORL_MEASURE_EC, 0.5f, other.c_str()));
    });
    EXPECT_EQ(message, triples ? "Unknown vertex name in matrix file (line = 1): " + path
                               : "Error reading matrix file: " + path);
  }
}

TEST_F(MatrixRead, CarrierThatCannotBeHad) {
  orl_alloc_fail_after(1);
  EXPECT_EQ(
      abandon_message([&] { carrier_create(g1.get(), g2.get(), ORL_MEASURE_EC, 0.5f, nullptr); }),
      "Error allocating auxiliary space. Not enough memory?");
  orl_alloc_fail_after(0);
}

TEST(Carrier, DeleteNullDoesNothing) { carrier_delete(nullptr); }

// Similarity matrices in both forms with either line end read alike (the refused files are
// in the table above). The outcome of carrier_create on the matrix file: the twelve cells
// joined by blanks when it reads, else the message with its path replaced by "<path>".
std::string carrier_outcome(const two_networks& n, const std::string& path) {
  carrier* c = nullptr;
  std::string message = abandon_message(
      [&] { c = carrier_create(n.g1.get(), n.g2.get(), ORL_MEASURE_S3, 0.5f, path.c_str()); });
  if (message == "<not abandoned>") {
    std::string cells;
    for (int i = 0; i < 12; i++)
      cells += (i ? " " : "") + std::to_string(c->node_matrix[i]).substr(0, 4);
    carrier_delete(c);
    return cells;
  }
  size_t at = message.find(path);
  if (at != std::string::npos) message.replace(at, path.size(), "<path>");
  return message;
}

TEST(MatrixRobustness, BothLineEndsReadAlike) {
  two_networks n;
  std::string plain = "3 4\n0 0.5 1 2\n1 0 0 0\n0 0 0 .25\n";
  std::string csv;
  for (const char* a : {"p", "q", "r"})
    for (const char* b : {"x", "y", "z", "w"})
      csv += std::string("\"") + a + "\",\"" + b + "\",0.5\n";
  const std::string read_plain = "0.00 0.50 1.00 2.00 1.00 0.00 0.00 0.00 0.00 0.00 0.00 0.25";
  const std::string read_csv = "0.50 0.50 0.50 0.50 0.50 0.50 0.50 0.50 0.50 0.50 0.50 0.50";
  const std::vector<text_case> cases = {
      {"lf.txt", plain, read_plain},
      {"crlf.txt", with_crlf(plain), read_plain},
      {"lf.csv", csv, read_csv},
      {"crlf.csv", with_crlf(csv), read_csv},
  };
  for (const text_case& c : cases) {
    EXPECT_EQ(carrier_outcome(n, n.dir.write(c.file, c.text)), c.expected) << c.file;
  }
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

}  // namespace
