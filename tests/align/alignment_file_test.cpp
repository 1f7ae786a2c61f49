// SPDX-License-Identifier: MIT
#include "align/alignment_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <random>
#include <set>

#include "align/align_fixture.h"
#include "align/alignment_compute.h"
#include "align/carrier.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "support/test_support.h"

namespace {

using space_guard = orl_guard<compute_aux_space, compute_aux_space_delete>;

// Network 1 = p, q, r; Network 2 = x, y, z, u, v.
struct AlignmentFile : ::testing::Test {
  graph_guard g1{build_graph({"p", "q", "r"}, {{0, 1}, {1, 2}, {0, 2}})};
  // Nodes u and v have no edges but are still valid targets. With three nodes in Network 1, two of
  // these five are always left for the tail of the permutation.
  graph_guard g2{build_graph({"x", "y", "z", "u", "v"}, {{0, 1}, {1, 2}, {0, 2}})};
  alignment_guard a{alignment_calloc(g1.get(), g2.get())};
  scratch_dir dir;
  // Reading draws from this stream to order the tail, so its state decides the last two entries of
  // the permutation.
  rng stream = seeded_rng(1);

  // Reads the file into target with standard output captured, and returns what the reader printed
  // so that a test can check or ignore it.
  std::string read_quietly(alignment* target, const std::string& path) {
    stdout_capture out;
    alignment_read(target, path.c_str(), &stream);
    return out.stop();
  }
};

TEST_F(AlignmentFile, WriteGivesOneLinePerNetwork1Node) {
  // Entry i is the Network 2 node for Network 1 node i: p goes to 3 = u, q to 0 = x and r to 4 =
  // v. The tail 1, 2 has no partner and must not reach the file.
  perm_set(a.get(), {3, 0, 4, 1, 2});
  std::string path = dir.file("a.txt");
  // The older, longer content shows that writing truncates the file; otherwise its end would
  // remain after the three lines.
  dir.write("a.txt", "old content that is much longer than the new one\n");
  alignment_write(a.get(), path.c_str());
  EXPECT_EQ(read_file(path), "p u\nq x\nr v\n");
}

TEST_F(AlignmentFile, WriteThenReadRoundTrip) {
  stream = seeded_rng(11);
  for (int round = 0; round < 20; ++round) {
    alignment_randomize(a.get(), &stream);
    std::string path = dir.file("a.txt");
    alignment_write(a.get(), path.c_str());
    // A fresh alignment starts as the identity, so a match with the written map must come from the
    // file.
    alignment_guard back(alignment_calloc(g1.get(), g2.get()));
    EXPECT_EQ(read_quietly(back.get(), path), "Alignment " + path + " read.\n");
    std::vector<int> written = perm_values(a->perm);
    std::vector<int> read = perm_values(back->perm);
    // The file stores three pairs. The tail is shuffled anew on reading, so past entry 3 the two
    // permutations agree as sets but not necessarily in order.
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + 3, read.begin()));
    std::sort(written.begin() + 3, written.end());
    std::sort(read.begin() + 3, read.end());
    EXPECT_EQ(read, written);
    // A read map has no score yet, so the alignment stays marked as unscored.
    EXPECT_EQ(back->scored, 0);
    EXPECT_EQ(back->score, -1.0f);
  }
}

TEST_F(AlignmentFile, LayoutAndOrderOfPairsDoNotMatter) {
  // Pairs are taken as blank-separated tokens, and reading stops after as many pairs as Network 1
  // has nodes. In the last text a fourth pair naming p again would otherwise be rejected as a
  // duplicate.
  for (std::string text : {"p u\nq x\nr v\n", "p u q x r v", "r v\n  q\tx\n\np u\r\n",
                           "q x\nr v\np u\nextra lines\nare ignored\n", "p u q x r v p z"}) {
    std::string path = dir.write("a.txt", text);
    read_quietly(a.get(), path);
    std::vector<int> perm = perm_values(a->perm);
    EXPECT_EQ(std::vector<int>(perm.begin(), perm.begin() + 3), (std::vector<int>{3, 0, 4}))
        << text;
    EXPECT_TRUE(is_permutation(a->perm, 5));
  }
}

