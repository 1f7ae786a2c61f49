// SPDX-License-Identifier: MIT
#include "network/graph_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/orl_alloc.h"
#include "graph_dump.h"
#include "support/network_rejections.h"
#include "support/rejected_file.h"
#include "support/test_graphs.h"
#include "support/test_support.h"

namespace {

const std::string READING = "Error reading network file: ";
const std::string VERTEX_SET = "Error allocating vertex set by name/number. Not enough memory?";
const std::string EDGE_SET = "Error allocating edge set. Not enough memory?";

// The warning of a file with n repeated edges, as read_outcome shows it.
std::string repeated(int n) {
  return " ! warning: Network file <path>: " + std::to_string(n) + " repeated edges ignored.";
}

// Reads text stored under file name in a scratch directory of its own.
std::string read_as(const std::string& name, const std::string& text) {
  scratch_dir dir;
  return read_outcome(dir.write(name, text));
}

void expect_reads(const std::vector<read_case>& cases) {
  for (const read_case& c : cases)
    EXPECT_EQ(read_as(c.name, c.text), c.expected) << c.name << ":\n" << c.text;
}

TEST(GraphRead, PathEndingChoosesTheFormat) {
  // GW text read as an edge list takes its words as names.
  const std::string gw = GW_HEAD + "2\n|{P1}|\n|{P2}|\n1\n1 2 0 |{}|\n";
  const std::string gw_read = "P1 P2 | P2 P1 | 0-1";
  // "LEDA.GRAPH" is one word.
  const std::string as_list =
      "abandoned: Error reading network file: <path>\nEdge line with one name in network file "
      "(line = 1): <path>";
  expect_reads({
      {"n.gw", gw, gw_read},
      {"n.GW", gw, as_list},
      {"n.GML", gw, as_list},
      {"n.graphml.txt", gw, as_list},
      {"gw", gw, as_list},
      {"n.gw.txt", gw, as_list},
      {"n.sif", "A pp B\n", "A B | B A | 0-1"},
      {"n.Sif", "A pp B\n", "A pp | pp A | 0-1"},
      {"n.txt", "A pp B\n", "A pp | pp A | 0-1"},
  });
}

TEST(GraphRead, PrintsOneLinePerNetwork) {
  scratch_dir dir;
  std::string path = dir.write("n.sif", "A pp B D\n");
  stdout_capture out;
  graph_guard g(graph_read(path.c_str()));
  EXPECT_EQ(out.stop(), "Graph " + path + " read. 3 vertices, 2 edges.\n");
}

TEST(GraphRead, GwFiles) {
  expect_reads({
      {"a.gw", GW_HEAD + "3\n|{P1}|\n|{P2}|\n|{P3}|\n2\n2 1 0 |{}|\n3 3 0 |{}|\n",
       "P1 P2 P3 | P3 P2 P1 | 2-2 1-0"},
      {"empty.gw", GW_HEAD + "0\n0\n", " | |"},
      // White space after a count is consumed, so the blank line after "3" goes with it; white
      // space around a vertex line is no part of the name.
      {"blank.gw", GW_HEAD + "3\n\n|{A}|\n |{B}|\t\r\n|{C}|\n0\n", "A B C | C B A |"},
      {"fields.gw", GW_HEAD + "3\n|{a}|\n|{b}|\n|{c}|\n3\n  +1   3\r\n2 1\t0 |{}|\n\t3 2\n",
       "a b c | c b a | 2-1 1-0 0-2"},
      {"lastline.gw", GW_HEAD + "1\n|{A}|\n1\n1 1", "A | A | 0-0"},
      {"trailing.gw", GW_HEAD + "1\n|{A}|\n1\n1 1 0\nanything after the edges\n", "A | A | 0-0"},
      // Repeated edges, in either order, self-loops included: the first copy stays.
      {"repeats.gw", GW_HEAD + "3\n|{a}|\n|{b}|\n|{c}|\n6\n2 1\n1 2\n3 3\n2 3\n3 3\n1 2\n",
       "a b c | c b a | 2-2 1-2 1-0" + repeated(3)},
  });
}

TEST(GraphRead, GwReadsLongLinesWhole) {
  std::string label(3000, 'L');
  expect_reads({{"long.gw",
                 "LEDA.GRAPH " + label + "\n" + label + "\nshort\n-2\n2\n|{" + label +
                     "}|\n|{b}|\n1\n2 1 0 |{" + label + "}|\n",
                 label + " b | b " + label + " | 1-0"}});
}

TEST(GraphRead, EdgeListFiles) {
  std::string longest(511, 'n');
  std::string other = std::string(510, 'n') + "x";
  std::string comment = "# " + std::string(3000, 'c') + " x y\n";
  expect_reads({
      {"a.txt", "A B\nB A\nA A\n", "A B | B A | 0-1" + repeated(1)},
      {"b.txt", "# note x y\n#\n\n \t \nA B 0.75\n", "A B | B A | 0-1"},
      {"loops.txt", "A A\nB B\n", "A B | B A |"},
      {"empty.txt", "", " | |"},
      {"crlf.txt", "A B\r\nC\tD\r\n", "A B C D | D C B A | 2-3 0-1"},
      {"order.txt", "c b\na c\nb a\n", "c b a | c b a | 1-2 0-2 0-1"},
      {"last.txt", "A B", "A B | B A | 0-1"},
      {"longest.txt", longest + " " + other + "\n",
       longest + " " + other + " | " + other + " " + longest + " | 0-1"},
      // A long comment or a wide line stays one line: no bogus names from its tail.
      {"comment.txt", comment + "A B " + std::string(3000, 'w') + " tail\n", "A B | B A | 0-1"},
  });
}

TEST(GraphRead, SifFiles) {
  std::string wide = "A pp";
  for (int t = 0; t < 1800; ++t) wide += " t" + std::to_string(t % 3);  // over 5000 characters
  std::string far(5000, 'f');
  expect_reads({
      {"a.sif", "A pp B D\n", "A B D | D B A | 0-2 0-1"},
      {"b.sif", "A pp B D\nD pp A\n", "A B D | D B A | 0-2 0-1" + repeated(1)},
      {"blank.sif", "A pp B\n\n  \nC pp D\n", "A B C D | D C B A | 2-3 0-1"},
      {"comment.sif", "#A pp B\n# x\nC pp D\n", "C D | D C | 0-1"},
      {"loop.sif", "A pp A\n", "A | A |"},
      {"delims.sif", "A\tpp\tB\r\nA pp C\tD\n", "A B C D | D C B A | 0-3 0-2 0-1"},
  });
  ASSERT_GT(wide.size(), 5000u);
  EXPECT_EQ(read_as("wide.sif", wide + "\n"),
            "A t0 t1 t2 | t2 t1 t0 A | 0-3 0-2 0-1" + repeated(1797));
  EXPECT_EQ(read_as("far.sif", "A pp " + far + "\n"), "A " + far + " | " + far + " A | 0-1");
}

// Headers that tools write, skipped with a note when they can be told from an edge; commas
// between the words of a ".csv" file, tabs in a ".tsv" file.
TEST(GraphRead, EdgeListHeadersAndSeparators) {
  const std::string note = " ! note: Network file <path>: line ";
  const std::string string_links =
      "protein1 protein2 combined_score\n9606.A 9606.B 900\n9606.B 9606.C 150\n";
  expect_reads({
      {"string.txt", string_links,
       "9606.A 9606.B 9606.C | 9606.C 9606.B 9606.A | 1-2 0-1" + note +
           "1 taken for a header and skipped: protein1 protein2 combined_score"},
      // A third word that is no number, above lines whose third words are.
      {"scored.txt", "from to score_x\nc d 0.5\ne f 2\n",
       "c d e f | f e d c | 2-3 0-1" + note + "1 taken for a header and skipped: from to score_x"},
      {"comments.txt", "# made by hand\na b x\n\n# more\nc d 1\n",
       "c d | d c | 0-1" + note + "2 taken for a header and skipped: a b x"},
      // Third words that are not numbers below it either: no header, as before.
      {"types.txt", "a b x\nc d y\n", "a b c d | d c b a | 2-3 0-1"},
      {"alone.txt", "a b x\n", "a b | b a | 0-1"},
      {"short.txt", "a b x\nc d\n", "a b c d | d c b a | 2-3 0-1"},
      {"n.csv", "source,target,weight\r\nA,B,0.9\r\n\"B\",\"C\",0.1\r\n",
       "A B C | C B A | 1-2 0-1" + note + "1 taken for a header and skipped: source target weight"},
      {"plain.csv", "A,B\nB , C\n", "A B C | C B A | 1-2 0-1"},
      {"n.tsv", "Source\tTarget\nA\tB\n",
       "A B | B A | 0-1" + note + "1 taken for a header and skipped: Source Target"},
      {"biogrid1.txt", "INTERACTOR_A\tINTERACTOR_B\tOFFICIAL_SYMBOL_A\nYAL1\tYBR2\tX\n",
       "YAL1 YBR2 | YBR2 YAL1 | 0-1" + note +
           "1 taken for a header and skipped: INTERACTOR_A INTERACTOR_B OFFICIAL_SYMBOL_A"},
      // Commas end words in ".csv" files alone.
      {"comma.txt", "A,B C\n", "A,B C | C A,B | 0-1"},
  });
}

// A least weight keeps the lines whose weight column holds at least it; the names of the
// lines left out are no nodes.
TEST(GraphRead, MinWeightKeepsTheConfidentEdges) {
  scratch_dir dir;
  const std::string header =
      " ! note: Network file <path>: line 1 taken for a header and skipped: ";
  const std::string left_out = "\nnote: Network file <path>: ";
  EXPECT_EQ(read_outcome(dir.write("string.txt",
                                   "protein1 protein2 combined_score\n"
                                   "A B 900\nB C 150\nC D 700\n"),
                         700),
            "A B C D | D C B A | 2-3 0-1" + header + "protein1 protein2 combined_score" + left_out +
                "1 of its edge lines below the least weight 700 left out.");
  // STRING's detailed files: the combined score is the last column.
  EXPECT_EQ(read_outcome(dir.write("detailed.txt",
                                   "protein1 protein2 neighborhood combined_score\n"
                                   "A B 0 900\nB C 900 150\n"),
                         700),
            "A B | B A | 0-1" + header + "protein1 protein2 neighborhood combined_score" +
                left_out + "1 of its edge lines below the least weight 700 left out.");
  EXPECT_EQ(
      read_outcome(dir.write("plain.txt", "A B 0.2\nB C 0.9\n"), 0.5),
      "B C | C B | 0-1 ! note: Network file <path>: 1 of its edge lines below the least weight "
      "0.5 left out.");
  const std::string at = " in network file (line = ";
  EXPECT_EQ(read_outcome(dir.write("none.txt", "A B 1\nB C\n"), 0.5),
            "abandoned: Edge line without a weight" + at + "2): <path>");
  EXPECT_EQ(read_outcome(dir.write("word.txt", "A B 1\nB C high\n"), 0.5),
            "abandoned: Edge weight that is not a number" + at + "2): <path>");
  EXPECT_EQ(read_outcome(dir.write("nan.txt", "A B nan\n"), 0.5),
            "abandoned: Edge weight that is not a number" + at + "1): <path>");
  EXPECT_EQ(read_outcome(dir.write("n.sif", "A pp B\n"), 0.5),
            "abandoned: Edge weights are read from edge lists only, not from network file: <path>");
}

// Every refused file of the shared table gives its message and leaves nothing behind.
TEST(GraphRead, BadFilesGiveTheirMessages) {
  scratch_dir dir;
  for (const network_rejection& r : network_rejections()) {
    const rejected_file file(dir, r.name, r.text);
    EXPECT_EQ(read_outcome(file.path), "abandoned: " + r.message) << r.name << ":\n" << r.text;
  }
  EXPECT_EQ(abandon_message([] { graph_read("/nonexistent/dir/n.gw"); }),
            "Couldn't open network file: /nonexistent/dir/n.gw");
}

// What looks like a refused file but is none: "graph" in a comment, a quoted text or a
// node's label; a long file of short tokens; a Pajek count the file holds; a GraphML node
// id used again in another graph's place (none here) or as an edge's end.
TEST(GraphRead, ForeignChecksPassTheirLookalikes) {
  std::string many;  // over 65 536 bytes of short names on one line
  for (int k = 0; k < 20000; ++k) many += "a" + std::to_string(k) + " ";
  expect_reads({
      {"words.gml",
       "# graph [ ]\ngraph [\n comment \"graph [ ] ]\"\n node [ id 1 label \"graph\" ]\n"
       " node [ id 2 label \"b\" ]\n edge [ source 1 target 2 ]\n]\n",
       "graph b | graph b | 0-1"},
      {"many.gml", "# " + many + "\ngraph [\n node [ id 1 label \"a\" ]\n]\n", "a | a |"},
      {"count.net", "*vertices 2\n1 a\n2 b\n*Edges\n1 2\n", "a b | b a | 0-1"},
      {"edge_ends.graphml",
       graphml(UNDIRECTED, {"A", "B"},
               "<edge source=\"n0\" target=\"n1\"/>\n<edge source=\"n1\" target=\"n0\"/>\n"),
       "A B | B A | 0-1" + repeated(1)},
  });
}

// A node without a name, label or id in GML is named by its id (the refused files are in the
// shared table).
TEST(GraphRead, NamelessGmlNodeIsNamedByItsId) {
  expect_reads({
      {"nameless.gml", "graph [\n node [ id 1 label \"a\" ]\n node [ id 2 label \"\" ]\n]\n",
       "a 2 | a 2 |"},
  });
}

// Reads path with each allocation from the first-th on failing in turn, until a read
// succeeds; every abandon must give one of the messages of all (no leak under the
// sanitizer). The messages seen.
std::set<std::string> failed_allocation_messages(const std::string& path, long first,
                                                 const std::set<std::string>& all) {
  std::set<std::string> seen;
  for (long nth = first;; ++nth) {
    graph* g = nullptr;
    orl_alloc_fail_after(nth);
    std::string message = abandon_message([&] {
      stdout_capture quiet;
      g = graph_read(path.c_str());
    });
    orl_alloc_fail_after(0);
    if (g) {
      graph_delete(g);
      return seen;
    }
    EXPECT_EQ(all.count(message), 1u) << nth << ' ' << message;
    if (all.count(message) == 0) return seen;
    seen.insert(message);
  }
}

// Every allocation of ours failing in turn, after igraph's parse: each abandons with its
// message and releases igraph's graph (no leak under the sanitizer).
TEST(GraphRead, IgraphAllocationFailuresAbandonCleanly) {
  const std::set<std::string> all = {"Error allocating graph. Not enough memory?",
                                     "Error allocating network file text. Not enough memory?",
                                     VERTEX_SET,
                                     EDGE_SET,
                                     "Error allocating vertex. Not enough memory?",
                                     "Error allocating vertex name. Not enough memory?",
                                     "Error allocating edge. Not enough memory?"};
  scratch_dir dir;
  std::string path = dir.write("n.graphml", graphml(UNDIRECTED, {"A", "B", "C"},
                                                    "<edge source=\"n0\" target=\"n1\"/>\n"
                                                    "<edge source=\"n2\" target=\"n1\"/>\n"));
  EXPECT_EQ(failed_allocation_messages(path, 1, all), all);
}

// One network written in every format (the GraphML, GML and Pajek files by igraph's own
// writers) reads to one graph.
TEST(GraphRead, OneNetworkInEveryFormatReadsAlike) {
  const std::string dir = std::string(ORLAN_SOURCE_DIR) + "/tests/fixtures/formats/";
  const std::string expected = read_outcome(dir + "small.txt");
  EXPECT_EQ(expected.substr(0, 26), "P1 P2 P3 P4 P5 P6 P7 P8 | ");
  for (const char* name : {"small.gw", "small.graphml", "small.gml", "small.net"}) {
    EXPECT_EQ(read_outcome(dir + name), expected) << name;
  }
}

// A directory opens but cannot be read: the stream's read error is reported.
TEST(GraphRead, StreamReadErrorIsReported) {
  scratch_dir dir;
  for (std::string name : {"d.txt", "d.sif", "d.gw"}) {
    std::string path = dir.file(name);
    ASSERT_EQ(mkdir(path.c_str(), 0700), 0);
    EXPECT_EQ(abandon_message([&] { graph_read(path.c_str()); }), READING + path);
  }
}

// Failing each allocation in turn: every one abandons with an allocation message (no leak
// under the sanitizer), and together they reach every message the reader can raise.
TEST(GraphRead, EveryAllocationFailureAbandonsCleanly) {
  const std::set<std::string> all = {"Error allocating graph. Not enough memory?",
                                     VERTEX_SET,
                                     EDGE_SET,
                                     "Error allocating vertex. Not enough memory?",
                                     "Error allocating vertex name. Not enough memory?",
                                     "Error allocating edge. Not enough memory?",
                                     "Error allocating line buffer. Not enough memory?"};
  // 1101 names and 1100 edges: both arrays and the name hash grow once.
  std::string chain;
  std::string sif_chain;
  for (int i = 0; i < 1100; ++i) {
    chain += "v" + std::to_string(i) + " v" + std::to_string(i + 1) + "\n";
    sif_chain += "v" + std::to_string(i) + " pp v" + std::to_string(i + 1) + "\n";
  }
  // The growing files start late: every vertex takes two allocations (record and name), so
  // nothing grows before the 2048th, and the earlier ones are those of the small files.
  struct {
    const char* name;
    std::string text;
    long first;
  } files[] = {
      {"grow.txt", chain, 2000},
      {"grow.sif", sif_chain, 2000},
      {"n.gw", GW_HEAD + "3\n|{a}|\n|{b}|\n|{c}|\n2\n1 2\n3 1\n", 1},
      {"n.txt", "a b\nb c\n" + std::string(1500, ' ') + "c d\n", 1},
      {"n.sif", "a pp b c\n" + std::string(1500, ' ') + "c pp d\n", 1},
  };
  for (const auto& f : files) {
    scratch_dir dir;
    std::string path = dir.write(f.name, f.text);
    SCOPED_TRACE(f.name);
    const std::set<std::string> seen = failed_allocation_messages(path, f.first, all);
    if (f.first == 1) {
      EXPECT_EQ(seen, all) << f.name;
    } else {
      EXPECT_EQ(seen.count(VERTEX_SET) + seen.count(EDGE_SET), 2u) << f.name;  // the growths
    }
  }
}

// 100 000 edges over 20 000 names: numbering by first occurrence, every edge in range, each
// pair once.
TEST(GraphRead, LargeFilesReadCompletely) {
  const int n_names = 20000;
  const int n_edges = 100000;
  std::string list;
  std::string sif;
  std::unordered_map<std::string, int> number;
  std::vector<std::string> names;
  std::set<std::pair<int, int>> pairs;  // the distinct edges: random pairs repeat a few
  auto note = [&](const std::string& name) {
    if (number.emplace(name, static_cast<int>(names.size())).second) names.push_back(name);
  };
  unsigned state = 12345;
  for (int i = 0; i < n_edges; ++i) {
    state = state * 1103515245u + 12345u;
    std::string u = "PROT" + std::to_string(i % n_names);
    std::string v = "PROT" + std::to_string((state >> 8) % n_names);
    if (u == v) v = "PROT" + std::to_string((i + 1) % n_names);
    note(u);
    note(v);
    int a = number[u], b = number[v];
    pairs.insert({std::min(a, b), std::max(a, b)});
    list += u + "\t" + v + "\t0.5\n";
    sif += u + " pp " + v + "\n";
  }
  scratch_dir dir;
  for (const std::string& path : {dir.write("big.txt", list), dir.write("big.sif", sif)}) {
    stdout_capture quiet;
    testing::internal::CaptureStderr();
    graph_guard g(graph_read(path.c_str()));
    quiet.stop();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: Network file " + path + ": " +
                                                          std::to_string(n_edges - pairs.size()) +
                                                          " repeated edges ignored.\n");
    ASSERT_EQ(g->n_vertices, n_names);
    ASSERT_EQ(g->n_edges, static_cast<int>(pairs.size()));
    ASSERT_LT(g->n_edges, n_edges);
    for (int k = 0; k < n_names; ++k) ASSERT_EQ(g->vertices_by_number[k]->name, names[k]) << k;
    for (int k = 0; k < n_names; k += 997)
      EXPECT_EQ(graph_find_vertex_number(g.get(), names[k].c_str()), k);
    for (int i = 0; i < g->n_edges; ++i) {
      const edge* e = g->edges[i];
      ASSERT_TRUE(0 <= e->first && e->first < e->second && e->second < n_names) << i;
      if (i > 0) {
        ASSERT_TRUE(g->edges[i - 1]->first > e->first ||
                    (g->edges[i - 1]->first == e->first && g->edges[i - 1]->second >= e->second));
      }
    }
  }
}

