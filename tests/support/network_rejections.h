// SPDX-License-Identifier: MIT
// The network files the readers refuse, each with its message: one table for the readers'
// tests (tests/network) and the batch tool's (tests/batch), which refuse the same files with
// the same words. Also the GraphML texts the readers' tests build.
#ifndef ORLAN_TESTS_SUPPORT_NETWORK_REJECTIONS_H
#define ORLAN_TESTS_SUPPORT_NETWORK_REJECTIONS_H

#include <string>
#include <vector>

#include "support/rejection_message.h"

// The head of a GW file up to its vertex count.
const std::string GW_HEAD = "LEDA.GRAPH\nstring\nshort\n-2\n";

// GraphML, GML and Pajek: what igraph's readers take, named and stored as our readers store.
const std::string GRAPHML_HEAD =
    "<?xml version=\"1.0\"?>\n<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">\n"
    "<key id=\"d0\" for=\"node\" attr.name=\"name\" attr.type=\"string\"/>\n";
const std::string UNDIRECTED = "<graph id=\"G\" edgedefault=\"undirected\">\n";
const std::string GRAPHML_TAIL = "</graph>\n</graphml>\n";
// A GraphML graph of the nodes n0, n1, ... named by names ("" for no name) and the edges.
inline std::string graphml(const std::string& graph, const std::vector<std::string>& names,
                           const std::string& edges) {
  std::string text = GRAPHML_HEAD + graph;
  for (size_t k = 0; k < names.size(); ++k) {
    std::string id = "n" + std::to_string(k);
    text += names[k].empty()
                ? "<node id=\"" + id + "\"/>\n"
                : "<node id=\"" + id + "\"><data key=\"d0\">" + names[k] + "</data></node>\n";
  }
  return text + edges + GRAPHML_TAIL;
}

struct network_rejection {
  std::string name;     // the file's name, whose ending picks the reader; "/" at the end: a folder
  std::string text;     // nothing for a folder
  std::string message;  // "<path>" stands for the file's path
};

/* network_rejections: every refused file, in the readers' order: GW, edge lists and SIF,
 * then the formats of igraph, then files as users get them wrong. */