TEST_F(AlignmentFile, TailHoldsTheFreeNodesInShuffledOrder) {
  // Free nodes y, z (1, 2): a shuffle of size 2 takes one draw and decides their order.
  std::string path = dir.write("a.txt", "p u\nq x\nr v\n");
  std::set<std::vector<int>> tails;
  // The seeds are fixed, so the outcome repeats from run to run; both orders have to turn up at
  // least once among the twenty.
  for (int seed = 0; seed < 20; ++seed) {
    stream = seeded_rng(static_cast<unsigned>(seed));
    read_quietly(a.get(), path);
    tails.insert(std::vector<int>(a->perm->elements + 3, a->perm->elements + 5));
  }
  EXPECT_EQ(tails, (std::set<std::vector<int>>{{1, 2}, {2, 1}}));
}

TEST_F(AlignmentFile, EqualSizesLeaveAnEmptyTail) {
  // With three nodes on each side nothing is left to shuffle, so the whole permutation can be
  // compared: p to y = 1, q to z = 2, r to x = 0.
  graph_guard same(build_graph({"x", "y", "z"}, {}));
  alignment_guard b(alignment_calloc(g1.get(), same.get()));
  std::string path = dir.write("a.txt", "r x\np y\nq z\n");
  read_quietly(b.get(), path);
  EXPECT_EQ(perm_values(b->perm), (std::vector<int>{1, 2, 0}));
}

TEST_F(AlignmentFile, RejectedFilesLeaveThePermutationAlone) {
  // One character more than the longest name the reader takes, which is 1007.
  std::string long_name(1008, 'n');
  // The text with the NUL is built with an explicit length, since a plain literal would end at the
  // NUL. Cut there, its first token would read as the valid name p.
  const std::vector<std::string> bad = {
      "",
      "p u\nq x\n",
      "p u\nq x\nr",
      "p u\nq w\nr v\n",           // w not in Network 2
      "p u\ns x\nr v\n",           // s not in Network 1
      "p u\np x\nr v\n",           // p named twice
      "p u\nq u\nr v\n",           // u used twice
      "p u\nq x\nr " + long_name,  // a token beyond the format
      long_name + " u\nq x\nr v\n",
      std::string("p\0zz u\nq x\nr v\n", 14),  // a NUL inside a token
      "u p\nx q\nv r\n",                       // Network 2's names first: not read swapped here
      "# pairs\np u\nq x\nr v\n",              // '#' starts no comment here
  };
  // Most of the bad files begin with valid pairs such as p to u, which would turn entry 0 from 4
  // into 3. The reversed order therefore reveals a reader that stores pairs before the whole file
  // is accepted.
  perm_set(a.get(), {4, 3, 2, 1, 0});
  for (const std::string& text : bad) {
    std::string path = dir.write("bad.txt", text);
    EXPECT_EQ(abandon_message([&] { alignment_read(a.get(), path.c_str(), &stream); }),
              "File format error in alignment file: " + path)
        << text.substr(0, 40);
    EXPECT_EQ(perm_values(a->perm), (std::vector<int>{4, 3, 2, 1, 0}));
  }
  std::string missing = dir.file("none.txt");
  EXPECT_EQ(abandon_message([&] { alignment_read(a.get(), missing.c_str(), &stream); }),
            "Couldn't open alignment file: " + missing);
}

TEST_F(AlignmentFile, NamesUpToTheFormatLengthRead) {
  std::string name(1007, 'n');
  // The long name is node 1 and p is node 0, so the accepted file below, which lists the long name
  // first, gives entry 1 = 0 and entry 0 = 1.
  graph_guard g(build_graph({"p", name}, {}));
  alignment_guard b(alignment_calloc(g.get(), g2.get()));
  // The first pair is valid at full length. The second puts a 1006-character token where a Network
  // 2 name belongs, and no node there has that name.
  std::string path = dir.write("a.txt", name + " x\np " + name.substr(0, 1006) + "\n");
  EXPECT_EQ(abandon_message([&] { alignment_read(b.get(), path.c_str(), &stream); }),
            "File format error in alignment file: " + path);
  path = dir.write("a.txt", name + " x\np y\n");
  read_quietly(b.get(), path);
  EXPECT_EQ(b->perm->elements[1], 0);
  EXPECT_EQ(b->perm->elements[0], 1);
}

