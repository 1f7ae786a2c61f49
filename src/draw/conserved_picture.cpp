// SPDX-License-Identifier: MIT
#include "draw/conserved_picture.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>
#include <numeric>
#include <vector>

#include "base/line_buffer.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_output.h"
#include "network/graph.h"
#include "network/graph_read.h"

// The record starts zeroed and is filled step by step, so conserved_picture_delete can take one
// that was only partly built. It owns the drawing and its layout, but not the context.
struct conserved_picture {
  GVC_t* context;  // the process's (draw_context)
  Agraph_t* drawing;
  int laid_out;  // 1 once gvLayout succeeded, so the layout is freed with the graph
};

namespace {

[[noreturn]] void picture_no_memory() {
  orl_error("Error allocating the picture. Not enough memory?");
  orl_quit(1);
}

// One Graphviz context for the whole process, made on first use and kept: Graphviz 2.42's
// text renderer caches font names across contexts, and reads freed memory when a second
// context follows one that was freed. Null when it cannot be made.
GVC_t* draw_context() {
  // Initialized once, even when threads race here. A null result is kept too, so a failed creation
  // is not tried again.
  static GVC_t* context = gvContext();
  return context;
}

// Graphviz takes texts as char* though it does not change them.
char* text(const char* value) { return const_cast<char*>(value); }

graph* read_subgraph(const char* sif_path) {
  orl_file_guard stream(text_open(sif_path));
  if (!stream.get()) {
    orl_error("Couldn't open conserved subgraph file: %s", sif_path);
    orl_quit(1);
  }
  orl_guard<graph, graph_delete> g(graph_malloc());
  graph_sif_read(g.get(), stream.get(), sif_path);
  if (g->n_edges == 0) {
    orl_error("No conserved edge to draw: %s is empty", sif_path);
    orl_quit(1);
  }
  return g.release();
}

// The root of v's component, halving the path on the way.
int find_root(std::vector<int>& parent, int v) {
  // With the chain 3 -> 2 -> 1 -> 0, a search from 3 points 3 at 1, steps to 1 and then to 0, so
  // the next search from 3 is shorter.
  while (parent[v] != v) {
    parent[v] = parent[parent[v]];
    v = parent[v];
  }
  return v;
}

// Which vertices are drawn: the component number (0 for the largest) of each vertex, or -1
// for a vertex outside the `components` largest.
std::vector<int> pick_components(const graph* g, int components) {
  const int n = g->n_vertices;
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  for (int i = 0; i < g->n_edges; i++) {
    const int a = find_root(parent, g->edges[i]->first);
    const int b = find_root(parent, g->edges[i]->second);
    // The lower number becomes the parent, so a parent never exceeds its child and no cycle can
    // form.
    if (a != b) parent[std::max(a, b)] = std::min(a, b);
  }
  // Every root is its component's lowest vertex number, the vertex the file names first.
  std::vector<int> size(n, 0);
  for (int v = 0; v < n; v++) size[find_root(parent, v)]++;
  std::vector<int> roots;
  for (int v = 0; v < n; v++)
    if (parent[v] == v) roots.push_back(v);
  // Roots were gathered in ascending order and the sort is stable, so components of equal size
  // keep the order of their lowest vertex and the choice is repeatable.
  std::stable_sort(roots.begin(), roots.end(), [&](int a, int b) { return size[a] > size[b]; });
  if (static_cast<int>(roots.size()) > components) roots.resize(components);
  // Roots cut off by the resize keep -1 and pass it to their whole component. Sizes 5, 3 and 3
  // with components = 2 give ranks 0, 1 and -1.
  std::vector<int> rank_of_root(n, -1);
  for (size_t k = 0; k < roots.size(); k++) rank_of_root[roots[k]] = static_cast<int>(k);
  std::vector<int> drawn(n);
  for (int v = 0; v < n; v++) drawn[v] = rank_of_root[find_root(parent, v)];
  return drawn;
}

// Colour of a degree on the "blues9" scheme, 3 (light) to 9 (dark), on a log scale to the
// highest degree drawn.
int degree_shade(int degree, int highest) {
  // log(1) is 0 and would be the divisor below, so a drawing whose highest degree is 1 gets one
  // middle shade.
  if (highest <= 1) return 5;
  // With highest 16, degree 1 gives 3, degree 4 gives 3 + 3 = 6 and degree 16 gives 9.
  return 3 + static_cast<int>(std::lround(6.0 * std::log(degree) / std::log(highest)));
}

// Declares defaults on the root graph, which nodes and edges take unless they set their own value.
// Graphviz keeps its own copies of the strings, so the local buffers may go when this returns.
void set_defaults(Agraph_t* drawing, const char* title, bool labelled, int components) {
  char inches[32];
  snprintf(inches, sizeof inches, "%d,%d", DRAW_MAX_INCHES, DRAW_MAX_INCHES);
  char packmode[32];
  // The number is the array's column count; with as many columns as components, they all stand in
  // one row.
  snprintf(packmode, sizeof packmode, "array_%d", components);
  const char* graph_attributes[][2] = {
      {"label", title},   {"labelloc", "t"},      {"fontname", "Helvetica"},
      {"fontsize", "16"}, {"bgcolor", "white"},   {"outputorder", "edgesfirst"},
      {"size", inches},   {"pad", "0.2"},         {"overlap", labelled ? "false" : "true"},
      {"pack", "true"},   {"packmode", packmode}, {"splines", "false"}};
  for (const auto& a : graph_attributes) agattr(drawing, AGRAPH, text(a[0]), text(a[1]));
  // Labelled nodes are ellipses whose "\N" Graphviz replaces with the node's name; the others are
  // small points without text.
  const char* node_attributes[][2] = {{"shape", labelled ? "ellipse" : "point"},
                                      {"style", "filled"},
                                      {"colorscheme", "blues9"},
                                      {"fillcolor", "5"},
                                      {"color", "#1f3a5f"},
                                      {"penwidth", "0.5"},
                                      {"fontname", "Helvetica"},
                                      {"fontsize", "10"},
                                      {"fontcolor", "black"},
                                      {"margin", "0.04,0.02"},
                                      {"width", labelled ? "0.3" : "0.06"},
                                      {"height", labelled ? "0.2" : "0.06"},
                                      {"label", labelled ? "\\N" : ""}};
  for (const auto& a : node_attributes) agattr(drawing, AGNODE, text(a[0]), text(a[1]));
  agattr(drawing, AGEDGE, text("color"), text("#6f7f8f"));
  agattr(drawing, AGEDGE, text("penwidth"), text("0.6"));
}

}  // namespace

