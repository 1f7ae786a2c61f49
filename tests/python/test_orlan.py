# SPDX-License-Identifier: MIT
"""The Python module against the batch tool: the same runs, the same scores, the same
messages; and what a Python caller expects of a long call (progress, Ctrl-C, the GIL)."""
import os
import re
import signal
import subprocess
import sys
import threading
import _thread

import pytest

import orlan

SOURCE = os.environ.get("ORLAN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
BATCH = os.environ.get("ORLAN_BATCH", "orlan-batch")
EX = os.path.join(SOURCE, "examples")
NET1 = os.path.join(EX, "network1.gw")
NET2 = os.path.join(EX, "network2.sif")
MATRIX = os.path.join(EX, "similarity.txt")
PAIRS = os.path.join(EX, "similarity_pairs.tsv")
OTHER_RUN = os.path.join(SOURCE, "tests", "fixtures", "seeded_runs", "ec_plain",
                         "run_final_alignment.txt")

STAT_KEYS = ["score", "node_score", "EC_score", "ICS_score", "S3_score", "node_correctness"]


def stats_text(stats):
    """The statistics record as the tools write it ("%f" of each single-precision value)."""
    lines = ["generation final"] + ["%s %f" % (k, stats[k]) for k in STAT_KEYS]
    return "\n".join(lines) + "\n\n"


def batch(*args):
    return subprocess.run([BATCH, "--quiet", *args], capture_output=True, text=True)


def mapping_text(mapping):
    return "".join("%s %s\n" % pair for pair in mapping.items())


def sif_pairs(path):
    """The pairs of a SIF file in its own order, as a user would list them."""
    pairs = []
    with open(path) as f:
        for line in f:
            words = line.split()
            pairs += [(words[0], target) for target in words[2:]]
    return pairs


def read_pairs_table(path):
    rows = []
    with open(path) as f:
        for line in f:
            if line.startswith("#"):
                continue
            a, b, v = line.split()
            rows.append((a, b, float(v)))
    return rows


# Seeded runs: (options of orlan-batch, keywords of align).
SEEDED = [
    (["--measure", "S3", "--node-similarity", MATRIX, "--population-size", "200",
      "--generations", "40", "--seed", "7"],
     dict(measure="S3", similarity=MATRIX, population_size=200, generations=40, seed=7)),
    (["--measure", "EC", "--population-size", "150", "--generations", "30",
      "--elite-fraction", "0.3", "--seed", "0", "--threads", "2"],
     dict(measure="EC", population_size=150, generations=30, elite_fraction=0.3, seed=0,
          threads=2)),
    (["--measure", "ICS", "--similarity-pairs", PAIRS, "--alpha", "0.25",
      "--population-size", "100", "--generations", "25", "--seed", "4294967295"],
     dict(measure="ICS", similarity={(a, b): v for a, b, v in read_pairs_table(PAIRS)},
          alpha=0.25, population_size=100, generations=25, seed=4294967295)),
]


@pytest.mark.parametrize("options,keywords", SEEDED)
def test_seeded_align_equals_the_batch_run(tmp_path, options, keywords):
    keywords.setdefault("threads", 1)
    if "--threads" not in options:
        options = options + ["--threads", "1"]
    done = batch("--network1", NET1, "--network2", NET2, "--output-dir", str(tmp_path),
                 "--output-name", "run", *options)
    assert done.returncode == 0, done.stderr
    result = orlan.align(NET1, NET2, **keywords)
    assert mapping_text(result.mapping) == (tmp_path / "run_final_alignment.txt").read_text()
    assert stats_text(result.stats) == (tmp_path / "run_final_stats.txt").read_text()
    assert result.generations == keywords["generations"]
    assert result.stop_reason == "finished"


def test_networkx_pairs_and_paths_give_the_same_result():
    nx = pytest.importorskip("networkx")
    names, edges = orlan.read_network(NET1)
    graph1 = nx.Graph()
    graph1.add_nodes_from(names)
    graph1.add_edges_from(edges)
    keywords = dict(population_size=60, generations=10, seed=11, threads=1)
    by_path = orlan.align(NET1, NET2, **keywords)
    in_memory = orlan.align(graph1, sif_pairs(NET2), **keywords)
    assert in_memory.mapping == by_path.mapping
    assert in_memory.stats == by_path.stats


def test_read_network_gives_what_was_read():
    names, edges = orlan.read_network(NET2)
    assert (len(names), len(edges)) == (520, 1600)
    assert names[:2] == ["P0001", "P0140"]
    assert all(a in names and b in names for a, b in edges)


MIN_WEIGHT_CASES = [
    (["--min-weight", "700"], {"min_weight": 700}),
    (["--min-weight1", "800"], {"min_weight1": 800}),
    (["--min-weight", "700", "--min-weight2", "720"], {"min_weight": 700, "min_weight2": 720}),
]


@pytest.mark.parametrize("options,keywords", MIN_WEIGHT_CASES)
def test_min_weight_reads_the_networks_as_the_batch_tool_does(tmp_path, options, keywords):
    header = "protein1 protein2 combined_score\n"
    net1 = write(tmp_path, "s1.txt", header + "a b 900\nb c 800\nc d 100\nd a 750\n")
    net2 = write(tmp_path, "s2.txt", header + "w x 990\nx y 700\ny z 720\nz w 699\nw y 850\n")
    done = batch("--network1", net1, "--network2", net2, *options, "--seed", "3",
                 "--population-size", "20", "--generations", "5", "--threads", "1",
                 "--output-dir", str(tmp_path), "--output-name", "run")
    assert done.returncode == 0, done.stderr
    result = orlan.align(net1, net2, seed=3, population_size=20, generations=5, threads=1,
                         **keywords)
    assert mapping_text(result.mapping) == (tmp_path / "run_final_alignment.txt").read_text()
    assert stats_text(result.stats) == (tmp_path / "run_final_stats.txt").read_text()
    assert orlan.evaluate(net1, net2, result.mapping, **keywords).stats == result.stats


def test_min_weight_refusals(tmp_path):
    net = write(tmp_path, "s.txt", "a b 900\nb c 800\n")
    cases = [
        ({"min_weight": -1}, "min_weight must be a number of at least 0 or None, not -1"),
        ({"min_weight": float("nan")},
         "min_weight must be a number of at least 0 or None, not nan"),
        ({"min_weight2": "700"}, "min_weight2 must be a number of at least 0 or None, not '700'"),
        ({"min_weight": 700, "network1": SMALL},
         "min_weight needs both networks as edge-list files"),
        ({"min_weight1": 700, "network1": SMALL},
         "min_weight1 needs Network 1 as an edge-list file"),
        ({"min_weight2": 700, "network2": SMALL},
         "min_weight2 needs Network 2 as an edge-list file"),
    ]
    for keywords, message in cases:
        networks = {"network1": net, "network2": net}
        networks.update((k, keywords.pop(k)) for k in list(keywords) if k.startswith("network"))
        for job in (lambda: orlan.align(**networks, **keywords),
                    lambda: orlan.evaluate(**networks, mapping={}, **keywords)):
            with pytest.raises(ValueError) as caught:
                job()
            assert str(caught.value) == message


def batch_evaluate(*options):
    done = batch("--network1", NET1, "--network2", NET2, "--evaluate", OTHER_RUN, *options)
    assert done.returncode == 0, done.stderr
    record = done.stdout[done.stdout.index("generation final"):]
    values = dict(line.split() for line in record.splitlines() if line)
    return record, values


@pytest.mark.parametrize("options,keywords", [
    (["--measure", "S3", "--node-similarity", MATRIX], dict(measure="S3", similarity=MATRIX)),
    (["--measure", "ICS", "--similarity-pairs", PAIRS, "--alpha", "0.75"],
     dict(measure="ICS", similarity=read_pairs_table(PAIRS), alpha=0.75)),
])
def test_evaluate_equals_the_batch_evaluation(options, keywords):
    record, values = batch_evaluate(*options)
    with open(OTHER_RUN) as f:
        mapping = dict(line.split() for line in f)
    for given in (OTHER_RUN, mapping):
        stats = orlan.evaluate(NET1, NET2, given, **keywords).stats
        counts = "".join("%s %d\n" % (k, stats[k])
                         for k in ("conserved_edges", "induced_edges", "union_edges"))
        assert stats_text(stats) + counts == record


def test_evaluate_takes_a_pandas_table():
    pd = pytest.importorskip("pandas")
    table = pd.DataFrame(read_pairs_table(PAIRS), columns=["protein1", "protein2", "bitscore"])
    _, values = batch_evaluate("--similarity-pairs", PAIRS)
    with open(OTHER_RUN) as f:
        mapping = dict(line.split() for line in f)
    stats = orlan.evaluate(NET1, NET2, mapping, similarity=table).stats
    assert "%f" % stats["score"] == values["score"]


def write(tmp_path, name, text):
    path = tmp_path / name
    path.write_text(text)
    return str(path)


SMALL = [("a", "b"), ("b", "c"), ("c", "a"), ("c", "d")]


def refusals(tmp_path):
    one_word = write(tmp_path, "one_word.txt", "a b\nc\n")
    # The exception's type is the failure's kind, whatever words the message holds.
    wordy = tmp_path / "Not enough memory? No such file"
    wordy.mkdir()
    wordy_file = write(wordy, "one_word.txt", "a b\nc\n")
    return [
        (lambda: orlan.align(wordy_file, NET2), ValueError,
         "Error reading network file: " + wordy_file
         + "\nEdge line with one name in network file (line = 2): " + wordy_file),
        (lambda: orlan.align(str(wordy / "Couldn't open"), NET2), FileNotFoundError,
         'network1. No such file: ' + str(wordy / "Couldn't open")),
        (lambda: orlan.align("/no/such.gw", NET2), FileNotFoundError,
         'network1. No such file: /no/such.gw'),
        (lambda: orlan.align(SMALL, ""), FileNotFoundError, 'network2. No such file: '),
        (lambda: orlan.evaluate("/no/such.gw", SMALL, {}), FileNotFoundError,
         'network1. No such file: /no/such.gw'),
        # Every keyword's bad value, named by the keyword, with what it takes and what it got.
        (lambda: orlan.align(NET1, NET2, population_size=0), ValueError,
         "population_size must be an integer of at least 2, not 0"),
        (lambda: orlan.align(NET1, NET2, population_size=1), ValueError,
         "population_size must be an integer of at least 2, not 1"),
        (lambda: orlan.align(NET1, NET2, population_size=True), ValueError,
         "population_size must be an integer of at least 2, not True"),
        (lambda: orlan.align(NET1, NET2, population_size=2 ** 31), ValueError,
         "population_size must be an integer of at least 2, not 2147483648"),
        (lambda: orlan.align(NET1, NET2, generations=2.5), ValueError,
         "generations must be a positive integer, not 2.5"),
        (lambda: orlan.align(NET1, NET2, generations="10"), ValueError,
         "generations must be a positive integer, not '10'"),
        (lambda: orlan.align(NET1, NET2, alpha=1.5), ValueError,
         "alpha must be a number between 0 and 1 inclusive, not 1.5"),
        (lambda: orlan.evaluate(NET1, NET2, {}, alpha=float("nan")), ValueError,
         "alpha must be a number between 0 and 1 inclusive, not nan"),
        (lambda: orlan.align(NET1, NET2, alpha="0.5"), ValueError,
         "alpha must be a number between 0 and 1 inclusive, not '0.5'"),
        (lambda: orlan.align(NET1, NET2, elite_fraction=1.0), ValueError,
         "elite_fraction must be a number between 0 and 1 exclusive, not 1.0"),
        (lambda: orlan.align(NET1, NET2, threads=0), ValueError,
         "threads must be a positive integer or None, not 0"),
        (lambda: orlan.align(NET1, NET2, measure="XX"), ValueError,
         "measure must be 'S3', 'EC' or 'ICS', not 'XX'"),
        (lambda: orlan.evaluate(NET1, NET2, {}, measure=3), ValueError,
         "measure must be 'S3', 'EC' or 'ICS', not 3"),
        (lambda: orlan.align(NET1, NET2, seed=-1), ValueError,
         "seed must be an integer from 0 to 4294967295 or None, not -1"),
        (lambda: orlan.align(NET1, NET2, seed=2 ** 32), ValueError,
         "seed must be an integer from 0 to 4294967295 or None, not 4294967296"),
        (lambda: orlan.align(NET1, NET2, time_limit=-1), ValueError,
         "time_limit must be a positive number of seconds or None, not -1"),
        (lambda: orlan.align(NET1, NET2, time_limit=float("inf")), ValueError,
         "time_limit must be a positive number of seconds or None, not inf"),
        (lambda: orlan.align(NET1, NET2, refine="ninety"), ValueError,
         "refine must be a number of seconds (0: none), a share of time_limit such as '90%', "
         "or None, not 'ninety'"),
        (lambda: orlan.align(NET1, NET2, refine="101%", time_limit=5), ValueError,
         "refine must be a number of seconds (0: none), a share of time_limit such as '90%', "
         "or None, not '101%'"),
        (lambda: orlan.align(NET1, NET2, refine=-1), ValueError,
         "refine must be a number of seconds (0: none), a share of time_limit such as '90%', "
         "or None, not -1"),
        (lambda: orlan.align(NET1, NET2, refine="90%"), ValueError,
         "refine as a share (90%) needs time_limit"),
        (lambda: orlan.align(NET1, NET2, progress=3), TypeError,
         "progress must be None, True, False or a callable, not int"),
        (lambda: orlan.align(NET1, NET2, similarity="/no/such.txt"), FileNotFoundError,
         'similarity. No such file: /no/such.txt'),
        (lambda: orlan.align(NET2, SMALL, generations=1), ValueError,
         "The number of nodes in Network 1 need to be less or equal to to the nodes in "
         "Network 2"),
        (lambda: orlan.align(one_word, NET2), ValueError,
         "Error reading network file: " + one_word
         + "\nEdge line with one name in network file (line = 2): " + one_word),
        (lambda: orlan.align([("", "a")], SMALL), ValueError, "Empty node name in Network 1"),
        (lambda: orlan.align([], SMALL), ValueError, "Network 1 has no nodes."),
        (lambda: orlan.evaluate({}, SMALL, {}), ValueError, "Network 1 has no nodes."),
        # One rule for names, as the files keep it: the alignment files carry them back.
        (lambda: orlan.align([("a b", "c")], SMALL), ValueError,
         'Node name with white space in Network 1: "a b"'),
        (lambda: orlan.align(SMALL, [("a", "b\tc")]), ValueError,
         'Node name with white space in Network 2: "b\tc"'),
        (lambda: orlan.align([("#n1", "a")], SMALL), ValueError,
         "Node name beginning with # in Network 1: #n1"),
        (lambda: orlan.align([("a\0b", "a\0d")], SMALL), ValueError,
         "Node name with a NUL byte in Network 1: 'a\\x00b'"),
        (lambda: orlan.align(SMALL, SMALL, similarity={("#a", "a"): 1.0}), ValueError,
         "Bad node name in the similarity table: #a"),
        (lambda: orlan.evaluate(SMALL, SMALL, {"a": "a"}), ValueError,
         "3 of 4 Network 1 nodes are not aligned (the first is b) in alignment file: "
         "(mapping)"),
        (lambda: orlan.evaluate(SMALL, SMALL, {"a": "b", "b": "b", "c": "c", "d": "d"}),
         ValueError, "Network 2 node b is aligned twice in alignment file (line = 2): (mapping)"),
        (lambda: orlan.evaluate(SMALL, SMALL, "/no/such.txt"), OSError,
         "Couldn't open alignment file: /no/such.txt"),
        (lambda: orlan.align(SMALL, SMALL, generations=1, similarity={("a", "b"): -1.0}),
         ValueError,
         "Disallowed negative number in similarity file (line = 1): (similarity table)"),
        (lambda: orlan.read_network("/no/such.sif"), OSError,
         "Couldn't open network file: /no/such.sif"),
        (lambda: orlan.align(SMALL, SMALL, verbose="yes"), ValueError,
         "verbose must be True or False, not 'yes'"),
        (lambda: orlan.evaluate(SMALL, SMALL, {}, similarity_raw=2), ValueError,
         "similarity_raw must be True or False, not 2"),
        (lambda: orlan.read_network(NET1, verbose=None), ValueError,
         "verbose must be True or False, not None"),
        # A call that Python would refuse, refused with Python's own words.
        (lambda: orlan.align(SMALL, SMALL, generation=3), TypeError,
         "align() got an unexpected keyword argument 'generation'"),
        (lambda: orlan.align(SMALL), TypeError,
         "align() missing 1 required positional argument: 'network2'"),
        (lambda: orlan.evaluate(), TypeError,
         "evaluate() missing 3 required positional arguments: 'network1', 'network2', and "
         "'mapping'"),
        (lambda: orlan.align(SMALL, SMALL, "S3", 100), TypeError,
         "align() takes from 2 to 3 positional arguments but 4 were given"),
        (lambda: orlan.align(SMALL, SMALL, "S3", 100, seed=1, threads=1), TypeError,
         "align() takes from 2 to 3 positional arguments but 4 positional arguments (and 2 "
         "keyword-only arguments) were given"),
        (lambda: orlan.align(SMALL, SMALL, network1=SMALL), TypeError,
         "align() got multiple values for argument 'network1'"),
        (lambda: orlan.read_network(NET1, True), TypeError,
         "read_network() takes 1 positional argument but 2 were given"),
    ]


def test_bad_inputs_raise_the_tools_messages(tmp_path):
    for call, kind, message in refusals(tmp_path):
        with pytest.raises(kind) as caught:
            call()
        assert (type(caught.value), str(caught.value)) == (kind, message)


def test_a_matrix_beyond_the_cell_limit_is_a_memory_error():
    # 46342 x 46342 cells exceed the matrix's INT_MAX cells: refused before any allocation.
    wide = [("a%d" % k, "b%d" % k) for k in range(23171)]
    with pytest.raises(MemoryError, match="^Error allocating matrix. Not enough memory\\?$"):
        orlan.evaluate(wide, wide, {}, similarity={("a0", "a0"): 1.0})


def test_a_node_named_twice_by_str_is_refused():
    nx = pytest.importorskip("networkx")
    graph = nx.Graph([(1, "1")])
    with pytest.raises(ValueError, match="^Node 1 is listed twice in Network 1$"):
        orlan.align(graph, SMALL)


def ring(n, prefix="v"):
    return [("%s%d" % (prefix, k), "%s%d" % (prefix, (k + 1) % n)) for k in range(n)]


def test_progress_returning_false_stops_the_run():
    seen = []

    def progress(generation, best):
        seen.append(generation)
        return generation < 5

    result = orlan.align(ring(30), ring(35), population_size=40, generations=1000, seed=3,
                         threads=1, progress=progress)
    assert seen == [0, 1, 2, 3, 4, 5]
    assert (result.generations, result.stop_reason) == (5, "progress")
    assert len(result.mapping) == 30
    evaluated = orlan.evaluate(ring(30), ring(35), result.mapping)
    assert evaluated.stats["score"] == result.stats["score"]


def test_an_exception_of_progress_is_raised_after_the_run():
    def progress(generation, best):
        raise RuntimeError("from progress")

    with pytest.raises(RuntimeError, match="^from progress$"):
        orlan.align(ring(10), ring(10), population_size=10, generations=1000, progress=progress)


def test_a_progress_callback_cannot_start_another_job():
    def progress(generation, best):
        orlan.evaluate(SMALL, SMALL, {n: n for n in "abcd"})

    with pytest.raises(RuntimeError, match="^orlan is already running a job on this thread$"):
        orlan.align(ring(10), ring(10), population_size=10, generations=5, progress=progress)


def test_a_worker_thread_the_system_refuses_raises_runtime_error():
    # Address space for a few thread stacks only: the pool cannot start its 64 workers, and
    # the tools' message comes as a RuntimeError (a child, so that the limit ends with it).
    code = (
        "import re, resource, orlan\n"
        "size = int(re.search(r'VmSize:\\s+(\\d+)', open('/proc/self/status').read())[1])\n"
        "limit = size * 1024 + (48 << 20)\n"
        "resource.setrlimit(resource.RLIMIT_AS, (limit, limit))\n"
        "try:\n"
        "    orlan.align([('a', 'b')], [('a', 'b')], threads=64, population_size=100,\n"
        "                generations=1)\n"
        "except RuntimeError as e:\n"
        "    print(repr(e))\n")
    done = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                          timeout=60)
    assert re.fullmatch(r"RuntimeError\('Error creating thread [0-9]+\. Too many threads\?'\)\n",
                        done.stdout), (done.stdout, done.stderr)