TEST_F(AlignmentFile, VertexMapThatCannotBeHad) {
  std::string path = dir.write("a.txt", "p u\nq x\nr v\n");
  perm_set(a.get(), {4, 3, 2, 1, 0});
  // The first three allocations of a read belong to the vertex map. Failing any of them must leave
  // the permutation as it was.
  for (int n = 1; n <= 3; ++n) {
    orl_alloc_fail_after(n);
    EXPECT_EQ(abandon_message([&] { alignment_read(a.get(), path.c_str(), &stream); }),
              "Error allocating vertex map. Not enough memory?")
        << n;
    EXPECT_EQ(perm_values(a->perm), (std::vector<int>{4, 3, 2, 1, 0}));
  }
  // The fourth allocation is past the map and reports the alignment message instead, so the bounds
  // here depend on the order in which the reader allocates.
  orl_alloc_fail_after(4);
  EXPECT_EQ(abandon_message([&] { alignment_read(a.get(), path.c_str(), &stream); }),
            "Error allocating alignment. Not enough memory?");
  orl_alloc_fail_after(0);
}

// An output file that cannot be opened, or whose writes fail (a full disk: /dev/full opens,
// but every write to it fails), is the run's error, and nothing goes to standard output.
TEST_F(AlignmentFile, WritersReportUnusableOutputFilesAsTheirError) {
  space_guard space(compute_aux_space_malloc(g1.get(), g2.get()));
  // The parent directories do not exist and opening a file for writing does not create them, so
  // the open itself fails.
  const std::string unopenable = dir.file("no/such/dir/a.txt");
  const std::string full = "/dev/full";
  struct row {
    std::string path;
    // The two writers take different arguments; wrapping them lets one loop drive both with just a
    // path.
    std::function<void(const char*)> write;
    std::string line;
  };
  const std::vector<row> rows = {
      {unopenable, [&](const char* p) { alignment_write(a.get(), p); },
       "alignment_write: Couldn't open file: "},
      {unopenable, [&](const char* p) { alignment_common_subgraph_write(a.get(), p, space.get()); },
       "alignment_graph_write: Couldn't open file: "},
      {full, [&](const char* p) { alignment_write(a.get(), p); },
       "alignment_write: Couldn't write file: "},
      {full, [&](const char* p) { alignment_common_subgraph_write(a.get(), p, space.get()); },
       "alignment_graph_write: Couldn't write file: "},
  };
  for (const row& r : rows) {
    stdout_capture out;
    // The subgraph writer's messages begin with alignment_graph_write, not with the name of the
    // function called here.
    EXPECT_EQ(abandon_message([&] { r.write(r.path.c_str()); }), r.line + r.path);
    EXPECT_EQ(orlanerrorp, 1);
    EXPECT_EQ(out.stop(), "");
  }
}

TEST(AlignmentSubgraph, TriangleLinesInRowOrder) {
  graph_guard g1(build_graph({"p", "q", "r"}, {{0, 1}, {1, 2}, {0, 2}}));
  graph_guard g2(build_graph({"x", "y", "z"}, {{0, 1}, {1, 2}, {0, 2}}));
  alignment_guard a(alignment_calloc(g1.get(), g2.get()));
  space_guard space(compute_aux_space_malloc(g1.get(), g2.get()));
  scratch_dir dir;
  std::string path = dir.file("c.sif");
  // No alignment_compute comes first: the writer builds the rows it needs in the scratch by
  // itself.
  alignment_common_subgraph_write(a.get(), path.c_str(), space.get());
  EXPECT_EQ(read_file(path), "q=y i p=x\nr=z i q=y\nr=z i p=x\n");
  // Map q onto z and r onto y: the triangle stays conserved, labels follow the map.
  perm_set(a.get(), {0, 2, 1});
  // Rows follow Network 2's numbering, so y = 1 comes before z = 2 and the first line now names r.
  // In each line the node with the higher Network 2 index stands first.
  alignment_common_subgraph_write(a.get(), path.c_str(), space.get());
  EXPECT_EQ(read_file(path), "r=y i p=x\nq=z i r=y\nq=z i p=x\n");
}