namespace {

conserved_picture* make_picture(const char* sif_path, const char* title, int components) {
  orl_guard<graph, graph_delete> g(read_subgraph(sif_path));
  // A request for zero or fewer components still draws the largest one.
  const std::vector<int> drawn = pick_components(g.get(), std::max(components, 1));
  const int n = g->n_vertices;
  std::vector<int> degree(n, 0);
  int nodes = 0, edges = 0, highest = 1;
  for (int i = 0; i < g->n_edges; i++) {
    const edge* e = g->edges[i];
    // Both ends of an edge are in one component, so testing the first end settles it for the
    // second.
    if (drawn[e->first] < 0) continue;
    edges++;
    // The braced list is evaluated left to right, so both increments are done before the maximum
    // is taken.
    highest = std::max({highest, ++degree[e->first], ++degree[e->second]});
  }
  int shown_components = 0;
  for (int v = 0; v < n; v++) {
    if (drawn[v] < 0) continue;
    nodes++;
    // Ranks run from 0 without gaps, so the highest plus one is the count really shown: 2 when 5
    // were asked for and the file has 2.
    shown_components = std::max(shown_components, drawn[v] + 1);
  }

  // From here on the guard frees the half-built picture if an exception leaves the function.
  orl_guard<conserved_picture, conserved_picture_delete> picture(
      static_cast<conserved_picture*>(orl_calloc(1, sizeof(conserved_picture))));
  if (!picture.get()) picture_no_memory();
  // Sets Graphviz's reporting level for the whole process: warnings are no longer printed, errors
  // still are.
  agseterr(AGERR);
  picture->context = draw_context();
  picture->drawing = agopen(text("conserved"), Agundirected, nullptr);
  if (!picture->context || !picture->drawing) picture_no_memory();
  Agraph_t* drawing = picture->drawing;
  // Decided by the nodes drawn, not by all those in the file, so a small component of a large
  // network still gets names.
  const bool labelled = nodes <= DRAW_LABEL_NODES;
  // The "\\n" in the formats reaches Graphviz as a backslash and an n, its own escape for a new
  // line in a label. A heading too long for the buffer is cut.
  char heading[1400];
  if (shown_components == 1)
    snprintf(heading, sizeof heading, "%s\\nlargest component: %d nodes, %d edges", title, nodes,
             edges);
  else
    snprintf(heading, sizeof heading, "%s\\n%d largest components: %d nodes, %d edges", title,
             shown_components, nodes, edges);
  set_defaults(drawing, heading, labelled, shown_components);

  // Entries stay null for vertices left out; the edge loop skips those by the same test on drawn.
  std::vector<Agnode_t*> node_of(n, nullptr);
  char shade[16];
  for (int v = 0; v < n; v++) {
    if (drawn[v] < 0) continue;
    node_of[v] = agnode(drawing, g->vertices_by_number[v]->name, 1);
    if (!node_of[v]) picture_no_memory();
    const int level = degree_shade(degree[v], highest);
    snprintf(shade, sizeof shade, "%d", level);
    // The value is copied into the graph, so shade can be reused for the next node.
    agsafeset(node_of[v], text("fillcolor"), shade, text("5"));
    // Dark fills need light text. With highest 16, degree 5 gives level 6 and keeps black, degree
    // 6 gives 7 and turns white.
    if (labelled && level >= 7) agsafeset(node_of[v], text("fontcolor"), text("white"), text(""));
  }
  for (int i = 0; i < g->n_edges; i++) {
    const edge* e = g->edges[i];
    if (drawn[e->first] < 0) continue;
    // The edge has no name and the graph is not strict, so an edge listed twice is drawn as two
    // edges.
    if (!agedge(drawing, node_of[e->first], node_of[e->second], nullptr, 1)) picture_no_memory();
  }
  // sfdp, a multiscale method, copes with large graphs for which neato becomes slow.
  const char* engine = nodes >= DRAW_SFDP_NODES ? "sfdp" : "neato";
  if (gvLayout(picture->context, drawing, engine) != 0) {
    orl_error("Error laying out the picture with %s", engine);
    orl_quit(1);
  }
  // Set only after success, because conserved_picture_delete reads it to decide whether there is a
  // layout to free.
  picture->laid_out = 1;
  return picture.release();
}

}  // namespace