// Network files as users get them wrong that still read: empty and comment-only files, NULs
// inside a line (those refused are in the shared table).
TEST(NetworkRobustness, UserMistakesThatStillReadGiveTheirGraph) {
  const std::string comments = "# exported by hand\n#A B\n   # indented too\n";
  const std::vector<read_case> cases = {
      {"empty.sif", "", " | |"},
      {"empty.txt", "", " | |"},
      {"comments.sif", comments, " | |"},
      {"comments.txt", comments, " | |"},
      // A NUL ends the text of its line: what follows it on that line is not seen.
      {"nul_name.txt", std::string("A B\0C D\nB C\n", 12), "A B C | C B A | 1-2 0-1"},
      // The line after a NUL stays a line of its own; it is not joined to the cut one.
      {"nul_then_line.sif", std::string("A pp B\0junk\nC pp D\n", 20),
       "A B C D | D C B A | 2-3 0-1"},
  };
  scratch_dir dir;
  for (const read_case& c : cases) {
    EXPECT_EQ(read_outcome(dir.write(c.name, c.text)), c.expected) << c.name;
  }
}

// CR LF line ends everywhere read exactly as LF line ends: no name keeps a carriage return.
TEST(NetworkRobustness, CrLfFilesReadAsLfFiles) {
  const std::vector<read_case> cases = {
      {"net.gw", GW_HEAD + "3\n|{P1}|\n|{P2}|\n|{P3}|\n3\n1 2 0 |{}|\n2 3 0 |{}|\n3 3 0 |{}|\n",
       "P1 P2 P3 | P3 P2 P1 | 2-2 1-2 0-1"},
      {"net.sif", "# header\nA pp B D\n\nD pp A\n", "A B D | D B A | 0-2 0-1" + repeated(1)},
      {"net.txt", "# header\nA B 0.75\n\nB\tC\n", "A B C | C B A | 1-2 0-1"},
  };
  scratch_dir dir;
  for (const read_case& c : cases) {
    EXPECT_EQ(read_outcome(dir.write(std::string("lf_") + c.name, c.text)), c.expected) << c.name;
    EXPECT_EQ(read_outcome(dir.write(std::string("crlf_") + c.name, with_crlf(c.text))), c.expected)
        << c.name;
  }
}

// A byte-order mark at the start of a file is skipped by every reader; bytes that only begin
// like one are part of the first name.
TEST(NetworkRobustness, ByteOrderMarkIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  expect_reads({
      {"bom.txt", bom + "A B\n", "A B | B A | 0-1"},
      {"bom.sif", bom + "A pp B\n", "A B | B A | 0-1"},
      {"bom.gw", bom + GW_HEAD + "2\n|{a}|\n|{b}|\n1\n1 2\n", "a b | b a | 0-1"},
      {"bomonly.txt", bom, " | |"},
      {"bomcomment.sif", bom + "# note\nA pp B\n", "A B | B A | 0-1"},
      {"half.txt",
       "\xEF\xBB"
       "A B\n",
       "\xEF\xBB"
       "A B | \xEF\xBB"
       "A B | 0-1"},
      {"fullwidth.txt", "\xEF\xBC\x81 B\n", "\xEF\xBC\x81 B | \xEF\xBC\x81 B | 0-1"},
      {"twomarks.txt", bom + bom + "A B\n", bom + "A B | " + bom + "A B | 0-1"},
  });
}

}  // namespace