inline std::vector<network_rejection> network_rejections() {
  // "<what> in network file (line = N): <path>", as every line the readers refuse is told.
  auto at = [](const std::string& what, int line) {
    return what + " in network file (line = " + std::to_string(line) + "): <path>";
  };
  // The kinds told by a first line of their own since the first readers, then where and why.
  auto format_at = [&at](const std::string& what, int line) {
    return "File format error in network file: <path>\n" + at(what, line);
  };
  auto reading_at = [&at](const std::string& what, int line) {
    return "Error reading network file: <path>\n" + at(what, line);
  };
  const std::string positions = "Edge line without two vertex positions";
  const std::string reading = "Error reading network file: <path>";
  const std::string igraph = reading + ": ";
  const std::string three = GW_HEAD + "3\n|{a}|\n|{b}|\n|{c}|\n";
  const std::string word(512, 'w');
  const std::string good = graphml(UNDIRECTED, {"A", "B"}, "<edge source=\"n0\" target=\"n1\"/>\n");
  // A PNG signature and header: not text, no line feed where a reader wants one.
  const std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\xff\xfe", 22);
  const std::string comments = "# exported by hand\n#A B\n   # indented too\n";
  std::string spaced;  // 65 537 bytes of words and blanks, one quoted text
  while (spaced.size() < 65537) spaced += "word ";
  return {
      {"empty.gw", "", format_at("No vertex count", 1)},
      {"short.gw", "LEDA.GRAPH\nstring\n", format_at("No vertex count", 3)},
      {"nocount.gw", GW_HEAD + "x\n", format_at("No vertex count", 5)},
      {"sign.gw", GW_HEAD + "-\n", format_at("No vertex count", 5)},
      {"fewvertices.gw", GW_HEAD + "3\n|{a}|\n|{b}|\n", format_at("Missing vertex line", 8)},
      {"noedgecount.gw", three, format_at("No edge count", 9)},
      {"badedgecount.gw", three + "many\n", format_at("No edge count", 9)},
      {"fewedges.gw", three + "2\n1 2\n", format_at("Missing edge line", 11)},
      {"onefield.gw", three + "1\n1\n", at(positions, 10)},
      {"tabs.gw", three + "1\n1\t2\t0\n", at(positions, 10)},
      {"fewbytes.gw", GW_HEAD + "2000000000\n|{a}|\n",
       format_at("Vertex count larger than the file", 5)},
      {"fewedgebytes.gw", three + "2000000000\n1 2\n",
       format_at("Edge count larger than the file", 9)},
      {"spaces.gw", three + "1\n   \n", format_at("Edge count larger than the file", 9)},
      {"letters.gw", three + "1\na 2\n", at(positions, 10)},
      {"letters2.gw", three + "1\n1 b\n", at(positions, 10)},
      {"suffix.gw", three + "1\n1 2x\n", at(positions, 10)},
      {"zero.gw", three + "1\n0 1\n", at(positions, 10)},
      {"beyond.gw", three + "1\n1 4\n", at(positions, 10)},
      {"negative.gw", three + "1\n-1 2\n", at(positions, 10)},
      {"huge.gw", three + "1\n99999999999 1\n", at(positions, 10)},
      {"negvertices.gw", GW_HEAD + "-1\n", format_at("Negative vertex count", 5)},
      {"minus3.gw", GW_HEAD + "-3\n|{a}|\n", format_at("Negative vertex count", 5)},
      {"bigvertices.gw", GW_HEAD + "99999999999\n",
       format_at("Vertex count larger than the file", 5)},
      {"negedges.gw", three + "-4\n", format_at("Negative edge count", 9)},
      {"bigedges.gw", three + "4294967297\n", format_at("Edge count larger than the file", 9)},
      // Vertex lines that the alignment files could not carry, with the line that gives them.
      {"nobars.gw", GW_HEAD + "2\n|{a}|\nb\n0\n",
       "Vertex line without |{name}| in network file (line = 7): <path>"},
      {"openbars.gw", GW_HEAD + "1\n|{a\n0\n",
       "Vertex line without |{name}| in network file (line = 6): <path>"},
      {"blankline.gw", GW_HEAD + "2\n|{a}|\n\n0\n",
       "Vertex line without |{name}| in network file (line = 7): <path>"},
      {"emptyname.gw", GW_HEAD + "2\n|{a}|\n|{}|\n0\n",
       "Empty vertex name in network file (line = 7): <path>"},
      {"barsonly.gw", GW_HEAD + "2\n|{a}|\n|{}|",
       "Empty vertex name in network file (line = 7): <path>"},
      {"blank.gw", GW_HEAD + "2\n|{my protein}|\n|{x}|\n0\n",
       "Vertex name with white space in network file (line = 6): <path>"},
      {"tab.gw", GW_HEAD + "3\n\n\n|{a}|\n|{b\tc}|\n|{d}|\n0\n",
       "Vertex name with white space in network file (line = 9): <path>"},
      {"twice.gw", GW_HEAD + "4\n|{a}|\n|{b}|\n|{b}|\n|{a}|\n0\n",
       "Vertex name b given twice in network file (line = 8): <path>"},
      {"hash.gw", GW_HEAD + "2\n|{a}|\n|{#b}|\n0\n", at("Vertex name beginning with #", 7)},
      // An edge count written too small would drop the edges after it.
      {"fewcounted.gw", three + "1\n1 2\n2 3\n3 1\n",
       "Edge count 1 but 3 edge lines in network file (line = 11): <path>"},
      {"nonecounted.gw", three + "0\n\n1 2\n",
       "Edge count 0 but 1 edge lines in network file (line = 11): <path>"},
      {"oneword.txt", "A B\nA\n", reading_at("Edge line with one name", 2)},
      {"onewordtail.txt", "A   \r\n", reading_at("Edge line with one name", 1)},
      {"longword.txt", "# note\nA " + word + "\n",
       reading_at("Node name longer than 511 characters", 2)},
      {"longfirst.txt", word + " A\n", reading_at("Node name longer than 511 characters", 1)},
      // Names that the alignment files could not carry back.
      {"hash.txt", "A B\nC #D\n", at("Node name beginning with #", 2)},
      // BioGRID's TAB 2.0 file begins with interaction and gene ids, no names.
      {"biogrid.txt",
       "#BioGRID Interaction ID\tEntrez Gene Interactor A\tEntrez Gene Interactor B\n"
       "103\t6416\t2318\n",
       at("BioGRID TAB header (its first columns are ids: cut -f 8,9 gives the official symbols)",
          1)},
      {"two.sif", "A pp B\nA pp\n", reading_at("Interaction line without a target", 2)},
      {"one.sif", "\n\nA\n", reading_at("Interaction line without a target", 3)},
      {"hash.sif", "A pp B #C\n", at("Node name beginning with #", 1)},
      {"vtab.sif", "A pp B\nA pp C\vD\n", at("Node name with white space", 2)},
      {"empty.graphml", "", igraph + "the file is empty"},
      {"empty.gml", "", igraph + "the file is empty"},
      {"empty.net", "", igraph + "the file is empty"},
      {"cut.graphml", good.substr(0, 150), igraph + "Line 4: Couldn't find end of Start Tag graph"},
      {"cut.gml", "graph [\n node [ id 1 label \"a\" ]\n node [ id 2 ",
       igraph + "Parse error in GML file, line 3 (syntax error, unexpected end of file, expecting "
                "keyword or ])"},
      {"cut.net", "*Vertices 2\n1 \"A\"\n2 \"B\"\n*Edg",
       igraph + "Parse error in Pajek file, line 4 (syntax error, unexpected ALNUM, expecting end "
                "of file)"},
      {"text.xml", "A B\n", igraph + "Line 1: Document is empty"},
      {"unknown.gml", "graph [\n node [ id 1 label \"a\" ]\n edge [ source 1 target 3 ]\n]\n",
       igraph + "Unknown target node id found in an edge in GML file, line 3."},
      {"unknown.net", "*Vertices 2\n1 \"A\"\n2 \"B\"\n*Edges\n1 3\n",
       igraph + "Out-of-range vertex IDs when adding edges."},
      {"nameless.net", "*Vertices 2\n*Edges\n1 2\n", igraph + "node 1 has no name, label or id"},
      {"blank.net", "*Vertices 2\n1 \"A\"\n2 \"B C\"\n*Edges\n1 2\n",
       igraph + "node name \"B C\" holds white space"},
      {"tab.graphml", graphml(UNDIRECTED, {"A", "B\tC"}, ""),
       igraph + "node name \"B\tC\" holds white space"},
      {"hash.graphml", graphml(UNDIRECTED, {"b", "#n1"}, ""),
       igraph + "node name \"#n1\" begins with #"},
      {"hash.gml", "graph [\n node [ id 1 label \"#a\" ]\n]\n",
       igraph + "node name \"#a\" begins with #"},
      {"hash.net", "*Vertices 1\n1 \"#a\"\n", igraph + "node name \"#a\" begins with #"},
      {"twice.gml",
       "graph [\n node [ id 1 label \"A\" ]\n node [ id 2 label \"B\" ]\n node [ id 3 label \"A\" "
       "]\n]\n",
       igraph + "two nodes are named \"A\""},
      // A name that is another node's id is still a second node of that name.
      {"twice.graphml", graphml(UNDIRECTED, {"n1", ""}, ""), igraph + "two nodes are named \"n1\""},
      {"binary.gw", binary, format_at("No vertex count", 3)},
      {"binary.sif", binary, reading_at("Interaction line without a target", 1)},
      {"binary.txt", binary, reading_at("Edge line with one name", 1)},
      {"comments.gw", comments, format_at("No vertex count", 4)},
      // A NUL ends the text of its line: what follows it on that line is not seen.
      {"nul_word.txt", std::string("A\0 B\n", 5), reading_at("Edge line with one name", 1)},
      {"nul_count.gw",
       GW_HEAD + std::string("\0"
                             "1\n|{a}|\n0\n",
                             11),
       format_at("No vertex count", 5)},
      {"nul_line.sif", std::string("A pp\0 B\n", 8),
       reading_at("Interaction line without a target", 1)},
      // 2^31 and beyond: no count wraps round into a small one.
      {"two_giga.gw", GW_HEAD + "2147483648\n|{a}|\n0\n",
       format_at("Vertex count larger than the file", 5)},
      {"four_giga_plus_one.gw", GW_HEAD + "4294967297\n|{a}|\n0\n",
       format_at("Vertex count larger than the file", 5)},
      // A directory opens on Linux but cannot be read.
      {"d.gw/", "", reading},
      {"d.sif/", "", reading},
      {"d.txt/", "", reading},
      {"d.graphml/", "", igraph + "the file cannot be read"},
      {"cut_node.graphml",
       "<?xml version=\"1.0\"?>\n<graphml><graph edgedefault=\"undirected\"><node id",
       igraph + "Line 2: Couldn't find end of Start Tag node"},
      // What igraph would take too long over, allocate for without need, drop or merge.
      {"long.gml", "graph [\n node [ id 1 label \"" + std::string(65537, 'x') + "\" ]\n]\n",
       at("Name or value longer than 65536 bytes", 2)},
      {"long_spaces.gml", "graph [\n comment \"\n" + spaced + "\"\n]\n",
       at("Name or value longer than 65536 bytes", 2)},
      {"long.net", "*Vertices 1\n1 " + std::string(65537, 'y') + "\n",
       at("Name or value longer than 65536 bytes", 2)},
      {"long.graphml", graphml(UNDIRECTED, {"A", std::string(65537, 'z')}, ""),
       at("Name or value longer than 65536 bytes", 6)},
      {"long_attribute.graphml",
       GRAPHML_HEAD + UNDIRECTED + "<node\nid=\"" + std::string(65537, 'i') + "\"/>\n" +
           GRAPHML_TAIL,
       at("Name or value longer than 65536 bytes", 5)},
      {"huge.net", "*Vertices 100000000\n1 \"A\"\n2 \"B\"\n*Edges\n1 2\n",
       at("Vertex count larger than the file", 1)},
      {"huge_lower.net", "*Network x\n  *vertices 10000000\n1 \"A\"\n*Edges\n",
       at("Vertex count larger than the file", 2)},
      {"second.gml",
       "graph [\n node [ id 1 label \"a\" ]\n]\ngraph [\n node [ id 1 label \"b\" ]\n]\n",
       at("Second graph", 4)},
      {"second.graphml",
       graphml(UNDIRECTED, {"A"}, "</graph>\n<graph id=\"H\" edgedefault=\"undirected\">\n"),
       at("Second graph", 7)},
      {"nested.graphml",
       graphml(UNDIRECTED, {"A"},
               "<node id=\"n1\">\n<graph id=\"S\" edgedefault=\"undirected\">\n"
               "<node id=\"n1::a\"/>\n</graph>\n</node>\n"),
       at("Nested graph", 7)},
      {"hyperedge.graphml",
       graphml(UNDIRECTED, {"A", "B", "C"},
               "<hyperedge>\n<endpoint node=\"n0\"/><endpoint node=\"n1\"/><endpoint "
               "node=\"n2\"/>\n</hyperedge>\n"),
       at("Hyperedge", 8)},
      {"same_id.graphml",
       GRAPHML_HEAD + UNDIRECTED + "<node id=\"a\"/>\n<node id=\"b\"/>\n<node id=\"a\"/>\n" +
           GRAPHML_TAIL,
       "Node id a given twice in network file (line = 7): <path>"},
      {"unknown2.gml", "graph [\n node [ id 1 label \"a\" ]\n edge [ source 1 target 2 ]\n]\n",
       igraph + "Unknown target node id found in an edge in GML file, line 3."},
  };
}

#endif
