// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/orl_alloc.h"
#include "graph_dump.h"
#include "network/graph.h"
#include "support/test_graphs.h"
#include "support/test_support.h"

namespace {

// A graph with no vertices and a graph fresh from graph_malloc are different states: the first
// owns zero-entry arrays, the second still has null array pointers. Both must be accepted by
// graph_delete, as must null; those calls have no expectation of their own and pass by returning.
TEST(Graph, EmptyGraphHasNothingAndFindsNothing) {
  graph_guard g(build_graph({}, {}));
  EXPECT_EQ(g->n_vertices, 0);
  EXPECT_EQ(g->n_edges, 0);
  EXPECT_NE(g->vertices_by_name, nullptr);  // zero-entry arrays exist and are released
  EXPECT_EQ(graph_find_vertex_number(g.get(), "a"), -1);
  EXPECT_EQ(graph_find_vertex_number_unsorted(g.get(), "a"), -1);
  graph_delete(nullptr);
  graph* bare = graph_malloc();
  EXPECT_EQ(bare->vertices_by_name, nullptr);
  EXPECT_EQ(bare->edges, nullptr);
  graph_delete(bare);
}

// The lookup returns a vertex's number, not its place in the name order: "alpha" is last of three
// by name, yet the answer is 1, its reading position.
TEST(Graph, KeepsNumbersAndSortsNamesDescending) {
  graph_guard g(build_graph({"beta", "alpha", "gamma"}, {}));
  EXPECT_EQ(graph_dump(g.get()), "beta alpha gamma | gamma beta alpha |");
  EXPECT_EQ(graph_find_vertex_number(g.get(), "alpha"), 1);
  EXPECT_EQ(graph_find_vertex_number(g.get(), "gamma"), 2);
  EXPECT_EQ(graph_find_vertex_number(g.get(), "delta"), -1);
  // Near misses: another case, then a proper prefix of a stored name.
  EXPECT_EQ(graph_find_vertex_number(g.get(), "Alpha"), -1);
  EXPECT_EQ(graph_find_vertex_number(g.get(), "alph"), -1);
  EXPECT_EQ(graph_find_vertex_number(g.get(), ""), -1);
}

TEST(Graph, UnsortedLookupScansReadingOrderAndTakesFirstMatch) {
  // The false leaves the name array unsorted, so only the scanning lookup fits here. "dup" stands
  // at 1 and 3, and the scan stops at 1.
  graph_guard g(build_graph({"x", "dup", "y", "dup"}, {}, false));
  EXPECT_EQ(graph_find_vertex_number_unsorted(g.get(), "dup"), 1);
  EXPECT_EQ(graph_find_vertex_number_unsorted(g.get(), "y"), 2);
  EXPECT_EQ(graph_find_vertex_number_unsorted(g.get(), "DUP"), -1);
}

// Sizes 0 to 12 take the search through empty, odd and even ranges.
TEST(Graph, BinarySearchFindsEveryNameAndNoGapAtEverySize) {
  for (int n = 0; n <= 12; ++n) {
    std::vector<std::string> names;
    // 37 and 101 share no factor, so the remainders differ for k below 101. The names run n100,
    // n137, n174, n110, so from four names on the reading order is not simply the name order
    // reversed or kept.
    for (int k = 0; k < n; ++k)
      names.push_back("n" + std::to_string(100 + (k * 37) % 101));  // distinct
    graph_guard g(build_graph(names, {}));
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(graph_find_vertex_number(g.get(), names[k].c_str()), k) << n;
      std::string gap = names[k] + "+";  // sorts between two stored names
      EXPECT_EQ(graph_find_vertex_number(g.get(), gap.c_str()), -1) << n;
    }
    // Every stored name begins with "n", so these two fall beyond either end of the sorted array.
    EXPECT_EQ(graph_find_vertex_number(g.get(), "a"), -1);
    EXPECT_EQ(graph_find_vertex_number(g.get(), "z"), -1);
  }
}

