# SPDX-License-Identifier: MIT
"""The network readers' notices from Python: each warning a UserWarning, each note a record
of the logger "orlan" at level INFO, shown on sys.stderr with verbose=True, and nothing
written to the process's standard error."""
import contextlib
import io
import logging
import re
import warnings

import pytest

import orlan

QUICK = dict(population_size=20, generations=3, seed=5, threads=1)

HEADER = "Source\tTarget\na\tb\nb\tc\nc\td\n"
STRING = "protein1 protein2 combined_score\na b 900\nb c 100\nc d 800\nd a 700\n"
REPEATED = "a b\nb c\nb a\nc d\n"
DIRECTED_GML = """graph [
  directed 1
  node [ id 0 label "a" ]
  node [ id 1 label "b" ]
  node [ id 2 label "c" ]
  edge [ source 0 target 1 ]
  edge [ source 1 target 2 ]
]
"""
COMPOSITE_GML = """graph [
  node [ id 0 label "a" weird [ x 1 ] ]
  node [ id 1 label "b" ]
  edge [ source 0 target 1 ]
]
"""
DIRECTED_GRAPHML = """<?xml version="1.0" encoding="UTF-8"?>
<graphml xmlns="http://graphml.graphdrawing.org/xmlns">
  <graph id="G" edgedefault="directed">
    <node id="a"/><node id="b"/><node id="c"/>
    <edge source="a" target="b"/><edge source="c" target="b"/>
  </graph>
</graphml>
"""

SKIPPED = "Network file {}: line 1 taken for a header and skipped: "
UNDIRECTED = "Network file {}: directed edges taken as undirected."

# name, file, its text, its nodes, the weight keywords, the warnings and the notes of one read
FILES = [
    ("header", "net.tsv", HEADER, "abcd", {}, [], [SKIPPED + "Source Target"]),
    ("string_min_weight", "string.txt", STRING, "abcd", dict(min_weight=700), [],
     [SKIPPED + "protein1 protein2 combined_score",
      "Network file {}: 1 of its edge lines below the least weight 700 left out."]),
    ("repeated_edge", "net.txt", REPEATED, "abcd", {},
     ["Network file {}: 1 repeated edges ignored."], []),
    ("directed_gml", "net.gml", DIRECTED_GML, "abc", {}, [UNDIRECTED], []),
    ("directed_graphml", "net.graphml", DIRECTED_GRAPHML, "abc", {}, [UNDIRECTED], []),
    ("igraphs_warning", "net.gml", COMPOSITE_GML, "ab", {},
     ["Network file {}: Composite vertex attribute 'weird' ignored in GML file."], []),
]

# name, the call with a path, the file's nodes, its weight keywords and others (verbose), the
# reads of the file
JOBS = [
    ("read_network", lambda path, nodes, weights, **k: orlan.read_network(path, **k), 1),
    ("align", lambda path, nodes, weights, **k: orlan.align(path, path, **QUICK, **weights, **k),
     2),
    ("evaluate", lambda path, nodes, weights, **k: orlan.evaluate(
        path, path, {n: n for n in nodes}, **weights, **k), 2),
]

LOG_LINE = re.compile(r"Graph .* read\. \d+ vertices, \d+ edges\.|Alignment \(mapping\) read\.")


def cases():
    for job in JOBS:
        for case in FILES:
            # read_network reads no weights: a STRING file gives its header's note
            notes = case[6][:1] if job[0] == "read_network" else case[6]
            yield pytest.param(job, case, notes, id=job[0] + "-" + case[0])


def written(tmp_path, case):
    path = tmp_path / case[1]
    path.write_text(case[2])
    return str(path)


@pytest.mark.parametrize("job,case,notes", cases())
def test_a_readers_notices_are_warnings_and_log_records(job, case, notes, tmp_path, capfd,
                                                       caplog):
    path = written(tmp_path, case)
    with caplog.at_level(logging.INFO, logger="orlan"), \
            warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        job[1](path, case[3], case[4])
    assert [(w.category, str(w.message)) for w in caught] == \
        [(UserWarning, text.format(path)) for text in case[5]] * job[2]
    assert [(r.name, r.levelname, r.getMessage()) for r in caplog.records
            if not LOG_LINE.fullmatch(r.getMessage())] == \
        [("orlan", "INFO", text.format(path)) for text in notes] * job[2]
    assert capfd.readouterr() == ("", "")


@pytest.mark.parametrize("job", JOBS, ids=[j[0] for j in JOBS])
def test_verbose_shows_the_notes_on_pythons_standard_error(job, tmp_path, capfd):
    path = written(tmp_path, FILES[0])
    out = io.StringIO()
    err = io.StringIO()
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        job[1](path, "abcd", {})
    assert (out.getvalue(), err.getvalue()) == ("", "")
    with contextlib.redirect_stdout(out), contextlib.redirect_stderr(err):
        job[1](path, "abcd", {}, verbose=True)
    note = "note: " + SKIPPED.format(path) + "Source Target\n"
    assert err.getvalue() == note * job[2]
    assert re.fullmatch(r"(Graph .* read\. 4 vertices, 3 edges\.\n)+(Alignment \(mapping\) "
                        r"read\.\n)?", out.getvalue()), out.getvalue()
    assert capfd.readouterr() == ("", "")


def test_repeated_pairs_held_in_memory_are_warned_of_by_network():
    pairs = [("a", "b"), ("b", "c"), ("b", "a"), ("c", "d"), ("d", "c")]
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        orlan.align(pairs, pairs, **QUICK)
    assert [str(w.message) for w in caught] == ["Network 1: 2 repeated edges ignored.",
                                                "Network 2: 2 repeated edges ignored."]


@pytest.mark.parametrize("job", JOBS[:2], ids=[j[0] for j in JOBS[:2]])
def test_a_readers_warning_made_an_error_is_raised(job, tmp_path):
    path = written(tmp_path, FILES[2])
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(UserWarning) as caught:
            job[1](path, "abcd", {})
    assert str(caught.value) == "Network file %s: 1 repeated edges ignored." % path
    with pytest.warns(UserWarning, match="repeated edges ignored"):  # the next job warns again
        orlan.read_network(path)


def test_a_logging_handler_that_refuses_a_note_stops_the_job(tmp_path, refusing_logger):
    path = written(tmp_path, FILES[0])
    with pytest.raises(RuntimeError) as caught:
        orlan.read_network(path)
    assert str(caught.value) == "handler refused " + SKIPPED.format(path) + "Source Target"
