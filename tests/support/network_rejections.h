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
  const std::string format = "File format error in network file: <path>";
  const std::string reading = "Error reading network file: <path>";
  const std::string igraph = reading + ": ";
  const std::string vertex_set = "Error allocating vertex set by name/number. Not enough memory?";
  const std::string edge_set = "Error allocating edge set. Not enough memory?";
  const std::string three = GW_HEAD + "3\n|{a}|\n|{b}|\n|{c}|\n";
  const std::string word(512, 'w');
  const std::string good = graphml(UNDIRECTED, {"A", "B"}, "<edge source=\"n0\" target=\"n1\"/>\n");
  // A PNG signature and header: not text, no line feed where a reader wants one.
  const std::string binary("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\xff\xfe", 22);
  const std::string comments = "# exported by hand\n#A B\n   # indented too\n";
  return {
      {"empty.gw", "", format},
      {"short.gw", "LEDA.GRAPH\nstring\n", format},
      {"nocount.gw", GW_HEAD + "x\n", format},
      {"sign.gw", GW_HEAD + "-\n", format},
      {"fewvertices.gw", GW_HEAD + "3\n|{a}|\n|{b}|\n", format},
      {"noedgecount.gw", three, format},
      {"badedgecount.gw", three + "many\n", format},
      {"fewedges.gw", three + "2\n1 2\n", format},
      {"onefield.gw", three + "1\n1\n", format},
      {"tabs.gw", three + "1\n1\t2\t0\n", format},
      {"fewbytes.gw", GW_HEAD + "2000000000\n|{a}|\n", format},
      {"fewedgebytes.gw", three + "2000000000\n1 2\n", format},
      {"spaces.gw", three + "1\n   \n", format},
      {"letters.gw", three + "1\na 2\n", format},
      {"letters2.gw", three + "1\n1 b\n", format},
      {"suffix.gw", three + "1\n1 2x\n", format},
      {"zero.gw", three + "1\n0 1\n", format},
      {"beyond.gw", three + "1\n1 4\n", format},
      {"negative.gw", three + "1\n-1 2\n", format},
      {"huge.gw", three + "1\n99999999999 1\n", format},
      {"negvertices.gw", GW_HEAD + "-1\n", format},
      {"minus3.gw", GW_HEAD + "-3\n|{a}|\n", format},
      {"bigvertices.gw", GW_HEAD + "99999999999\n", vertex_set},
      {"negedges.gw", three + "-4\n", format},
      {"bigedges.gw", three + "4294967297\n", edge_set},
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
      // An edge count written too small would drop the edges after it.
      {"fewcounted.gw", three + "1\n1 2\n2 3\n3 1\n",
       "Edge count 1 but 3 edge lines in network file: <path>"},
      {"nonecounted.gw", three + "0\n\n1 2\n",
       "Edge count 0 but 1 edge lines in network file: <path>"},
      {"oneword.txt", "A B\nA\n", reading},
      {"onewordtail.txt", "A   \r\n", reading},
      {"longword.txt", "A " + word + "\n", reading},
      {"longfirst.txt", word + " A\n", reading},
      {"two.sif", "A pp B\nA pp\n", reading},
      {"one.sif", "A\n", reading},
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
      {"twice.gml",
       "graph [\n node [ id 1 label \"A\" ]\n node [ id 2 label \"B\" ]\n node [ id 3 label \"A\" "
       "]\n]\n",
       igraph + "two nodes are named \"A\""},
      // A name that is another node's id is still a second node of that name.
      {"twice.graphml", graphml(UNDIRECTED, {"n1", ""}, ""), igraph + "two nodes are named \"n1\""},
      {"binary.gw", binary, format},
      {"binary.sif", binary, reading},
      {"binary.txt", binary, reading},
      {"comments.gw", comments, format},
      // A NUL ends the text of its line: what follows it on that line is not seen.
      {"nul_word.txt", std::string("A\0 B\n", 5), reading},
      {"nul_count.gw",
       GW_HEAD + std::string("\0"
                             "1\n|{a}|\n0\n",
                             11),
       format},
      {"nul_line.sif", std::string("A pp\0 B\n", 8), reading},
      // 2^31 and beyond: no count wraps round into a small one.
      {"two_giga.gw", GW_HEAD + "2147483648\n|{a}|\n0\n", vertex_set},
      {"four_giga_plus_one.gw", GW_HEAD + "4294967297\n|{a}|\n0\n", vertex_set},
      // A directory opens on Linux but cannot be read.
      {"d.gw/", "", format},
      {"d.sif/", "", reading},
      {"d.txt/", "", reading},
      {"d.graphml/", "", igraph + "the file cannot be read"},
      {"cut_node.graphml",
       "<?xml version=\"1.0\"?>\n<graphml><graph edgedefault=\"undirected\"><node id",
       igraph + "Line 2: Couldn't find end of Start Tag node"},
      {"unknown2.gml", "graph [\n node [ id 1 label \"a\" ]\n edge [ source 1 target 2 ]\n]\n",
       igraph + "Unknown target node id found in an edge in GML file, line 3."},
  };
}

#endif
