#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The examples test itself: small documents of its own, right and wrong, and a copy of the
manual with one wrong output planted in it.

usage: doc_examples_test.py --build DIR --source DIR
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = SOURCE = None


def run_examples(*documents):
    done = subprocess.run([sys.executable, os.path.join(HERE, "doc_examples.py"), "--build", BUILD,
                           "--source", SOURCE] + list(documents), capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


class Documents(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.addCleanup(self.folder.cleanup)

    def check(self, name, text):
        path = os.path.join(self.folder.name, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return run_examples(path) + (path,)

    def test_matching_outputs_pass(self):
        status, out, err, path = self.check("good.md", """A run and what it shows:

<!-- example: run id=hello -->

    mkdir -p out && echo hello > out/a.txt
    echo hello; echo world

<!-- example: stdout -->

    hello
    world

<!-- example: stdout-end -->

    world

<!-- example: file out/a.txt -->

    hello

<!-- example: files out/a.txt -->
<!-- example: check test -s out/a.txt -->

- in a list:

  <!-- example: text -->

      not a command

<!-- example: skip a placeholder -->

    mpirun --hostfile hosts
""")
        self.assertEqual(err, "")
        self.assertEqual(status, 0)
        self.assertIn("  skipped %s:32: a placeholder\n" % path, out)
        self.assertIn("%s: 1 run, 5 outputs compared, 1 skipped\n" % path, out)

    def test_faults_name_the_document_and_the_block(self):
        cases = [
            ("wrong output", "<!-- example: run -->\n\n    echo hello\n\n"
             "<!-- example: stdout -->\n\n    hullo\n",
             ":7: standard output of the run at %s:3 differs from the document's:\n"
             "--- document\n+++ program\n@@ -1 +1 @@\n-hullo\n+hello\n"),
            ("unmarked block", "Text.\n\n    orlan-batch --help\n",
             ":3: code block without an example marker (orlan-batch --help): mark it run, "
             "skip REASON, text or an output check\n"),
            ("marker without block", "<!-- example: text -->\n\nText.\n",
             ":1: marker \"text\" without a block after it\n"),
            ("unknown marker", "<!-- example: runn -->\n\n    true\n",
             ":1: unknown example marker \"runn\"\n"),
            ("failing run", "<!-- example: run -->\n\n    false\n\n<!-- example: run -->\n\n"
             "    touch later\n\n<!-- example: check test -e later -->\n",
             ":3: the document's later blocks were not run\n"),
            ("file differs", "<!-- example: run -->\n\n    echo b > f.txt\n\n"
             "<!-- example: file f.txt -->\n\n    a\n",
             ":7: f.txt differs from the document's:\n"),
            ("files differ", "<!-- example: run -->\n\n    touch a b\n\n"
             "<!-- example: files a c -->\n",
             ":5: the run at %s:3 wrote a b, the document says a c\n"),
            ("no such run", "<!-- example: stdout of=nowhere -->\n\n    x\n",
             ":3: no run with id=nowhere\n"),
            ("skip without reason", "<!-- example: skip -->\n\n    true\n",
             ":3: skip without a reason\n"),
        ]
        for name, text, message in cases:
            with self.subTest(name):
                status, out, err, path = self.check("doc.md", text)
                self.assertEqual(status, 1)
                expected = "FAILED " + path + (message % path if "%s" in message else message)
                self.assertIn(expected, err)

    def test_man_page_blocks_and_escapes(self):
        page = (".TH T 1\n.SH EXAMPLES\n.\\\" example: run\n.RS 4\n.EX\n"
                "printf '%s\\en' \\-\\-seed '\\(dqa\\(dq'\n.EE\n.RE\n"
                ".\\\" example: stdout\n.EX\n\\-\\-seed\n\"a\"\n.EE\n")
        status, out, err, path = self.check("t.1", page)
        self.assertEqual(err, "")
        self.assertEqual(status, 0)
        status, out, err, path = self.check("t.1", page.replace("'\\(dqa\\(dq'", "b"))
        self.assertEqual(status, 1)
        self.assertIn("-\"a\"\n+b\n", err)

    def test_a_wrong_output_planted_in_the_manual_fails(self):
        with open(os.path.join(SOURCE, "docs", "manual.md"), encoding="utf-8") as f:
            lines = f.read().split("\n")
        # The last line of the first block of standard output, changed.
        at = next(i for i, l in enumerate(lines) if re.match(r"<!-- example: stdout(\s|-->)", l))
        end = next(i for i in range(at + 2, len(lines)) if lines[i].strip() == ""
                   and not lines[i + 1].startswith("    "))
        lines[end - 1] += " (planted)"
        status, out, err, path = self.check("manual.md", "\n".join(lines))
        self.assertEqual(status, 1)
        self.assertIn("FAILED %s:%d: standard output of the run at" % (path, at + 3), err)
        self.assertIn("\n-" + lines[end - 1].strip() + "\n", err)
        self.assertEqual(err.count("FAILED "), 1, err)


if __name__ == "__main__":
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    args, rest = parser.parse_known_args()
    BUILD, SOURCE = os.path.abspath(args.build), os.path.abspath(args.source)
    unittest.main(argv=[sys.argv[0]] + rest)