// Byte 0xc3 is 195 unsigned, above "a" (97) and "Z" (90). Compared as signed char it would be
// negative and sort last.
TEST(Graph, NamesCompareAsUnsignedBytes) {
  graph_guard g(build_graph({"a", "\xc3\xa9", "Z"}, {}));
  EXPECT_EQ(graph_dump(g.get()), "a \xc3\xa9 Z | \xc3\xa9 a Z |");
  EXPECT_EQ(graph_find_vertex_number(g.get(), "\xc3\xa9"), 1);
}

TEST(Graph, EqualNamesKeepReadingOrderAndBothStay) {
  graph_guard g(build_graph({"A", "B", "A"}, {}));
  EXPECT_EQ(graph_dump(g.get()), "A B A | B A A |");
  EXPECT_EQ(g->vertices_by_name[1]->number, 0);
  EXPECT_EQ(g->vertices_by_name[2]->number, 2);
  // Either duplicate is a valid answer: a binary search stops at whichever it meets, unlike the
  // scan, which promises the first.
  int found = graph_find_vertex_number(g.get(), "A");
  EXPECT_TRUE(found == 0 || found == 2) << found;
}

TEST(Graph, SortsEdgesDescendingAndKeepsRepeats) {
  graph_guard g(build_graph({"a", "b", "c"}, {{0, 1}, {0, 2}, {1, 2}}));
  EXPECT_EQ(graph_dump(g.get()), "a b c | c b a | 1-2 0-2 0-1");
  std::vector<std::pair<int, int>> pairs = {{3, 5}, {4, 1}, {3, 5}, {3, 6}};
  graph_guard h(build_graph({"0", "1", "2", "3", "4", "5", "6"}, pairs, false));
  // Both 3-5 edges look alike in a dump, so their record pointers are kept from before the sort to
  // tell which came first.
  edge* first_35 = h->edges[0];
  edge* second_35 = h->edges[2];
  graph_sort_edges(h.get());
  EXPECT_EQ(h->n_edges, 4);
  EXPECT_EQ(graph_dump(h.get()).substr(graph_dump(h.get()).rfind('|')), "| 4-1 3-6 3-5 3-5");
  EXPECT_EQ(h->edges[2], first_35);
  EXPECT_EQ(h->edges[3], second_35);
}

// Stability and order over many ties, against an independent reference ordering.
TEST(Graph, EdgeSortMatchesStableReference) {
  // A fixed seed repeats the same pairs on each run with the same C library. With 600 edges over
  // 36 possible pairs, ties are certain.
  srand(7);
  std::vector<std::pair<int, int>> pairs;
  for (int i = 0; i < 600; ++i) pairs.push_back({rand() % 6, rand() % 6});
  graph_guard g(build_graph(std::vector<std::string>(6, "v"), pairs, false));
  // The sort reorders g->edges in place, so the reading order has to be copied first.
  std::vector<edge*> read_order(g->edges, g->edges + g->n_edges);
  std::vector<std::tuple<int, int, int>> expected;
  // Negated ends turn an ascending sort into a descending one, and the index settles ties in
  // reading order. Pairs (3,5), (4,1), (3,5) give (-3,-5,0), (-4,-1,1), (-3,-5,2), which sort to
  // indices 1, 0, 2.
  for (int i = 0; i < 600; ++i) expected.emplace_back(-pairs[i].first, -pairs[i].second, i);
  std::sort(expected.begin(), expected.end());
  graph_sort_edges(g.get());
  for (int i = 0; i < 600; ++i) ASSERT_EQ(g->edges[i], read_order[std::get<2>(expected[i])]) << i;
}