def test_keyboard_interrupt_from_another_thread_stops_the_run_with_its_best():
    started = threading.Event()

    def interrupt():
        started.wait()
        _thread.interrupt_main()

    def progress(generation, best):
        if generation == 2:
            started.set()

    # Ctrl-C is Python's handler raising KeyboardInterrupt; a process started with SIGINT
    # ignored (a background job of a shell) has none, and interrupt_main would do nothing.
    previous = signal.signal(signal.SIGINT, signal.default_int_handler)
    helper = threading.Thread(target=interrupt)
    helper.start()
    try:
        with pytest.raises(KeyboardInterrupt) as caught:
            orlan.align(ring(30), ring(35), population_size=40, generations=10 ** 7, threads=1,
                        progress=progress)
    finally:
        signal.signal(signal.SIGINT, previous)
    helper.join()
    best = caught.value.result
    assert best.stop_reason == "interrupted"
    assert 2 <= best.generations < 10 ** 7
    assert orlan.evaluate(ring(30), ring(35), best.mapping).stats["score"] == best.stats["score"]
    # The next run starts afresh.
    again = orlan.align(ring(10), ring(10), population_size=10, generations=3)
    assert (again.generations, again.stop_reason) == (3, "finished")


def test_the_search_releases_the_gil():
    # With a long switch interval the other thread gets the GIL only when it is released: it
    # is woken once generation 0 is reported, and can run only while the search goes on (the
    # callbacks hold the GIL). The search goes on until it has run, however late the system
    # schedules it; the time limit only ends a search that never lets it run.
    order = []
    go = threading.Event()

    def other():
        go.wait()
        order.append("other thread")

    def progress(generation, best):
        if generation == 0:
            go.set()
        return not order

    interval = sys.getswitchinterval()
    sys.setswitchinterval(100.0)
    try:
        helper = threading.Thread(target=other)
        helper.start()
        result = orlan.align(NET1, NET2, population_size=200, generations=10 ** 6, threads=1,
                             time_limit=60, refine=0, progress=progress)
        order.append("align returned")
        helper.join()
    finally:
        sys.setswitchinterval(interval)
    assert (order, result.stop_reason) == (["other thread", "align returned"], "progress")