TEST(AlignmentSubgraph, OnlyConservedPairsAndSelfLoops) {
  // Network 1 triangle a, b, c; Network 2 the triangle plus d joined to 0, map 1, 2, 3, 0.
  graph_guard g1(build_graph({"a", "b", "c"}, {{0, 1}, {1, 2}, {0, 2}, {2, 2}}));
  graph_guard g2(build_graph({"n0", "n1", "n2", "n3"}, {{0, 1}, {1, 2}, {0, 2}, {0, 3}, {3, 3}}));
  alignment_guard a(alignment_calloc(g1.get(), g2.get()));
  space_guard space(compute_aux_space_malloc(g1.get(), g2.get()));
  scratch_dir dir;
  std::string path = dir.file("c.sif");
  // Edge (0,1) lands on (1,2) and the loop (2,2) on (3,3), both present in Network 2. The other
  // two edges land on unjoined pairs, and n0 is the image of no node, so its edges are left out.
  perm_set(a.get(), {1, 2, 3, 0});
  alignment_common_subgraph_write(a.get(), path.c_str(), space.get());
  EXPECT_EQ(read_file(path), "b=n2 i a=n1\nc=n3 i c=n3\n");
  graph_guard bare(build_graph({"a", "b", "c"}, {{0, 1}}));
  alignment_guard b(alignment_calloc(bare.get(), g2.get()));
  // The single edge a-b lands on n3-n2, which Network 2 lacks.
  perm_set(b.get(), {3, 2, 1, 0});  // no pair of both networks among the images
  dir.write("c.sif", "stale\n");
  // The scratch was made for g1, which has more edges than bare, and Network 2 is the same, so it
  // is large enough here.
  alignment_common_subgraph_write(b.get(), path.c_str(), space.get());
  EXPECT_EQ(read_file(path), "");
}

TEST(AlignmentSubgraph, OneLinePerConservedEdgeOnRandomGraphs) {
  std::mt19937 rng(5);
  scratch_dir dir;
  std::string path = dir.file("c.sif");
  for (int trial = 0; trial < 10; ++trial) {
    edge_pairs e1, e2;
    // Ends are drawn independently, so repeats and self-loops can occur; a pair listed several
    // times must still give one line.
    for (int k = 0; k < 40; ++k) e1.push_back({int(rng() % 10), int(rng() % 10)});
    for (int k = 0; k < 50; ++k) e2.push_back({int(rng() % 14), int(rng() % 14)});
    graph_guard g1(build_graph(numbered_names("p", 10), e1));
    graph_guard g2(build_graph(numbered_names("q", 14), e2));
    alignment_guard a(alignment_calloc(g1.get(), g2.get()));
    space_guard space(compute_aux_space_malloc(g1.get(), g2.get()));
    ::rng stream = seeded_rng(static_cast<unsigned>(trial));
    alignment_randomize(a.get(), &stream);
    carrier c{ORL_MEASURE_EC, 0, 0.0f, nullptr};
    // Needed for conserved_edges, which is -1 until the alignment is scored. The writer then
    // reuses the same scratch.
    alignment_compute(a.get(), &c, space.get());
    alignment_common_subgraph_write(a.get(), path.c_str(), space.get());
    std::string text = read_file(path);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), a->conserved_edges);
  }
}

// Alignment files as users get them wrong: naming nodes twice or naming unknown nodes, empty,
// binary, CR LF files and directories. Each gives the reader's own message, and a rejected
// file still leaves perm a permutation.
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
    // A new identity alignment for each case, so a rejected file is checked against a valid
    // starting permutation.
    alignment_guard a(alignment_calloc(n.g1.get(), n.g2.get()));
    std::string path = n.dir.write(c.file, c.text);
    std::string message = abandon_message([&] {
      stdout_capture quiet;
      rng stream = seeded_rng(1);
      alignment_read(a.get(), path.c_str(), &stream);
    });
    // The helper returns this text when the call ran to its end. The case is then judged by the
    // permutation: for the CR LF file p, q, r go to 3, 1, 2 and the free node 0 fills the tail.
    if (message == "<not abandoned>") {
      message.clear();
      for (int i = 0; i < 4; i++) message += (i ? " " : "") + std::to_string(a->perm->elements[i]);
    } else {
      // The scratch directory is part of the path, so it is replaced to keep the expected messages
      // fixed.
      message.replace(message.find(path), path.size(), "<path>");
    }
    EXPECT_EQ(message, c.expected) << c.file;
    EXPECT_TRUE(is_permutation(a->perm, 4)) << c.file;
  }
}

TEST(AlignmentRobustness, DirectoryIsAFormatError) {
  two_networks n;
  std::string path = n.dir.file("d");
  // On Linux a directory can be opened for reading but its reads fail, so the error is one of
  // format and not of opening.
  ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
  alignment_guard a(alignment_calloc(n.g1.get(), n.g2.get()));
  rng stream = seeded_rng(1);
  EXPECT_EQ(abandon_message([&] { alignment_read(a.get(), path.c_str(), &stream); }),
            "File format error in alignment file: " + path);
}

}  // namespace
