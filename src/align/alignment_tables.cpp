// SPDX-License-Identifier: MIT
#include "align/alignment_tables.h"

#include "align/alignment_compute.h"
#include "align/alignment_file.h"
#include "align/carrier.h"
#include "base/orl_alloc.h"
#include "base/orl_error.h"
#include "base/orl_guard.h"
#include "perm/permutation.h"

namespace {

// The degree of every vertex of g (a self-loop counts at both its ends).
int* degrees(const graph* g) {
  // Zeroed because the loop only increments; the caller owns the array.
  int* degree = vertex_map_malloc(g->n_vertices, true);
  // An edge listed twice adds two to each end's degree, whereas the conserved counts below see the
  // merged pair once.
  for (int e = 0; e < g->n_edges; ++e) {
    ++degree[g->edges[e]->first];
    ++degree[g->edges[e]->second];
  }
  return degree;
}

}  // namespace

int alignment_summary_format(char* buffer, size_t size, const char* generation, const char* phase,
                             const alignment* a, double seconds) {
  // The three measures are recomputed from a's stored counts, so all of them appear whichever one
  // the run scores by.
  return snprintf(buffer, size, "%s\t%s\t%f\t%f\t%f\t%f\t%f\t%f\t%d\t%.3f\n", generation, phase,
                  static_cast<double>(a->score), static_cast<double>(a->node_score),
                  static_cast<double>(edge_measure_score(a, ORL_MEASURE_EC)),
                  static_cast<double>(edge_measure_score(a, ORL_MEASURE_ICS)),
                  static_cast<double>(edge_measure_score(a, ORL_MEASURE_S3)),
                  static_cast<double>(alignment_node_correctness(a)), a->conserved_edges, seconds);
}

void alignment_nodes_print(const alignment* a, FILE* stream, compute_aux_space* space) {
  const graph* g1 = a->domain;
  const graph* g2 = a->range;
  orl_block_guard degree1(degrees(g1));
  orl_block_guard degree2(degrees(g2));
  // Conserved edges at each image in Network 2, which are those at its Network 1 node.
  orl_block_guard conserved(vertex_map_malloc(g2->n_vertices, true));
  int* at_image = static_cast<int*>(conserved.get());
  // Must come before the pair walk, which reads the cover and rows this leaves in space.
  alignment_composite_graph(a, space);
  alignment_composite_each_image_pair(a, space, [&](int u, int v, int weight) {
    // The weight sums both networks' multiplicities, so an edge found once in each gives 2 and
    // counts as conserved, while 1 means a single network has it.
    if (weight < 2) return;
    // A conserved self-loop has u equal to v and so adds two, in step with how degrees counts it.
    ++at_image[u];
    ++at_image[v];
  });
  fputs(ALIGNMENT_NODES_HEADER, stream);
  for (int i = 0; i < g1->n_vertices; ++i) {
    const int image = evaluate(a->perm, i);
    const char* name1 = g1->vertices_by_number[i]->name;
    const char* name2 = g2->vertices_by_number[image]->name;
    // Network 1's degree is indexed by i, but the other two counts by the image, since the walk
    // numbers its pairs by Network 2 nodes.
    fprintf(stream, "%s=%s\t%s\t%s\t%d\t%d\t%d\n", name1, name2, name1, name2,
            static_cast<int*>(degree1.get())[i], static_cast<int*>(degree2.get())[image],
            at_image[image]);
  }
}