conserved_picture* conserved_picture_create(const char* sif_path, const char* title,
                                            int components) {
  try {
    return make_picture(sif_path, title, components);
  } catch (const std::bad_alloc&) {
    // Reached when one of the vectors cannot grow; it ends with the same message as a failed
    // Graphviz allocation and does not return.
    picture_no_memory();
  }
}

// Graphviz ends the process when a write to a stream fails, so the picture is rendered in
// memory and written through the run's output files.
void conserved_picture_write(const conserved_picture* picture, const char* format, const char* path,
                             const char* who) {
  char* bytes = nullptr;
  unsigned int length = 0;
  if (gvRenderData(picture->context, picture->drawing, format, &bytes, &length) != 0 || !bytes) {
    conserved_picture_data_free(bytes);
    orl_error("Error rendering the picture as %s", format);
    orl_quit(1);
  }
  orl_guard<char, conserved_picture_data_free> rendered(bytes);
  // Until the commit takes it over, the guard discards the output if an exception leaves the
  // function.
  orl_guard<orl_output, orl_output_discard> out(orl_output_open(path, who, ORL_OUTPUT_PLAIN));
  fwrite(bytes, 1, length, out->stream);
  orl_output_commit(out.release());
}

// Returns 0 with a buffer the caller must release through conserved_picture_data_free, or 1 with
// *bytes null and *size untouched. Unlike conserved_picture_write, it leaves a failed rendering to
// the caller.
int conserved_picture_png(const conserved_picture* picture, char** bytes, size_t* size) {
  unsigned int length = 0;
  *bytes = nullptr;
  if (gvRenderData(picture->context, picture->drawing, "png", bytes, &length) != 0 || !*bytes) {
    conserved_picture_data_free(*bytes);
    *bytes = nullptr;
    return 1;
  }
  *size = length;
  return 0;
}

// The buffer was allocated inside Graphviz and must be released by it. Null is accepted because a
// failed rendering may have produced none.
void conserved_picture_data_free(char* bytes) {
  if (bytes) gvFreeRenderData(bytes);
}

void conserved_picture_delete(conserved_picture* picture) {
  if (!picture) return;
  // The layout hangs on the drawing's nodes and edges, so it must go before agclose. The context
  // stays open for later pictures.
  if (picture->laid_out) gvFreeLayout(picture->context, picture->drawing);
  if (picture->drawing) agclose(picture->drawing);
  orl_free(picture);
}