def test_an_initial_population_gives_the_batch_run(tmp_path):
    (tmp_path / "member.txt").write_text(open(OTHER_RUN).read())
    listing = write(tmp_path, "initial.txt", "member.txt\n")
    done = batch("--network1", NET1, "--network2", NET2, "--output-dir", str(tmp_path),
                 "--output-name", "run", "--initial-population", listing, "--population-size",
                 "50", "--generations", "5", "--seed", "9", "--threads", "1")
    assert done.returncode == 0, done.stderr
    result = orlan.align(NET1, NET2, initial=listing, population_size=50, generations=5, seed=9,
                         threads=1)
    assert mapping_text(result.mapping) == (tmp_path / "run_final_alignment.txt").read_text()


def test_the_readers_warnings_are_python_warnings():
    similarity = {("a", "a"): 4.0, ("b", "b"): 2.0}
    message = ("similarity values in (similarity table) go up to 4: all are divided by 4 to lie "
               "between 0 and 1 (similarity_raw=True keeps them as they are)")
    with pytest.warns(UserWarning) as caught:
        stats = orlan.evaluate(SMALL, SMALL, {n: n for n in "abcd"}, similarity=similarity).stats
    assert [str(w.message) for w in caught] == [message]
    assert stats["node_score"] == (1.0 + 0.5) / 4
    with pytest.warns(UserWarning) as caught:
        orlan.align(SMALL, SMALL, similarity=similarity, population_size=10, generations=1)
    assert [str(w.message) for w in caught] == [message]
    with pytest.warns(UserWarning, match="^alignment file \\(mapping\\) names Network 2's nodes "
                                         "first: its columns are read swapped$"):
        orlan.evaluate(SMALL, [("x", "y"), ("y", "z"), ("z", "x"), ("z", "w")],
                       {"x": "a", "y": "b", "z": "c", "w": "d"})


def test_a_warning_made_an_error_stops_the_run_and_is_raised():
    import warnings
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with pytest.raises(UserWarning, match="^similarity values in"):
            orlan.align(SMALL, SMALL, similarity={("a", "b"): 3.0}, population_size=10,
                        generations=10 ** 7)


def test_the_time_limit_ends_the_search():
    result = orlan.align(ring(30), ring(35), population_size=40, generations=10 ** 7,
                         time_limit=0.2, threads=1)
    assert result.stop_reason == "time limit"
    assert 0 < result.generations < 10 ** 7


def test_the_tests_run_against_the_installed_copy_when_one_is_named():
    installed = os.environ.get("ORLAN_INSTALLED_IN")
    if not installed:
        pytest.skip("the tests run against the build's module")
    assert os.path.realpath(orlan.__file__).startswith(os.path.realpath(installed) + os.sep)


def test_the_version_is_the_projects():
    import re
    with open(os.path.join(SOURCE, "CMakeLists.txt")) as f:
        version = re.search(r"project\(\S+ VERSION ([0-9.]+)", f.read()).group(1)
    assert orlan.__version__ == version
