// Readers of the three network file formats, chosen by the path's ending: ".gw" (LEDA text
// form), ".sif" (simple interaction format), anything else an edge list.
#ifndef ORLAN_NETWORK_GRAPH_READ_H
#define ORLAN_NETWORK_GRAPH_READ_H

#include <cstdio>

#include "network/graph.h"

/* graph_read: reads the network file at path into a new final graph and prints
 * "Graph %s read. %d vertices, %d edges.\n". Never returns on failure: reports
 * "Couldn't open network file: %s", "File format error in network file: %s",
 * "Error reading network file: %s" or an allocation message and abandons the run, releasing
 * what it built. Cost: linear in the file size (plus the sorts). */
graph* graph_read(const char* path);

/* graph_read_vertices: GW header and vertex section into g (path used in messages only). */
void graph_read_vertices(graph* g, FILE* stream, const char* path);

/* graph_read_edges: GW edge section, read from where graph_read_vertices stopped. */
void graph_read_edges(graph* g, FILE* stream, const char* path);

/* graph_edge_list_read: a whole edge-list file into g. */
void graph_edge_list_read(graph* g, FILE* stream, const char* path);

/* graph_sif_read: a whole SIF file into g. */
void graph_sif_read(graph* g, FILE* stream, const char* path);

#endif
