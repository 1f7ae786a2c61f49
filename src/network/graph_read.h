// SPDX-License-Identifier: MIT
// Readers of the network file formats, chosen by the path's ending: ".gw" (LEDA text form),
// ".sif" (simple interaction format), ".graphml" or ".xml" (GraphML), ".gml" (GML), ".net" or
// ".pajek" (Pajek), anything else an edge list (".csv" with commas between its words). Those of
// igraph's formats go through igraph.
#ifndef ORLAN_NETWORK_GRAPH_READ_H
#define ORLAN_NETWORK_GRAPH_READ_H

#include <cstdio>

#include "network/graph.h"

/* graph_read: reads the network file at path (a byte-order mark at its start skipped) into a
 * new final graph and prints "Graph %s read. %d vertices, %d edges.\n". Whatever the format,
 * an edge given again (the same two vertices, in either order) is dropped after its first
 * copy (graph_drop_repeated_edges) and, when any was, the warning "Network file %s: %d
 * repeated edges ignored." is a notice (orl_notice), once for the file. The
 * readers below leave the edges in reading order and graph_read sorts them after that.
 * Never returns on failure: reports "Couldn't open network file: %s" or the messages of the
 * reader below (most name the line: "<what> in network file (line = %d): %s") and abandons
 * the run, releasing what it built. Cost: linear in the file size plus O(m log m) for the
 * edges. */
graph* graph_read(const char* path);

/* graph_read_weighted: graph_read, an edge list read keeping only the lines whose weight is at
 * least min_weight (graph_edge_list_read); min_weight 0 is graph_read. Abandons as graph_read,
 * and with "Edge weights are read from edge lists only, not from network file: %s" for a
 * min_weight not 0 and a file of another format. Cost: as graph_read. */
graph* graph_read_weighted(const char* path, double min_weight);

/* graph_read_vertices: GW header and vertex section into g (path used in messages only):
 * four header lines ignored, the count read as "%d\n" does, then one vertex per line, the
 * line "|{name}|" with white space around it allowed, the name held to the rule of
 * vertex_name_check. Lines are read whole. Returns the number of lines read, for
 * graph_read_edges. Abandons with "File format error in network file: %s" followed, on a
 * second line, by "<what> in network file (line = %d): %s", the what being "No vertex count",
 * "Negative vertex count", "Vertex count larger than the file" (a regular file with fewer
 * bytes left than the count) or "Missing vertex line"; with "<what> in network file (line =
 * %d): %s" alone, the what being "Vertex line without |{name}|", "Empty vertex name", "Vertex name
 * with white space" or "Vertex name beginning with #"; with "Vertex name %s given twice in network
 * file (line = %d): %s" (the first line that repeats a name); "Error reading network file: %s"
 * after a read error; or an allocation message (a count beyond the int range of a stream of unknown
 * size gives "Error allocating vertex set by name/number. Not enough memory?"). Sorts the vertices.
 * Cost: linear in the section's size plus O(n log n) name comparisons. */
int graph_read_vertices(graph* g, FILE* stream, const char* path);

/* graph_read_edges: GW edge section, read from where graph_read_vertices stopped, lines_read
 * lines into the file. Each edge line must hold two space-separated fields, each an integer
 * position in 1..n_vertices; the edge (a - 1, b - 1) is stored as given, in reading order.
 * The rest of the file must hold no further edge line (other text there is ignored).
 * Abandons with "File format error in network file: %s" and a second line "<what> in network
 * file (line = %d): %s", the what being "No edge count", "Negative edge count", "Edge count
 * larger than the file" or "Missing edge line"; with "Edge line without two vertex positions
 * in network file (line = %d): %s"; with "Edge count %d but %d edge lines in network file (line =
 * %d): %s" (the line of the first edge beyond the count); or as graph_read_vertices for read
 * errors and allocations. Cost: linear in the file's size. */
void graph_read_edges(graph* g, FILE* stream, const char* path, int lines_read);

// What ends a word of an edge list: white space (isspace), and in a ".csv" file commas and
// double quotes too.
#define GRAPH_LIST_BLANKS ""
#define GRAPH_LIST_CSV ",\""

