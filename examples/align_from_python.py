#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Notebook-style use of the Python module orlan: align the example networks, print the
statistics, and draw the degree of each Network 1 node against whether its edges were kept.

    PYTHONPATH=build/normal python3 examples/align_from_python.py [PICTURE.png]

(After `apt-get install ./python3-orlan_*.deb`, or `pip install .` into an environment, plain
`python3` finds the module.) networkx is needed; the picture also needs matplotlib
(python3-matplotlib), and is skipped without it.
"""
import os
import sys

import networkx as nx

import orlan

here = os.path.dirname(os.path.abspath(__file__))

# The networks as networkx graphs, as a pipeline would hold them.
names1, edges1 = orlan.read_network(os.path.join(here, "network1.gw"))
names2, edges2 = orlan.read_network(os.path.join(here, "network2.sif"))
g1 = nx.Graph()
g1.add_nodes_from(names1)
g1.add_edges_from(edges1)
g2 = nx.Graph()
g2.add_nodes_from(names2)
g2.add_edges_from(edges2)


def report(generation, best):
    if generation % 100 == 0:
        print("generation %d: best score %.4f" % (generation, best))


result = orlan.align(g1, g2, "S3", similarity=os.path.join(here, "similarity.txt"),
                     population_size=2000, generations=500, seed=1, progress=report)
print(result)
for key, value in result.stats.items():
    print("%-17s %s" % (key, value))

# A node is conserved when at least one of its edges maps onto an edge of Network 2.
m = result.mapping
conserved = {u for u, v in g1.edges if g2.has_edge(m[u], m[v])} | \
            {v for u, v in g1.edges if g2.has_edge(m[u], m[v])}
print("%d of %d Network 1 nodes keep an edge" % (len(conserved), g1.number_of_nodes()))

try:
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
except ImportError:
    sys.exit(0)
degrees_kept = [g1.degree(n) for n in conserved]
degrees_lost = [g1.degree(n) for n in g1.nodes if n not in conserved]
plt.hist([degrees_kept, degrees_lost], bins=range(0, 30), stacked=True,
         label=["with a conserved edge", "without"])
plt.xlabel("degree in Network 1")
plt.ylabel("nodes")
plt.legend()
plt.savefig(sys.argv[1] if len(sys.argv) > 1 else "conserved_degrees.png")
