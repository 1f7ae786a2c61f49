// SPDX-License-Identifier: MIT
#include "draw/conserved_picture.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <new>
#include <numeric>
#include <string>
#include <vector>

#include "base/line_buffer.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "base/orl_output.h"
#include "draw/draw_text.h"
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
  orl_error_memory("the picture");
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
    orl_error_of(ORL_FAILURE_FILE, "Couldn't open conserved subgraph file: %s", sif_path);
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

// The ideal edge length of sfdp, in inches: large enough that the layout of a big component
// spreads over about 0.5 inches times the square root of its node count.
const char* const sfdp_spacing = "7.5";

// The lowest degree that degree_shade gives the shade level.
int lowest_degree_of(int level, int highest) {
  for (int d = 1; d <= highest; d++)
    if (degree_shade(d, highest) == level) return d;
  return 0;
}

// The heading as an HTML-like label: the title, the caption and the legend of the shades.
std::string heading_label(const char* title, const char* caption, int highest) {
  std::string cells;
  for (int level = 3; level <= 9; level++) {
    const int d = lowest_degree_of(level, highest);
    if (d == 0) continue;
    char cell[160];
    snprintf(cell, sizeof cell, "<TD BGCOLOR=\"/blues9/%d\"><FONT COLOR=\"%s\">%d</FONT></TD>",
             level, level >= 7 ? "white" : "black", d);
    cells += cell;
  }
  const std::string row = "<TR><TD>" + draw_html_text(title) + "</TD></TR><TR><TD>" +
                          draw_html_text(caption) + "</TD></TR>";
  return "<TABLE BORDER=\"0\" CELLSPACING=\"2\">" + row +
         "<TR><TD><TABLE BORDER=\"0\" CELLSPACING=\"1\" CELLPADDING=\"3\"><TR><TD>node colour by "
         "degree "
         "in the component, from:</TD>" +
         cells + "</TR></TABLE></TD></TR></TABLE>";
}

// The degree from which a node of a large drawing is a hub, labelled beside its dot: that
// of the 2 % of highest degree, at least ten nodes (and above 1).
int hub_threshold(const std::vector<int>& degree, const std::vector<int>& drawn) {
  std::vector<int> order;
  for (size_t v = 0; v < degree.size(); v++)
    if (drawn[v] >= 0) order.push_back(degree[v]);
  std::sort(order.begin(), order.end(), std::greater<int>());
  const size_t k = std::min(order.size() - 1, std::max<size_t>(9, order.size() / 50));
  return std::max(2, order[k]);
}

// The picture's size: a labelled one is scaled down to fit DRAW_MAX_INCHES; the dots of a
// large one are also spread (sfdp_spacing) and the picture then scaled to 0.5 inches times the
// square root of the node count, at most DRAW_MAX_INCHES, so that its structure shows.
void set_size(Agraph_t* drawing, bool labelled, int nodes, int components) {
  char inches[48];
  // Components of very different sizes would not share one spacing: several are drawn at
  // sfdp's own, scaled down to fit.
  if (labelled || components > 1) {
    snprintf(inches, sizeof inches, "%d,%d", DRAW_MAX_INCHES, DRAW_MAX_INCHES);
  } else {
    const double side =
        std::min(0.5 * std::sqrt(static_cast<double>(nodes)), static_cast<double>(DRAW_MAX_INCHES));
    snprintf(inches, sizeof inches, "%.1f,%.1f!", side, side);
    agattr(drawing, AGRAPH, text("K"), text(sfdp_spacing));
  }
  agattr(drawing, AGRAPH, text("size"), inches);
}

