# SPDX-License-Identifier: MIT
"""What a Python caller gets back and sees: the caller's own node objects in the mapping,
results that pickle, a quiet call whose log goes to `logging`, the progress bar, and names
that are not UTF-8."""
import contextlib
import io
import logging
import os
import pickle
import re
import sys

import pytest

import orlan

SOURCE = os.environ.get("ORLAN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
NET1 = os.path.join(SOURCE, "examples", "network1.gw")
NET2 = os.path.join(SOURCE, "examples", "network2.sif")
QUICK = dict(population_size=20, generations=4, seed=5, threads=1)


def square(node):
    """A square with a tail, its nodes made by node(k) for k = 0..4."""
    return [(node(0), node(1)), (node(1), node(2)), (node(2), node(3)), (node(3), node(0)),
            (node(3), node(4))]


NODE_KINDS = [
    ("ints", lambda k: k),
    ("strings", lambda k: "n%d" % k),
    ("tuples", lambda k: ("protein", k)),
    ("frozensets", lambda k: frozenset({k, -k - 1})),
]


@pytest.mark.parametrize("kind,node", NODE_KINDS, ids=[k for k, _ in NODE_KINDS])
def test_the_mapping_holds_the_callers_node_objects(kind, node):
    nx = pytest.importorskip("networkx")
    pairs1 = square(node)
    pairs2 = square(lambda k: ("other", node(k)))
    for network1, network2 in [(pairs1, pairs2), (nx.Graph(pairs1), nx.Graph(pairs2))]:
        result = orlan.align(network1, network2, **QUICK)
        assert sorted(map(repr, result.mapping)) == sorted(repr(node(k)) for k in range(5))
        assert sorted(map(repr, result.mapping.values())) == sorted(
            repr(("other", node(k))) for k in range(5))
        assert all(type(key) is type(node(0)) for key in result.mapping)


def test_a_mapping_of_objects_scores_as_the_run_did():
    network1 = square(lambda k: k)
    network2 = square(lambda k: ("b", k))
    similarity = {(k, ("b", k)): 1.0 for k in range(5)}
    result = orlan.align(network1, network2, similarity=similarity, alpha=0.5, **QUICK)
    assert set(result.mapping.values()) == {("b", k) for k in range(5)}
    assert orlan.evaluate(network1, network2, result.mapping, similarity=similarity,
                          alpha=0.5).stats == result.stats
    identity = {k: ("b", k) for k in range(5)}
    evaluated = orlan.evaluate(network1, network2, identity, similarity=similarity)
    assert evaluated.mapping == identity and evaluated.stats["node_score"] == 1


def test_a_tuples_name_for_the_core_holds_no_white_space():
    with pytest.raises(ValueError) as caught:
        orlan.align([(("a", 1), ("a", 2)), ("x", ("a", 1))], [(1, 2)])
    assert str(caught.value) == ("The number of nodes in Network 1 need to be less or equal to "
                                 "to the nodes in Network 2")
    with pytest.raises(ValueError) as caught:
        orlan.evaluate([(("a", 1), 2)], [(1, 2)], {2: 1})
    assert str(caught.value) == ("1 of 2 Network 1 nodes are not aligned (the first is "
                                 "('a'%2C%201)) in alignment file: (mapping)")


def test_a_file_gives_its_names():
    result = orlan.align(NET1, NET2, **QUICK)
    names1, _ = orlan.read_network(NET1)
    assert list(result.mapping) == names1
    assert all(type(v) is str for v in result.mapping.values())


def test_a_dict_of_adjacency_is_a_graph_of_its_own_objects():
    nx = pytest.importorskip("networkx")
    graph = nx.Graph({1: [2, 3], 2: [3], 3: [4]})
    result = orlan.align(graph, graph, **QUICK)
    assert set(result.mapping) == {1, 2, 3, 4} and set(result.mapping.values()) == {1, 2, 3, 4}


def test_two_objects_of_one_name_are_refused():
    with pytest.raises(ValueError) as caught:
        orlan.align([(1, "1"), ("1", 2)], square(lambda k: k), **QUICK)
    assert str(caught.value) == "Node 1 is listed twice in Network 1"


def test_a_result_pickles_and_compares_equal():
    result = orlan.align(square(lambda k: ("a", k)), square(lambda k: k), **QUICK)
    again = pickle.loads(pickle.dumps(result))
    assert again == result
    assert (again.mapping, again.stats, again.generations, again.stop_reason) == \
        (result.mapping, result.stats, result.generations, result.stop_reason)
    assert again != orlan.Result(result.mapping, result.stats, result.generations, "progress")
    assert result != "a string"


def quick_run():
    return orlan.align(square(lambda k: ("n", k)), square(lambda k: k), **QUICK)


def test_a_result_returns_from_another_process():
    import concurrent.futures
    with concurrent.futures.ProcessPoolExecutor(1) as pool:
        assert pool.submit(quick_run).result() == quick_run()


def test_a_result_can_be_made():
    made = orlan.Result({1: "a"}, {"score": 0.5})
    assert (made.mapping, made.stats, made.generations, made.stop_reason) == \
        ({1: "a"}, {"score": 0.5}, 0, "finished")
    assert repr(made) == "<orlan.Result score=0.5 generations=0 stop_reason='finished'>"
    assert made == orlan.Result(mapping={1: "a"}, stats={"score": 0.5}, generations=0,
                                stop_reason="finished")


def test_to_pandas_is_the_mapping_as_a_table():
    pd = pytest.importorskip("pandas")
    made = orlan.Result({1: ("b", 2), 3: ("b", 4)}, {})
    table = made.to_pandas()
    assert list(table.columns) == ["network1", "network2"]
    assert table.values.tolist() == [[1, ("b", 2)], [3, ("b", 4)]]
    assert isinstance(table, pd.DataFrame)


def test_to_pandas_without_pandas_says_what_it_needs(monkeypatch):
    monkeypatch.setitem(sys.modules, "pandas", None)
    with pytest.raises(ImportError) as caught:
        orlan.Result({}, {}).to_pandas()
    assert str(caught.value) == "Result.to_pandas() needs pandas (Debian: python3-pandas)"


READ_LINES = ["Graph Network 1 read. 5 vertices, 5 edges.",
              "Graph Network 2 read. 5 vertices, 5 edges."]
READ_NET1 = ["Graph %s read. 500 vertices, 1558 edges." % NET1]
JOBS = [
    ("align", lambda **k: orlan.align(square(str), square(str), **QUICK, **k), READ_LINES),
    ("evaluate", lambda **k: orlan.evaluate(square(str), square(str),
                                            {str(n): str(n) for n in range(5)}, **k),
     READ_LINES + ["Alignment (mapping) read."]),
    ("read_network", lambda **k: orlan.read_network(NET1, **k),
     READ_NET1),
]


@pytest.mark.parametrize("name,job,lines", JOBS, ids=[j[0] for j in JOBS])
def test_a_job_is_quiet_and_logs_its_lines(name, job, lines, capfd, caplog):
    with caplog.at_level(logging.INFO, logger="orlan"):
        job()
    assert capfd.readouterr() == ("", "")
    assert [(r.name, r.levelname, r.getMessage()) for r in caplog.records] == \
        [("orlan", "INFO", line) for line in lines]


@pytest.mark.parametrize("name,job,lines", JOBS, ids=[j[0] for j in JOBS])
def test_verbose_prints_the_log_on_pythons_standard_output(name, job, lines, capfd):
    shown = io.StringIO()
    with contextlib.redirect_stdout(shown):
        job(verbose=True)
    assert shown.getvalue() == "".join(line + "\n" for line in lines)
    assert capfd.readouterr() == ("", "")


def test_a_logging_handler_that_raises_stops_the_job_with_its_error(refusing_logger):
    with pytest.raises(RuntimeError) as caught:
        orlan.read_network(NET1)
    assert str(caught.value) == "handler refused " + READ_NET1[0]


def test_progress_true_shows_tqdms_bar(capfd):
    pytest.importorskip("tqdm")
    orlan.align(square(str), square(str), population_size=10, generations=3, seed=1,
                progress=True)
    out, err = capfd.readouterr()
    assert out == ""
    assert err.startswith("\rorlan:   0%|")
    assert re.search(r"\rorlan: 100%\|█+\| 3/3 \[[^]]*generation/s, best score [01]\.\d{4}\]\n$",
                     err), err


def test_progress_true_without_tqdm_rewrites_one_line(monkeypatch, capfd):
    monkeypatch.setitem(sys.modules, "tqdm", None)
    orlan.align(square(str), square(str), population_size=10, generations=2, progress=True)
    out, err = capfd.readouterr()
    assert out == ""
    assert re.fullmatch(r"\rorlan: generation 0 of 2, best score [01]\.\d{4}"
                        r"\rorlan: generation 1 of 2, best score [01]\.\d{4}"
                        r"\rorlan: generation 2 of 2, best score [01]\.\d{4}\n", err), err


# The recommended run: the search's bar counts its share of the time limit (its generations
# would not reach their end), then the refinement's bar counts the share of its budget spent.
TIME_LIMITED = dict(population_size=10, generations=10 ** 6, time_limit=0.5, threads=1,
                    progress=True)


def test_progress_true_with_a_time_limit_shows_the_search_then_the_refinement(capfd):
    pytest.importorskip("tqdm")
    orlan.align(square(str), square(str), **TIME_LIMITED)
    out, err = capfd.readouterr()
    assert out == ""
    assert re.search(r"\rorlan: 100%\|█+\| 0\.05/0\.05 s \[[^]]*, generation \d+, best score "
                     r"[01]\.\d{4}\]\n\rorlan refine:   0%\|", err), err
    assert re.search(r"\rorlan refine: 100%\|█+\| \[[^]]*, best score [01]\.\d{4}\]\n$", err), err


def test_progress_true_with_a_time_limit_without_tqdm(monkeypatch, capfd):
    monkeypatch.setitem(sys.modules, "tqdm", None)
    orlan.align(square(str), square(str), **TIME_LIMITED)
    out, err = capfd.readouterr()
    assert out == ""
    assert re.fullmatch(r"(\rorlan: generation \d+, 0\.0\d of 0\.05 s, best score [01]\.\d{4})+\n"
                        r"(\rorlan: refining, \d+% done, best score [01]\.\d{4})*"
                        r"\rorlan: refining, 100% done, best score [01]\.\d{4}\n", err), err[-400:]


def test_a_directed_graph_is_taken_with_a_warning():
    nx = pytest.importorskip("networkx")
    directed = nx.DiGraph()
    directed.add_edges_from(square(str))
    with pytest.warns(UserWarning) as caught:
        result = orlan.align(directed, square(str), **QUICK)
    assert [str(w.message) for w in caught] == ["Network 1: directed edges taken as undirected."]
    assert len(result.mapping) == 5


LATIN1 = b"caf\xe9 b\nb c\nc d\n"


def test_names_that_are_not_utf8_come_back_as_fsdecode_gives_them(tmp_path):
    path = tmp_path / "latin1.txt"
    path.write_bytes(LATIN1)
    names, edges = orlan.read_network(path)
    assert names == [os.fsdecode(b"caf\xe9"), "b", "c", "d"]
    result = orlan.align(str(path), str(path), **QUICK)
    assert os.fsdecode(b"caf\xe9") in result.mapping
    assert orlan.evaluate(path, path, result.mapping).stats["score"] == result.stats["score"]
    pickle.loads(pickle.dumps(result))


def test_a_path_that_is_not_utf8_is_named_in_the_message(tmp_path):
    missing = os.fsencode(str(tmp_path)) + b"/caf\xe9.gw"
    with pytest.raises(FileNotFoundError) as caught:
        orlan.align(missing, NET2)
    assert str(caught.value) == 'network1. No such file: %s/caf\\xe9.gw' % tmp_path
    present = tmp_path / os.fsdecode(b"r\xe9seau.txt")
    present.write_bytes(LATIN1)
    assert orlan.read_network(os.fsencode(str(present)))[0][1:] == ["b", "c", "d"]


def test_measure_is_taken_in_any_case():
    runs = [orlan.align(square(str), square(str), measure=m, **QUICK) for m in ("ics", "IcS")]
    assert runs[0] == runs[1] == orlan.align(square(str), square(str), measure="ICS", **QUICK)


def test_refine_takes_seconds_or_a_share_of_the_time_limit():
    for refine in (0.05, "0.05", "10%"):
        result = orlan.align(square(str), square(str), population_size=10, generations=10 ** 6,
                             time_limit=0.3, refine=refine, threads=1)
        assert result.stop_reason == "time limit"


def test_similarity_raw_keeps_values_above_one():
    similarity = {("0", "0"): 4.0, ("1", "1"): 2.0}
    mapping = {str(k): str(k) for k in range(5)}
    with pytest.warns(UserWarning):
        scaled = orlan.evaluate(square(str), square(str), mapping, similarity=similarity)
    raw = orlan.evaluate(square(str), square(str), mapping, similarity=similarity,
                         similarity_raw=True)
    assert scaled.stats["node_score"] == (1.0 + 0.5) / 5
    assert raw.stats["node_score"] == (4.0 + 2.0) / 5


STATS_CASES = [
    # 4 of 5 edges conserved. EC is 4/5 in double precision (0.8, not single precision's
    # 0.800000011920929); without a similarity the score is S3 and node_score 0.
    ({}, {"score": 4 / 6, "node_score": 0.0}),
    # node_score is the mean of the pairs' values as given, in Network 1's node order, and the
    # score mixes the two with alpha as given, all in double precision.
    ({"similarity": {("0", "0"): 0.3, ("1", "3"): 0.1, ("2", "2"): 0.7}, "alpha": 0.45},
     {"score": 4 / 6 * 0.45 + (1 - 0.45) * ((0.3 + 0.1 + 0.7) / 5),
      "node_score": (0.3 + 0.1 + 0.7) / 5}),
    ({"similarity": {("0", "0"): 0.3, ("1", "3"): 0.1, ("2", "2"): 0.7}, "alpha": 0.0},
     {"score": (0.3 + 0.1 + 0.7) / 5, "node_score": (0.3 + 0.1 + 0.7) / 5}),
]


@pytest.mark.parametrize("keywords,scores", STATS_CASES)
def test_statistics_are_doubles_of_the_counts_and_the_values_given(keywords, scores):
    mapping = {"0": "0", "1": "3", "2": "2", "3": "1", "4": "4"}
    stats = orlan.evaluate(square(str), square(str), mapping, **keywords).stats
    assert (stats["conserved_edges"], stats["induced_edges"], stats["union_edges"]) == (4, 5, 6)
    assert (stats["EC_score"], stats["ICS_score"], stats["S3_score"]) == (0.8, 0.8, 4 / 6)
    assert stats["node_correctness"] == 0.6
    assert (stats["score"], stats["node_score"]) == (scores["score"], scores["node_score"])
    assert all(type(value) is float for key, value in stats.items() if "edges" not in key)


def test_evaluate_returns_a_result_that_still_reads_as_the_old_dict():
    nx = pytest.importorskip("networkx")
    network1 = nx.Graph(square(lambda k: k))
    network2 = nx.Graph(square(lambda k: ("b", k)))
    given = {k: ("b", k) for k in range(5)}
    result = orlan.evaluate(network1, network2, given)
    assert isinstance(result, orlan.Result)
    assert result.mapping == given and list(result.mapping) == list(range(5))
    assert (result.generations, result.stop_reason) == (0, "evaluated")
    assert result.stats["S3_score"] == 1.0 and result.stats["node_correctness"] == 0.0
    assert pickle.loads(pickle.dumps(result)) == result
    message = ("evaluate() returns a Result: read its statistics as result.stats[...], not "
               "from the Result itself")
    readings = [
        lambda r: r["S3_score"], lambda r: r.get("S3_score"), lambda r: r.get("x", 7),
        lambda r: list(r.keys()), lambda r: list(r.values()), lambda r: dict(r.items()),
        lambda r: list(iter(r)), len, lambda r: "score" in r,
    ]
    stats = result.stats
    expected = [stats["S3_score"], stats["S3_score"], 7, list(stats), list(stats.values()),
                stats, list(stats), len(stats), True]
    for read, value in zip(readings, expected):
        with pytest.warns(DeprecationWarning) as caught:
            assert read(result) == value
        assert [str(w.message) for w in caught] == [message]
        assert caught[0].filename == __file__
    with pytest.raises(KeyError):
        with pytest.warns(DeprecationWarning):
            result["no such statistic"]
