#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""orlan-batch --tables, read back as pandas and R users read it: with Python's csv module.

usage: tables_test.py ORLAN_BATCH SOURCE_DIR

A pair whose one perfect alignment the initial population holds gives exact tables; a
refined run on the example networks gives a node table that agrees with the run's own SIF and
networks, and a summary whose final row is the refinement's; a table that cannot be written
ends the job with its writer's message.
"""
import collections
import csv
import os
import subprocess
import sys
import tempfile

SUMMARY = ["generation", "phase", "score", "node_score", "EC", "ICS", "S3", "node_correctness",
           "conserved_edges", "seconds"]
NODES = ["name", "node1", "node2", "degree1", "degree2", "conserved_edges"]


def run(batch, folder, *options):
    done = subprocess.run([batch, "--output-dir", folder, "--output-name", "t", "--threads", "1",
                           "--seed", "1", "--quiet", "--tables", *options],
                          capture_output=True, text=True, check=False)
    assert done.returncode == 0, done.stderr
    assert done.stderr == "", done.stderr
    return done.stdout


def read_table(path, header):
    with open(path, newline="") as f:
        reader = csv.DictReader(f, delimiter="\t")
        assert reader.fieldnames == header, reader.fieldnames
        return list(reader)


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def exact_tables(batch, folder):
    # Network 1 has no automorphism, and Network 2 is Network 1 with an edge f-g more: the
    # identity is the one alignment that conserves all six edges.
    edges = "a b\nb c\nc d\nd b\nd e\ne f\n"
    n1 = write(folder, "n1.txt", edges)
    n2 = write(folder, "n2.txt", edges + "f g\n")
    write(folder, "id.txt", "".join("%s %s\n" % (x, x) for x in "abcdef"))
    initial = write(folder, "list.txt", "id.txt\n")
    log = run(batch, folder, "--network1", n1, "--network2", n2, "--initial-population", initial,
              "--population-size", "10", "--generations", "4", "--output-frequency", "2")
    summary_path = os.path.join(folder, "t_summary.tsv")
    nodes_path = os.path.join(folder, "t_nodes.tsv")
    assert log.endswith("Summary table saved to %s\nNode table saved to %s\n"
                        % (summary_path, nodes_path)), log
    rows = read_table(summary_path, SUMMARY)
    perfect = ["1.000000", "0.000000", "1.000000", "1.000000", "1.000000", "1.000000", "6"]
    assert [[r[k] for k in SUMMARY[:-1]] for r in rows] == [
        [generation, "search", *perfect] for generation in ["0", "2", "4", "final"]], rows
    seconds = [float(r["seconds"]) for r in rows]
    assert seconds == sorted(seconds) and seconds[0] >= 0, seconds
    assert read_table(nodes_path, NODES) == [
        dict(zip(NODES, [x + "=" + x, x, x, degree1, degree2, conserved]))
        for x, degree1, degree2, conserved in [("a", "1", "1", "1"), ("b", "3", "3", "3"),
                                               ("c", "2", "2", "2"), ("d", "3", "3", "3"),
                                               ("e", "2", "2", "2"), ("f", "1", "2", "1")]]


def degrees(path):
    degree = collections.Counter()
    with open(path) as f:
        for line in f:
            words = line.split()
            if len(words) >= 3 and words[1] == "pp":
                for target in words[2:]:
                    degree[words[0]] += 1
                    degree[target] += 1
    return degree


def refined_tables(batch, folder, source):
    examples = os.path.join(source, "examples")
    run(batch, folder, "--network1", os.path.join(examples, "network1.gw"),
        "--network2", os.path.join(examples, "network2.sif"), "--population-size", "30",
        "--generations", "3", "--refine-moves", "2000")
    rows = read_table(os.path.join(folder, "t_summary.tsv"), SUMMARY)
    assert [(r["generation"], r["phase"]) for r in rows] == [("final", "refine")], rows
    with open(os.path.join(folder, "t_final_stats.txt")) as f:
        stats = dict(line.split() for line in f if line.strip())
    for column, key in [("score", "score"), ("node_score", "node_score"), ("EC", "EC_score"),
                        ("ICS", "ICS_score"), ("S3", "S3_score"),
                        ("node_correctness", "node_correctness")]:
        assert rows[0][column] == stats[key], (column, rows[0][column], stats[key])
    # The conserved edges at each node, and in all, are those of the run's SIF.
    at = collections.Counter()
    with open(os.path.join(folder, "t_final_visualize.sif")) as f:
        sif = [line.split() for line in f]
    for left, _, right in sif:
        at[left] += 1
        at[right] += 1
    nodes = read_table(os.path.join(folder, "t_nodes.tsv"), NODES)
    with open(os.path.join(folder, "t_final_alignment.txt")) as f:
        alignment = [line.split() for line in f]
    assert [(r["node1"], r["node2"]) for r in nodes] == [tuple(p) for p in alignment]
    degree2 = degrees(os.path.join(examples, "network2.sif"))
    for r in nodes:
        assert r["name"] == r["node1"] + "=" + r["node2"], r
        assert int(r["conserved_edges"]) == at[r["name"]], r
        assert int(r["degree2"]) == degree2[r["node2"]], r
    assert int(rows[0]["conserved_edges"]) == len(sif)
    assert sum(int(r["conserved_edges"]) for r in nodes) == 2 * len(sif)


def unwritable_tables(batch, folder):
    # A folder in the place of a table: the job ends with the writer's message and status 1;
    # the final files, written before the tables, are whole.
    edges = write(folder, "n.txt", "a b\nb c\n")
    for name, options in [("t_nodes.tsv", []), ("t_summary.tsv", ["--output-frequency", "1"])]:
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
        os.mkdir(os.path.join(folder, name))
        done = subprocess.run([batch, "--network1", edges, "--network2", edges, "--output-dir",
                               folder, "--output-name", "t", "--population-size", "4",
                               "--generations", "2", "--quiet", "--tables", *options],
                              capture_output=True, text=True, check=False)
        who = "alignment_nodes_write" if name == "t_nodes.tsv" else "alignment_summary_write"
        assert done.returncode == 1, done
        assert done.stderr == "%s: Couldn't open file: %s\n" % (who, os.path.join(folder, name)), \
            done.stderr
        os.rmdir(os.path.join(folder, name))
    with open(os.path.join(folder, "t_final_alignment.txt")) as f:
        assert f.read().count("\n") == 3


def main():
    batch, source = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory() as folder:
        exact_tables(batch, folder)
    with tempfile.TemporaryDirectory() as folder:
        refined_tables(batch, folder, source)
    with tempfile.TemporaryDirectory() as folder:
        unwritable_tables(batch, folder)
    print("tables read back")


if __name__ == "__main__":
    main()
