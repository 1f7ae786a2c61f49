// SPDX-License-Identifier: MIT
// What the GraphML, GML and Pajek readers check in a file's text around igraph's parse: what
// igraph would take too long over or too much memory for (before the parse), and what it
// would drop or merge without a word (GraphML after it). Private to the network readers.
#ifndef ORLAN_NETWORK_FOREIGN_CHECKS_H
#define ORLAN_NETWORK_FOREIGN_CHECKS_H

#include <cstddef>

#include "network/graph_read.h"

// The longest name, value or tag the igraph formats may hold: igraph's parse grows with the
// square of a token's length (a GML label of 4 MB takes seconds), so longer ones are refused
// before it starts.
const size_t FOREIGN_TOKEN_MAX = 65536;

/* foreign_check_before_parse: the size bytes of a whole file in format, refused with
 * "<what> in network file (line = %d): %s" when a token is longer than FOREIGN_TOKEN_MAX
 * ("Name or value longer than 65536 bytes": in GraphML a run of bytes without "<" or ">", in
 * GML and Pajek a quoted text or a run without white space), a Pajek "*Vertices" count is
 * more than the rest of the file could hold ("Vertex count larger than the file": a vertex
 * needs a line of at least three bytes to be named) or a GML file holds a second top-level
 * graph ("Second graph"). Abandons (orl_error, orl_quit(1)). Cost: one pass over the bytes,
 * no allocation. */
void foreign_check_before_parse(const char* bytes, size_t size, graph_igraph_format format,
                                const char* path);

/* foreign_check_graphml: the size bytes of a GraphML file that igraph has parsed, read again
 * with libxml2's reader, refused with "<what> in network file (line = %d): %s" for what
 * igraph ignores or merges: a graph inside a node ("Nested graph"), a second graph ("Second
 * graph"), a hyperedge ("Hyperedge") or a node id given again ("Node id %s given twice").
 * Abandons (orl_error, orl_quit(1)); "Error allocating node ids. Not enough memory?" when the
 * ids cannot be held. Cost: linear in the file's size; a hash of the node ids. */
void foreign_check_graphml(const char* bytes, size_t size, const char* path);

#endif