TEST(Graph, VertexReallocKeepsContents) {
  graph_guard g(build_graph({"p", "q"}, {{0, 1}}, false));
  // The size passed is capacity only: the counts stay at 2 and 1. Shrinking to 2 is the tightest
  // fit that still holds both vertices.
  graph_vertex_realloc(g.get(), 5000);
  graph_edge_realloc(g.get(), 5000);
  EXPECT_EQ(g->n_vertices, 2);
  EXPECT_EQ(g->n_edges, 1);
  graph_vertex_realloc(g.get(), 2);
  EXPECT_EQ(graph_dump(g.get()), "p q | p q | 0-1");
}

TEST(Graph, RecordsCopyNames) {
  std::string name = "abc";
  vertex* v = vertex_malloc(name.c_str(), -1);
  name[0] = 'X';
  EXPECT_STREQ(v->name, "abc");
  EXPECT_EQ(v->number, -1);
  vertex_delete(v);
  vertex_delete(nullptr);
  // The ends stay in the order given, larger first here; they are not swapped.
  edge* e = edge_malloc(5, 2);
  EXPECT_EQ(e->first, 5);
  EXPECT_EQ(e->second, 2);
  edge_delete(e);
  edge_delete(nullptr);
}

// Each allocation of the model fails with its own message, and nothing leaks.
TEST(Graph, AllocationFailuresGiveTheirMessages) {
  const std::string vertex_set = "Error allocating vertex set by name/number. Not enough memory?";
  const std::string edge_set = "Error allocating edge set. Not enough memory?";
  // filled: the call works on a graph that already holds two-entry arrays.
  struct failure {
    // Which allocation of the call fails, counted from 1. With 0 none is made to fail, and the
    // row's negative count must bring the message by itself. The vertex calls have rows for 1 and
    // 2 because they allocate two arrays, by name and by number.
    long nth;
    bool filled;
    void (*call)(graph*);
    std::string message;
  } cases[] = {
      {1, false, [](graph*) { graph_delete(graph_malloc()); },
       "Error allocating graph. Not enough memory?"},
      {1, false, [](graph* g) { graph_vertex_malloc(g, 4); }, vertex_set},
      {2, false, [](graph* g) { graph_vertex_malloc(g, 4); }, vertex_set},
      {0, false, [](graph* g) { graph_vertex_malloc(g, -1); }, vertex_set},
      {1, true, [](graph* g) { graph_vertex_realloc(g, 8); }, vertex_set},
      {2, true, [](graph* g) { graph_vertex_realloc(g, 8); }, vertex_set},
      {0, true, [](graph* g) { graph_vertex_realloc(g, -1); }, vertex_set},
      {1, false, [](graph* g) { graph_edge_malloc(g, 4); }, edge_set},
      {0, false, [](graph* g) { graph_edge_malloc(g, -1); }, edge_set},
      {1, true, [](graph* g) { graph_edge_realloc(g, 8); }, edge_set},
      {0, true, [](graph* g) { graph_edge_realloc(g, -1); }, edge_set},
      {1, false, [](graph*) { vertex_delete(vertex_malloc("v", 0)); },
       "Error allocating vertex. Not enough memory?"},
      {2, false, [](graph*) { vertex_delete(vertex_malloc("v", 0)); },
       "Error allocating vertex name. Not enough memory?"},
      {1, false, [](graph*) { edge_delete(edge_malloc(0, 1)); },
       "Error allocating edge. Not enough memory?"},
  };
  for (const failure& c : cases) {
    // The graph and its arrays are made before the failure is armed, so nth counts only the
    // allocations of the call under test.
    graph_guard g(graph_malloc());
    if (c.filled) {
      graph_vertex_malloc(g.get(), 2);
      graph_edge_malloc(g.get(), 2);
    }
    orl_alloc_fail_after(c.nth);
    EXPECT_EQ(abandon_message([&] { c.call(g.get()); }), c.message) << c.nth << ' ' << c.message;
    // Disarmed before the next row builds its graph. EXPECT_EQ above does not leave the loop on a
    // mismatch, so this line is still reached.
    orl_alloc_fail_after(0);
  }
}

}  // namespace