void set_defaults(Agraph_t* drawing, const std::string& heading, bool labelled) {
  std::vector<char> label(heading.begin(), heading.end());
  label.push_back('\0');
  agattr(drawing, AGRAPH, text("label"),
         heading.empty() ? text("") : agstrdup_html(drawing, label.data()));
  const char* graph_attributes[][2] = {{"labelloc", "t"},
                                       {"fontname", "Helvetica"},
                                       {"fontsize", "16"},
                                       {"bgcolor", "white"},
                                       {"outputorder", "edgesfirst"},
                                       {"pad", "0.2"},
                                       {"overlap", labelled ? "false" : "true"},
                                       {"splines", "false"},
                                       {"forcelabels", "true"}};
  for (const auto& a : graph_attributes) agattr(drawing, AGRAPH, text(a[0]), text(a[1]));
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
  agattr(drawing, AGNODE, text("xlabel"), text(""));
  agattr(drawing, AGEDGE, text("color"), text("#6f7f8f"));
  agattr(drawing, AGEDGE, text("penwidth"), text("0.6"));
}

}  // namespace

namespace {

// A component's own graph, closed also when its layout is abandoned.
void part_close(Agraph_t* part) {
  if (part) agclose(part);
}

void lay_out(GVC_t* context, Agraph_t* drawing, const char* engine) {
  if (gvLayout(context, drawing, engine) != 0) {
    orl_error("Error laying out the picture with %s", engine);
    orl_quit(1);
  }
}

// Several components: each is laid out on its own (a large one spread as when drawn alone),
// then the largest is placed first and the others in a column right of it, each at its own
// scale; the drawing's nodes get those places ("pos" in points, pinned) for the "nop" engine.
void place_components(GVC_t* context, Agraph_t* drawing, const std::vector<Agnode_t*>& node_of,
                      const std::vector<int>& drawn, int components, bool labelled) {
  const double gap = 36.0;  // points between components
  double column_x = 0.0, column_y = 0.0;
  char pos[64];
  for (int k = 0; k < components; k++) {
    orl_guard<Agraph_t, part_close> owned(agopen(text("part"), Agundirected, nullptr));
    Agraph_t* part = owned.get();
    if (!part) picture_no_memory();
    set_defaults(part, "", labelled);
    std::vector<Agnode_t*> copy(node_of.size(), nullptr);
    int count = 0;
    for (size_t v = 0; v < node_of.size(); v++) {
      if (drawn[v] != k) continue;
      copy[v] = agnode(part, agnameof(node_of[v]), 1);
      if (!copy[v]) picture_no_memory();
      agsafeset(copy[v], text("xlabel"), agget(node_of[v], text("xlabel")), text(""));
      count++;
    }
    for (size_t v = 0; v < node_of.size(); v++) {
      if (!copy[v]) continue;
      for (Agedge_t* e = agfstout(drawing, node_of[v]); e; e = agnxtout(drawing, e)) {
        const Agnode_t* w = aghead(e);
        Agnode_t* other = agnode(part, agnameof(const_cast<Agnode_t*>(w)), 0);
        if (other && !agedge(part, copy[v], other, nullptr, 1)) picture_no_memory();
      }
    }
    if (!labelled && count > DRAW_SFDP_NODES) agattr(part, AGRAPH, text("K"), text(sfdp_spacing));
    lay_out(context, part, count >= DRAW_SFDP_NODES ? "sfdp" : "neato");
    const boxf bb = GD_bb(part);
    // The largest at the origin; the others down a column right of it, tops aligned.
    double dx, dy;
    if (k == 0) {
      dx = -bb.LL.x;
      dy = -bb.UR.y;
      column_x = bb.UR.x - bb.LL.x + gap;
    } else {
      dx = column_x - bb.LL.x;
      dy = column_y - bb.UR.y;
      column_y -= bb.UR.y - bb.LL.y + gap;
    }
    for (size_t v = 0; v < node_of.size(); v++) {
      if (!copy[v]) continue;
      snprintf(pos, sizeof pos, "%.2f,%.2f!", ND_coord(copy[v]).x + dx, ND_coord(copy[v]).y + dy);
      agsafeset(node_of[v], text("pos"), pos, text(""));
    }
    gvFreeLayout(context, part);
  }
}

conserved_picture* make_picture(const char* sif_path, const char* title, int components) {
  orl_guard<graph, graph_delete> g(read_subgraph(sif_path));
  const std::vector<int> drawn = pick_components(g.get(), std::max(components, 1));
  const int n = g->n_vertices;
  std::vector<int> degree(n, 0);
  int nodes = 0, edges = 0, highest = 1;
  for (int i = 0; i < g->n_edges; i++) {
    const edge* e = g->edges[i];
    if (drawn[e->first] < 0) continue;
    edges++;
    highest = std::max({highest, ++degree[e->first], ++degree[e->second]});
  }
  int shown_components = 0;
  for (int v = 0; v < n; v++) {
    if (drawn[v] < 0) continue;
    nodes++;
    shown_components = std::max(shown_components, drawn[v] + 1);
  }

  orl_guard<conserved_picture, conserved_picture_delete> picture(
      static_cast<conserved_picture*>(orl_calloc(1, sizeof(conserved_picture))));
  if (!picture.get()) picture_no_memory();
  agseterr(AGERR);
  picture->context = draw_context();
  picture->drawing = agopen(text("conserved"), Agundirected, nullptr);
  if (!picture->context || !picture->drawing) picture_no_memory();
  Agraph_t* drawing = picture->drawing;
  const bool labelled = nodes <= DRAW_LABEL_NODES;
  char caption[160];
  if (shown_components == 1)
    snprintf(caption, sizeof caption, "largest component: %d nodes, %d edges", nodes, edges);
  else
    snprintf(caption, sizeof caption, "%d largest components: %d nodes, %d edges", shown_components,
             nodes, edges);
  set_defaults(drawing, heading_label(title, caption, highest), labelled);
  set_size(drawing, labelled, nodes, shown_components);
  const int hub_degree = labelled ? 0 : hub_threshold(degree, drawn);

  std::vector<Agnode_t*> node_of(n, nullptr);
  char shade[16];
  for (int v = 0; v < n; v++) {
    if (drawn[v] < 0) continue;
    node_of[v] = agnode(drawing, g->vertices_by_number[v]->name, 1);
    if (!node_of[v]) picture_no_memory();
    const int level = degree_shade(degree[v], highest);
    snprintf(shade, sizeof shade, "%d", level);
    agsafeset(node_of[v], text("fillcolor"), shade, text("5"));
    if (labelled && level >= 7) agsafeset(node_of[v], text("fontcolor"), text("white"), text(""));
    if (!labelled && degree[v] >= hub_degree)
      agsafeset(node_of[v], text("xlabel"), g->vertices_by_number[v]->name, text(""));
  }
  for (int i = 0; i < g->n_edges; i++) {
    const edge* e = g->edges[i];
    if (drawn[e->first] < 0) continue;
    if (!agedge(drawing, node_of[e->first], node_of[e->second], nullptr, 1)) picture_no_memory();
  }
  if (shown_components > 1) {
    place_components(picture->context, drawing, node_of, drawn, shown_components, labelled);
    lay_out(picture->context, drawing, "nop");
  } else {
    lay_out(picture->context, drawing, nodes >= DRAW_SFDP_NODES ? "sfdp" : "neato");
  }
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

int conserved_picture_png(const conserved_picture* picture, char** bytes, size_t* size) {
  return conserved_picture_png_zoomed(picture, 1.0, bytes, size);
}

// The resolution of the layout's drawing record (read from "dpi" at the layout, 0 for the
// renderer's own), set for this rendering alone.
int conserved_picture_png_zoomed(const conserved_picture* picture, double zoom, char** bytes,
                                 size_t* size) {
  unsigned int length = 0;
  *bytes = nullptr;
  layout_t* drawing = GD_drawing(picture->drawing);
  const double dpi = drawing->dpi;
  if (zoom != 1.0) drawing->dpi = 96.0 * zoom;
  const int failed = gvRenderData(picture->context, picture->drawing, "png", bytes, &length);
  drawing->dpi = dpi;
  if (failed != 0 || !*bytes) {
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