/* graph_edge_list_read: a whole edge-list file into g, edges in reading order: one pair of
 * names (each at most 511 characters) per line, words ended by white space or one of
 * separators (GRAPH_LIST_BLANKS, GRAPH_LIST_CSV), lines read whole, "#" lines and blank lines
 * skipped. The first line that is neither is taken for a header and skipped, with the note
 * "Network file %s: line %d taken for a header and skipped: WORDS" (orl_notice), when its
 * first two words are "source target", "protein1 protein2", "interactor_a interactor_b" or
 * "node1 node2" (in any case), or when its third word is no number and the third word of the
 * next such line is one. With min_weight not 0, the weight column (the third word, or a
 * header's column named "combined_score", "score" or "weight"; a header in a first "#" line
 * counts for this) must hold a number, and a line whose weight is below min_weight is left
 * out, its names too; the note "Network file %s: %d of its edge lines below the
 * least weight %g left out." then follows (orl_notice). Abandons with "Error reading network file:
 * %s" and a second line "<what> in network file (line = %d): %s", the what being "Edge line with
 * one name" or "Node name longer than 511 characters"; with "<what> in network file (line =
 * %d): %s" alone, the what being "Node name beginning with #" (a second name; the names' rule is
 * vertex_name_check), "Edge line without a weight", "Edge weight that is not a number" or "BioGRID
 * TAB header (its first columns are ids: cut -f 8,9 gives the official symbols)" (a first line
 * "#BioGRID Interaction ID ..."); with "Error reading network file: %s" after a read error; or with
 * an allocation message. Names are resolved through a hash, in expected constant time each. Cost:
 * linear in the file's size plus the sort of the vertices. */
void graph_edge_list_read(graph* g, FILE* stream, const char* path, const char* separators,
                          double min_weight);

/* graph_sif_read: a whole SIF file into g: source, interaction type, targets per line, read
 * with line_buffer_read_trimmed. Abandons with "Error reading network file: %s" and a second
 * line "Interaction line without a target in network file (line = %d): %s" (fewer than three
 * tokens); with "<what> in network file (line = %d): %s", the what being "Node name with
 * white space" (a vertical tab or form feed in a name) or "Node name beginning with #" (a
 * target); with "Error reading network file: %s" after a read error; or with an allocation
 * message. Cost: as graph_edge_list_read. */
void graph_sif_read(graph* g, FILE* stream, const char* path);

/* graph_from_names: a new final graph from names and pairs held in memory (a library
 * caller's network), filled as the edge-list reader fills it: the name_count names first, as
 * vertices 0, 1, ... in the order given (so a network may have vertices without edges), then
 * one edge per pair ends[2k], ends[2k + 1] (pair_count pairs), a name not listed before
 * becoming the next vertex; self-loops are dropped and edges stored smaller number first.
 * label names the network in messages. Prints "Graph %s read. %d vertices, %d edges.\n" with
 * the label. Names keep the files' rule (vertex_name_check). Abandons with "Empty node name in
 * %s", "Node name with white space in %s: \"%s\"", "Node name beginning with # in %s: %s",
 * "Node %s is listed twice in %s" or an allocation message, releasing what it built. Cost: O(total
 * length of the names) expected, plus the sorts. */
graph* graph_from_names(const char* label, const char* const* names, int name_count,
                        const char* const* ends, int pair_count);

// The formats read through igraph.
enum graph_igraph_format { GRAPH_GRAPHML, GRAPH_GML, GRAPH_PAJEK };

/* graph_igraph_read: a whole GraphML, GML or Pajek file into g, parsed by igraph from a copy
 * of the file's bytes held in memory (so that a pipe reads like a file). Vertex k is igraph's
 * vertex k (the file's order of nodes), named by the first of its attributes "name", "label",
 * "id" that has a value (a number written as "%.15g" writes it); every edge is stored as
 * (smaller, larger) number in the file's order, self-loops dropped; the vertices are sorted
 * (graph_read sorts the edges). GraphML takes a node that only an edge names as a node of its
 * own (igraph does). A directed file is read as undirected with the warning "Network file
 * %s: directed edges taken as undirected." (orl_notice); igraph's own warnings are warnings
 * there too, "Network file %s: " and igraph's text. Before the parse, the
 * checks of foreign_check_before_parse (a token over 65536 bytes, a Pajek vertex count the
 * file cannot hold, a second GML graph) and after it, for GraphML, those of
 * foreign_check_graphml (a nested or second graph, a hyperedge, a node id given twice) refuse
 * the file with "<what> in network file (line = %d): %s". Abandons otherwise with "Error
 * reading network file: %s: %s", the path and a reason: igraph's (as "Parse error in GML
 * file, line 3 (...)"), "the file is empty", "the file cannot be read", "node %d has no name,
 * label or id" (counting nodes from 1), "node name \"%s\" holds white space", "node name
 * \"%s\" begins with #", "two nodes are named \"%s\"" or "too many nodes or edges"; or with an
 * allocation message ("Error allocating network file text. Not enough memory?" for the copy).
 * Whatever igraph allocated is released on every path. Cost: the file's size in memory;
 * igraph's parse (linear in the file's size) plus two passes of ours, O(n log n) name
 * comparisons and O(m log m). */
void graph_igraph_read(graph* g, FILE* stream, const char* path, graph_igraph_format format);

#endif
