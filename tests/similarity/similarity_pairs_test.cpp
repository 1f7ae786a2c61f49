// SPDX-License-Identifier: MIT
#include "similarity/similarity_pairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "align/alignment.h"
#include "align/alignment_compute.h"
#include "align/carrier.h"
#include "align/compute_aux_space.h"
#include "align/matrix_read.h"
#include "base/orl_alloc.h"
#include "similarity/similarity_carrier.h"
#include "support/pairs_rejections.h"
#include "support/rejected_file.h"
#include "support/test_graphs.h"
#include "support/test_support.h"
#include "support/warning_capture.h"

namespace {

using carrier_guard = orl_guard<carrier, carrier_delete>;
using alignment_guard = orl_guard<alignment, alignment_delete>;
using space_guard = orl_guard<compute_aux_space, compute_aux_space_delete>;

// Network 1 = a, b, c (a path a-b-c); Network 2 = x, y, z, w (a triangle x y z, w off z):
// 3 x 4 cells, the networks of the shared table of refused files.
struct SimilarityPairs : ::testing::Test {
  graph_guard g1{build_graph({"a", "b", "c"}, {{0, 1}, {1, 2}})};
  graph_guard g2{build_graph({"x", "y", "z", "w"}, {{0, 1}, {1, 2}, {0, 2}, {2, 3}})};
  // Network 1 = a, x; Network 2 = x, a, z: names that both networks have, 2 x 3 cells.
  graph_guard shared1{build_graph({"a", "x"}, {})};
  graph_guard shared2{build_graph({"x", "a", "z"}, {})};
  scratch_dir dir;
  std::vector<std::string> warnings;
  warning_capture capture{&warnings};

