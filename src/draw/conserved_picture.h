// SPDX-License-Identifier: MIT
// The picture of a conserved subgraph: its largest connected components laid out by
// Graphviz (neato for small ones, sfdp from DRAW_SFDP_NODES nodes on), ready to be written
// as SVG or PNG. The only part of ORLAN++ besides the front ends that links Graphviz.
// Failures abandon through the error channel (orl_error, then orl_quit), as inside a run.
// Pictures are made on one thread only (the run's, or the window's event loop).
#ifndef ORLAN_DRAW_CONSERVED_PICTURE_H
#define ORLAN_DRAW_CONSERVED_PICTURE_H

#include <cstddef>

enum {
  DRAW_SFDP_NODES = 400,    // from this many drawn nodes on, sfdp lays them out, else neato
  DRAW_LABEL_NODES = 1000,  // above this many drawn nodes, nodes are dots labelled only at
                            // the hubs
  DRAW_MAX_INCHES = 40      // the picture is scaled down to fit 40 by 40 inches: 2880 points
                            // in SVG, 3840 pixels in PNG (96 pixels per inch)
};

struct conserved_picture;

/* conserved_picture_create: reads the conserved-subgraph SIF file at sif_path (as the SIF
 * network reader does, without its log line), finds its connected components and lays out
 * the `components` largest (at least 1; all of them when it has fewer; ties go to the
 * component met first in the file) side by side, largest first, with title above them and
 * under it "largest component: V nodes, E edges" ("K largest components: ..." for more),
 * then the colour legend "degree" with a cell per shade used, named by the lowest degree of
 * that shade. Every node is named "name1=name2" as in the file and coloured by its degree in
 * the component (light blue for degree 1 to dark blue for the highest, on a log scale); up
 * to DRAW_LABEL_NODES drawn nodes the name is its label, beyond that nodes are small dots
 * and the name their SVG title, shown beside the dot only for the hubs (the 2 % of highest
 * degree, at least ten). A single component of dots is spread by sfdp and scaled so that
 * the picture grows with the square root of its node count (0.5 inches times it: about 20
 * inches, 1 960 pixels, for 1 700 nodes), up to DRAW_MAX_INCHES. Several components are each
 * laid out on their own (a large one spread as when alone), the largest first (top left) and
 * the others in a column right of it, tops aligned. Abandons with "Couldn't open
 * conserved subgraph file: %s", the SIF reader's "Error reading network file: %s", "No conserved
 * edge to draw: %s is empty", "Error laying out the picture with %s" (the engine) or "Error
 * allocating the picture. Not enough memory?". Cost: O(V + E) plus the layout (neato about O(V^2)
 * per iteration up to DRAW_SFDP_NODES, sfdp about O(V log V)). Graphviz's own warnings go nowhere;
 * its errors to standard error. */
conserved_picture* conserved_picture_create(const char* sif_path, const char* title,
                                            int components);

/* conserved_picture_write: renders the picture in format ("svg" or "png") to path through
 * the run's output files (orl_output: a ".part" renamed over path once whole), so a failed
 * write keeps an earlier file of that name. Abandons as orl_output_open and
 * orl_output_commit do ("<who>: Couldn't open file: %s" or "...write file..." on standard
 * output), and with "Error rendering the picture as %s" when Graphviz cannot. Cost: the
 * rendering in memory, O(V + E) for SVG, the pixels for PNG, then one write. */
void conserved_picture_write(const conserved_picture* picture, const char* format, const char* path,
                             const char* who);

/* conserved_picture_png: the picture rendered as PNG in memory, into *bytes (released with
 * conserved_picture_data_free) and *size. Returns 0, or 1 when Graphviz cannot render it.
 * Never abandons. Cost: the pixels. */
int conserved_picture_png(const conserved_picture* picture, char** bytes, size_t* size);

/* conserved_picture_png_zoomed: conserved_picture_png at zoom times the picture's size (0 <
 * zoom): Graphviz draws it again at 96 x zoom pixels per inch, so that lines and text stay
 * sharp. Returns 0, or 1 when Graphviz cannot render it. Never abandons. Cost: the pixels. */
int conserved_picture_png_zoomed(const conserved_picture* picture, double zoom, char** bytes,
                                 size_t* size);

/* conserved_picture_data_free: releases a rendering; null does nothing. */
void conserved_picture_data_free(char* bytes);

/* conserved_picture_delete: releases the layout and the Graphviz graph, then the record
 * (the process keeps one Graphviz context, with its plugins, from the first picture to its
 * exit); null does nothing. */
void conserved_picture_delete(conserved_picture* picture);

#endif