  similarity_pairs_source source(const std::string& path, int raw = 0) {
    return similarity_pairs_source{path_text(path), raw};
  }
  const char* path_text(const std::string& path) {
    kept_path = path;
    return kept_path.c_str();
  }
  // The N1 x N2 cells read from text between network1 and network2.
  std::vector<float> read_between(const std::string& text, int raw, const graph* network1,
                                  const graph* network2) {
    std::string path = dir.write("pairs.tsv", text);
    similarity_pairs_source s = source(path, raw);
    stdout_capture out;
    float* m = similarity_pairs_read(&s, network1, network2);
    log = out.stop();
    std::vector<float> cells(m, m + network1->n_vertices * network2->n_vertices);
    orl_free(m);
    return cells;
  }
  // The 12 cells read from text.
  std::vector<float> read(const std::string& text, int raw = 0) {
    return read_between(text, raw, g1.get(), g2.get());
  }
  // The 6 cells read from text between the networks that share names.
  std::vector<float> read_shared(const std::string& text) {
    return read_between(text, 0, shared1.get(), shared2.get());
  }
  std::string kept_path;
  std::string log;
};

// a-x 0.9, b-y 0.5, c-w 0.25: the cells of every form below.
const std::vector<float> kSparse = {0.9f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0, 0.25f};

TEST_F(SimilarityPairs, EveryFormReadsTheSameCells) {
  const std::vector<std::string> forms = {
      "a x 0.9\nb y 0.5\nc w 0.25\n",
      "a\tx\t0.9\nb\ty\t0.5\nc\tw\t0.25",
      "\"a\",\"x\",0.9\r\n\"b\",\"y\",0.5\r\n\"c\",\"w\",0.25\r\n",
      "# query subject similarity\n\nc w 0.25 91.3 120\n  b , y , 0.5\n#a x 7\na x 0.9\n",
  };
  for (const std::string& text : forms) {
    EXPECT_EQ(read(text), kSparse) << text;
    EXPECT_EQ(warnings, std::vector<std::string>()) << text;
    EXPECT_EQ(
        log, "Similarity file " + kept_path + " read. 3 pairs, 3 of 3 Network 1 nodes with one.\n");
  }
}

TEST_F(SimilarityPairs, GivesTheScoresOfTheEqualDenseMatrix) {
  std::string dense_path = dir.write("dense.txt", "3 4\n0.9 0 0 0\n0 0.5 0 0\n0 0 0 0.25\n");
  std::string pairs_path = dir.write("pairs.txt", "b y 0.5\nc w 0.25\na x 0.9\n");
  similarity_pairs_source s = source(pairs_path);
  stdout_capture out;
  carrier_guard dense(
      carrier_create(g1.get(), g2.get(), ORL_MEASURE_S3, 0.25f, dense_path.c_str()));
  carrier_guard sparse(
      similarity_carrier_create(g1.get(), g2.get(), ORL_MEASURE_S3, 0.25f, nullptr, &s));
  out.stop();
  ASSERT_EQ(sparse->has_node_matrix, 1);
  EXPECT_EQ(std::vector<float>(sparse->node_matrix, sparse->node_matrix + 12),
            std::vector<float>(dense->node_matrix, dense->node_matrix + 12));
  alignment_guard one(alignment_calloc(g1.get(), g2.get()));
  alignment_guard other(alignment_calloc(g1.get(), g2.get()));
  space_guard space(compute_aux_space_malloc(g1.get(), g2.get()));
  for (std::vector<int> perm : {std::vector<int>{0, 1, 3, 2}, {2, 1, 0, 3}, {3, 0, 1, 2}}) {
    for (int k = 0; k < 4; ++k) one->perm->elements[k] = other->perm->elements[k] = perm[k];
    alignment_compute(one.get(), dense.get(), space.get());
    alignment_compute(other.get(), sparse.get(), space.get());
    EXPECT_EQ(one->score, other->score);
    EXPECT_EQ(one->node_score, other->node_score);
    EXPECT_EQ(one->edge_score, other->edge_score);
  }
  // Without pairs the dense path is read as carrier_create reads it.
  carrier_guard plain(similarity_carrier_create(g1.get(), g2.get(), ORL_MEASURE_S3, 0.25f,
                                                dense_path.c_str(), nullptr));
  EXPECT_EQ(std::vector<float>(plain->node_matrix, plain->node_matrix + 12), kSparse);
}

TEST_F(SimilarityPairs, Network2NamesFirstAreReadSwappedWithAWarning) {
  EXPECT_EQ(read("x a 0.9\ny b 0.5\nw c 0.25\n"), kSparse);
  EXPECT_EQ(warnings, std::vector<std::string>({"similarity file " + kept_path +
                                                " names Network 2's nodes first: its columns "
                                                "are read swapped"}));
}

TEST_F(SimilarityPairs, AStreamIsReadAsTheFileItHolds) {
  // Swapped, with a first line that fits both orders: the stream is read twice.
  std::string text = "x a 0.5\nz x 3\n";
  FILE* stream = fmemopen(&text[0], text.size(), "r");
  ASSERT_NE(stream, nullptr);
  similarity_pairs_source s{"(table)", 0, stream};
  stdout_capture out;
  float* m = similarity_pairs_read(&s, shared1.get(), shared2.get());
  const std::string log_text = out.stop();
  fclose(stream);
  EXPECT_EQ(std::vector<float>(m, m + 6), std::vector<float>({0.5f / 3, 0, 0, 0, 0, 1}));
  orl_free(m);
  EXPECT_EQ(log_text, "Similarity file (table) read. 2 pairs, 2 of 2 Network 1 nodes with one.\n");
  EXPECT_EQ(warnings,
            std::vector<std::string>(
                {"similarity file (table) names Network 2's nodes first: its columns are read "
                 "swapped",
                 "similarity values in (table) go up to 3: all are divided by 3 to lie between 0 "
                 "and 1 (--similarity-raw keeps them as they are)"}));
}

TEST_F(SimilarityPairs, NamesBothNetworksShareAreReadInTheGivenOrder) {
  // Row x (Network 1 node 1), column a (Network 2 node 1); row a, column z.
  EXPECT_EQ(read_shared("x a 0.5\na z 0.25\n"), (std::vector<float>{0, 0, 0.25f, 0, 0.5f, 0}));
  EXPECT_EQ(warnings, std::vector<std::string>());
  // Lines that fit both orders take the order of the first line that fits one only: here
  // "z a" (z is Network 2's alone), so "x a" and "a x" are read swapped after all.
  // Row a: column x 0.5, column z 0.25; row x: column a 0.75.
  EXPECT_EQ(read_shared("x a 0.5\na x 0.75\nz a 0.25\n"),
            (std::vector<float>{0.5f, 0, 0.25f, 0, 0.75f, 0}));
  EXPECT_EQ(warnings, std::vector<std::string>({"similarity file " + kept_path +
                                                " names Network 2's nodes first: its columns "
                                                "are read swapped"}));
}

TEST_F(SimilarityPairs, APairListedAgainKeepsItsLargestValue) {
  EXPECT_EQ(read("a x 0.5\nb y 0.5\na x 0.9\nc w 0.25\n"), kSparse);
  EXPECT_EQ(warnings, std::vector<std::string>({"1 line repeats a pair listed before: the pair "
                                                "keeps its larger value"}));
  warnings.clear();
  EXPECT_EQ(read("a x 0.9\nb y 0.5\na x 0.1\nc w 0.25\na x 0\n"), kSparse);
  EXPECT_EQ(warnings, std::vector<std::string>({"2 lines repeat a pair listed before: each "
                                                "pair keeps its largest value"}));
}

TEST_F(SimilarityPairs, LinesNamingNodesOfNeitherNetworkAreSkippedAndCounted) {
  std::string text = "qseqid sseqid bitscore\n";
  for (int k = 0; k < 11; ++k) text += "a nobody" + std::to_string(k) + " 0.3\n";
  EXPECT_EQ(read(text + "a x 0.9\nb y 0.5\nc w 0.25\n"), kSparse);
  EXPECT_EQ(warnings, std::vector<std::string>({"12 lines name nodes that neither network has"}));
  warnings.clear();
  EXPECT_EQ(read("a x 0.9\nb y 0.5\nghost w 0.7\nc w 0.25\n"), kSparse);
  EXPECT_EQ(warnings, std::vector<std::string>({"1 line names a node that neither network has"}));
}

TEST_F(SimilarityPairs, ValuesAboveOneAreDividedByTheLargestUnlessRaw) {
  const std::string text = "a x 360\nb y 200\nc w 400\nb x 1e-3\n";
  EXPECT_EQ(read(text),
            (std::vector<float>{0.9f, 0, 0, 0, 1e-3f / 400.0f, 0.5f, 0, 0, 0, 0, 0, 1.0f}));
  EXPECT_EQ(warnings, std::vector<std::string>({"similarity values in " + kept_path +
                                                " go up to 400: all are divided by 400 to lie "
                                                "between 0 and 1 (--similarity-raw keeps them "
                                                "as they are)"}));
  warnings.clear();
  EXPECT_EQ(read(text, 1), (std::vector<float>{360, 0, 0, 0, 1e-3f, 200, 0, 0, 0, 0, 0, 400}));
  EXPECT_EQ(warnings, std::vector<std::string>());
  // A largest value of exactly 1 needs no scaling.
  EXPECT_EQ(read("a x 1\nb y 0.5\n")[0], 1.0f);
  EXPECT_EQ(warnings, std::vector<std::string>());
}

TEST_F(SimilarityPairs, WarningsComeInAFixedOrder) {
  EXPECT_EQ(read("y b 4\nghost a 1\ny b 2\nx a 3.6\nw c 1\n"),
            (std::vector<float>{0.9f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.25f}));
  EXPECT_EQ(warnings, std::vector<std::string>(
                          {"similarity file " + kept_path +
                               " names Network 2's nodes first: its columns are read swapped",
                           "1 line names a node that neither network has",
                           "1 line repeats a pair listed before: the pair keeps its larger value",
                           "similarity values in " + kept_path +
                               " go up to 4: all are divided by 4 to lie between 0 and 1 "
                               "(--similarity-raw keeps them as they are)"}));
  EXPECT_EQ(log,
            "Similarity file " + kept_path + " read. 3 pairs, 3 of 3 Network 1 nodes with one.\n");
}

// Every refused file of the shared table, with or without the values kept raw.
TEST_F(SimilarityPairs, RefusalsNameThePathAndTheLine) {
  for (const pairs_rejection& r : pairs_rejections()) {
    rejected_file file(dir, r.file, r.text);
    similarity_pairs_source s = source(file.path, r.raw);
    EXPECT_EQ(abandon_message([&] { similarity_pairs_read(&s, g1.get(), g2.get()); }),
              rejection_message(r.message, file.path))
        << r.file;
  }
}

// Kept raw, three values up to FLT_MAX / 6 keep the node score finite (larger ones are in the
// table of refused files). Scaled, a larger value lies between 0 and 1.
TEST_F(SimilarityPairs, RawValuesMustKeepTheNodeScoreFinite) {
  EXPECT_EQ(read("a x 5e37\nb y 5e37\n", 1)[0], 5e37f);
  EXPECT_EQ(read("a x 0.5\nb y 1.2e38\n")[5], 1.0f);
}

// A byte-order mark is skipped, also when a file is read a second time from the start.
TEST_F(SimilarityPairs, ByteOrderMarkIsSkipped) {
  EXPECT_EQ(read("\xEF\xBB\xBF"
                 "a x 0.9\nb y 0.5\nc w 0.25\n"),
            kSparse);
  EXPECT_EQ(read_shared("\xEF\xBB\xBF"
                        "x a 0.5\na x 0.75\nz a 0.25\n"),
            (std::vector<float>{0.5f, 0, 0.25f, 0, 0.75f, 0}));
}

// The matrix is had before the file (the files that cannot be had are in the table).
TEST_F(SimilarityPairs, AFileOrMatrixThatCannotBeHad) {
  similarity_pairs_source s = source(dir.file("missing.txt"));
  EXPECT_EQ(abandon_message([&] { similarity_pairs_read(&s, g1.get(), g1.get()); }),
            "Error opening similarity file: " + dir.file("missing.txt"));
  orl_alloc_fail_after(1);
  EXPECT_EQ(abandon_message([&] { similarity_pairs_read(&s, g1.get(), g2.get()); }),
            "Error allocating matrix. Not enough memory?");
  orl_alloc_fail_after(0);
}

TEST(SimilarityPairsNotices, WarningsGoToStandardErrorWhenNobodyTakesThem) {
  graph_guard g1{build_graph({"a", "b", "c"}, {{0, 1}, {1, 2}})};
  graph_guard g2{build_graph({"x", "y", "z", "w"}, {{0, 1}, {1, 2}, {0, 2}, {2, 3}})};
  scratch_dir dir;
  std::string path = dir.write("pairs.txt", "x a 3\nghost a 1\n");
  similarity_pairs_source s{path.c_str(), 0};
  stdout_capture out;
  testing::internal::CaptureStderr();
  float* m = similarity_pairs_read(&s, g1.get(), g2.get());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "warning: similarity file " + path +
                " names Network 2's nodes first: its columns are read swapped\n"
                "warning: 1 line names a node that neither network has\n"
                "warning: similarity values in " +
                path +
                " go up to 3: all are divided by 3 to lie between 0 and 1 "
                "(--similarity-raw keeps them as they are)\n");
  EXPECT_EQ(out.stop(),
            "Similarity file " + path + " read. 1 pairs, 1 of 3 Network 1 nodes with one.\n");
  EXPECT_EQ(m[0], 1.0f);
  orl_free(m);
}

}  // namespace
