#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the examples of the documents as a user would and compares every output they show.

usage: doc_examples.py --build DIR --source DIR [DOCUMENT]...

DOCUMENT: a Markdown file or a man page source (.1, .h2m); by default README.md,
docs/manual.md, examples/README.md and every page under man/. Each document runs in a scratch
folder of its own, in which examples/ is a copy of the source tree's, build/normal the build
folder, and the build folder is first on PATH (so "orlan-batch" and "build/normal/orlan-batch"
are both the program just built). ORLAN_SOURCE names the source tree.

Every code block of a document carries a marker just before it (Markdown: a line
"<!-- example: KIND ... -->", invisible when the page is shown; man pages: a comment line
'.\\" example: KIND ...' before .EX), so that a new block is either run or said to be skipped:

  run [id=NAME] [status=N]  run the block with bash (set -e) in the scratch folder; it must
                            exit with N (default 0)
  skip REASON               a command that is not run here (a placeholder, the window, root)
  text                      not a command: a file's contents, a formula, a message box
  stdout [of=NAME]          the block is the whole standard output of the run
  stdout-end [of=NAME]      ... its last lines
  stdout-has [of=NAME]      ... some whole lines of it
  file PATH [of=NAME]       the block is the whole contents of PATH after the run
  input PATH                the block is written to PATH (the document shows a file it uses)
  input-columns P1 P2       the block shows two files side by side: its columns go to P1, P2

and, standing alone (no block follows), after the run:

  files [of=NAME] NAME...   the files the run wrote (new or changed, in any folder) are these
  check [of=NAME] COMMAND   a shell command that must succeed, for what the text says
  setup COMMAND             a shell command run at this place (files a page names but does not
                            show, such as the manual's small networks on a man page)

A check belongs to the run of that id, or else to the last run before it. Texts are compared
exactly, but for blank lines at their ends. Any difference, any unmarked block and any marker
without its block fails the whole test, with the document, its line and what differs.
"""

import argparse
import difflib
import os
import re
import shutil
import subprocess
import sys
import tempfile

BLOCK_KINDS = {"run", "skip", "text", "stdout", "stdout-end", "stdout-has", "file", "input",
               "input-columns"}
ALONE_KINDS = {"files", "check", "setup"}
RUN_SECONDS = 300


class Item:
    """A marker and its block (None for the kinds that stand alone)."""

    def __init__(self, doc, line, kind, rest, block, block_line):
        self.doc, self.line, self.kind, self.block, self.block_line = doc, line, kind, block, block_line
        # The words id=, of= and status= are options (only leading ones before a command);
        # the rest is the marker's text.
        self.options = {}
        if kind in ("check", "setup"):
            while True:
                m = re.match(r"(id|of|status)=(\S+)\s*", rest)
                if not m:
                    break
                self.options[m.group(1)] = m.group(2)
                rest = rest[m.end():]
            self.text = rest
        else:
            words = []
            for w in rest.split():
                m = re.fullmatch(r"(id|of|status)=(\S+)", w)
                if m:
                    self.options[m.group(1)] = m.group(2)
                else:
                    words.append(w)
            self.text = " ".join(words)
        self.words = self.text.split()

    def where(self):
        return "%s:%d" % (self.doc, self.block_line or self.line)


class Problems:
    def __init__(self):
        self.list = []

    def add(self, where, text):
        self.list.append("%s: %s" % (where, text))


def marker_of(line, man):
    pattern = r'^\.\\"\s*example:\s*(.*?)\s*$' if man else r"^\s*<!--\s*example:\s*(.*?)\s*-->\s*$"
    m = re.match(pattern, line)
    if not m:
        return None
    kind, _, rest = m.group(1).partition(" ")
    return kind, rest.strip()


def roff_text(line):
    out = line.replace("\\(dq", '"').replace("\\(aq", "'").replace("\\&", "").replace("\\-", "-")
    return out.replace("\\e", "\\").replace("\\\\", "\\")


def markdown_blocks(lines):
    """(first line number, text) of every indented or fenced code block."""
    blocks = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.lstrip().startswith("```"):
            start = i
            i += 1
            body = []
            while i < len(lines) and not lines[i].lstrip().startswith("```"):
                body.append(lines[i])
                i += 1
            blocks.append((start + 1, "\n".join(body)))
            i += 1
            continue
        previous_blank = i == 0 or lines[i - 1].strip() == "" or marker_of(lines[i - 1], False)
        indent = len(line) - len(line.lstrip(" "))
        if line.strip() and indent >= 4 and previous_blank:
            start = i
            body = []
            while i < len(lines):
                if lines[i].strip() == "":
                    j = i
                    while j < len(lines) and lines[j].strip() == "":
                        j += 1
                    if j < len(lines) and len(lines[j]) - len(lines[j].lstrip(" ")) >= indent:
                        body.extend([""] * (j - i))
                        i = j
                        continue
                    break
                if len(lines[i]) - len(lines[i].lstrip(" ")) < indent:
                    break
                body.append(lines[i][indent:])
                i += 1
            blocks.append((start + 1, "\n".join(body)))
            continue
        i += 1
    return blocks


def man_blocks(lines):
    blocks = []
    i = 0
    while i < len(lines):
        if lines[i].strip() == ".EX":
            start = i
            body = []
            i += 1
            while i < len(lines) and lines[i].strip() != ".EE":
                body.append(roff_text(lines[i]))
                i += 1
            blocks.append((start + 1, "\n".join(body)))
        i += 1
    return blocks


def parse(doc, label, problems):
    """The document's items in order: markers with their blocks."""
    with open(doc, encoding="utf-8") as f:
        lines = f.read().split("\n")
    man = not doc.endswith(".md")
    blocks = man_blocks(lines) if man else markdown_blocks(lines)

    def unmarked(block):
        first = block[1].strip().split("\n")[0][:60]
        problems.add("%s:%d" % (label, block[0]),
                     "code block without an example marker (%s): mark it run, skip REASON, text "
                     "or an output check" % first)

    markers = []
    for number, line in enumerate(lines, 1):
        m = marker_of(line, man)
        if m:
            markers.append((number, m[0], m[1]))
    items = []
    b = 0
    for number, kind, rest in markers:
        # Blocks before this marker that no marker claimed.
        while b < len(blocks) and blocks[b][0] < number:
            unmarked(blocks[b])
            b += 1
        if kind in ALONE_KINDS:
            items.append(Item(label, number, kind, rest, None, None))
        elif kind in BLOCK_KINDS:
            if b >= len(blocks):
                problems.add("%s:%d" % (label, number), "marker \"%s\" without a block after it" % kind)
                continue
            items.append(Item(label, number, kind, rest, blocks[b][1], blocks[b][0]))
            b += 1
        else:
            problems.add("%s:%d" % (label, number), "unknown example marker \"%s\"" % kind)
    while b < len(blocks):
        unmarked(blocks[b])
        b += 1
    return items


def files_of(root):
    """Every file below root (not through links) with its size and modification time."""
    found = {}
    for folder, dirs, names in os.walk(root):
        for name in names:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            found[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns)
    return found


def differs(where, what, expected, got, problems):
    diff = "\n".join(difflib.unified_diff(expected.split("\n"), got.split("\n"), "document",
                                          "program", lineterm=""))
    problems.add(where, "%s differs from the document's:\n%s" % (what, diff))


def trimmed(text):
    return text.rstrip("\n")


class Run:
    def __init__(self, item):
        self.item = item
        self.stdout = ""
        self.written = []


def check(item, run, scratch, env, problems):
    """One output check of a run that has ended."""
    where = item.where()
    kind = item.kind
    if kind in ("stdout", "stdout-end", "stdout-has"):
        expected, got = trimmed(item.block), trimmed(run.stdout)
        if kind == "stdout" and got != expected:
            differs(where, "standard output of the run at %s" % run.item.where(), expected, got,
                    problems)
        elif kind == "stdout-end" and not ("\n" + got).endswith("\n" + expected):
            tail = "\n".join(got.split("\n")[-len(expected.split("\n")):])
            differs(where, "the end of the standard output of the run at %s" % run.item.where(),
                    expected, tail, problems)
        elif kind == "stdout-has" and ("\n" + expected + "\n") not in ("\n" + got + "\n"):
            differs(where, "the standard output of the run at %s (lines not found)" %
                    run.item.where(), expected, got, problems)
    elif kind == "file":
        path = os.path.join(scratch, item.words[0])
        if not os.path.isfile(path):
            problems.add(where, "%s was not written by the run at %s" % (item.words[0],
                                                                          run.item.where()))
            return
        with open(path, encoding="utf-8", errors="replace") as f:
            got = trimmed(f.read())
        if got != trimmed(item.block):
            differs(where, item.words[0], trimmed(item.block), got, problems)
    elif kind == "files":
        if sorted(item.words) != run.written:
            problems.add(where, "the run at %s wrote %s, the document says %s" %
                         (run.item.where(), " ".join(run.written), " ".join(sorted(item.words))))
    elif kind == "check":
        command = item.text
        done = subprocess.run(["bash", "-c", command], cwd=scratch, env=env, capture_output=True,
                              text=True)
        if done.returncode != 0:
            after = "after the run at %s " % run.item.where() if run else ""
            problems.add(where, "check %sfailed (%s): %s%s" % (after, command, done.stdout,
                                                              done.stderr))


def prepare(scratch, source, build):
    shutil.copytree(os.path.join(source, "examples"), os.path.join(scratch, "examples"))
    os.makedirs(os.path.join(scratch, "build"))
    os.symlink(build, os.path.join(scratch, "build", "normal"))
    env = dict(os.environ)
    env["PATH"] = build + os.pathsep + env.get("PATH", "")
    env["ORLAN_SOURCE"] = source
    env["HOME"] = os.path.join(scratch, "home")
    os.makedirs(env["HOME"])
    return env


def run_block(run, scratch, env, problems):
    item = run.item
    before = files_of(scratch)
    try:
        done = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", item.block], cwd=scratch,
                              env=env, capture_output=True, text=True, timeout=RUN_SECONDS,
                              stdin=subprocess.DEVNULL)
    except subprocess.TimeoutExpired:
        problems.add(item.where(), "the run did not end within %d seconds" % RUN_SECONDS)
        return False
    run.stdout = done.stdout
    after = files_of(scratch)
    run.written = sorted(p for p, s in after.items() if before.get(p) != s)
    status = int(item.options.get("status", "0"))
    if done.returncode != status:
        problems.add(item.where(), "the run exited with %d, not %d:\n%s\n%s" %
                     (done.returncode, status, item.block, done.stderr))
        return False
    return True


def play(items, source, build, problems, log):
    """Runs one document's items in order in a scratch folder of its own."""
    with tempfile.TemporaryDirectory(prefix="orlan-doc-") as scratch:
        env = prepare(scratch, source, build)
        # The checks of each run, by its id (or "#n", the n-th run, for the checks after it
        # that name none); a check before every run and naming none is made at its place.
        runs = {}
        pending = {}
        at_place = []
        for item in items:
            if item.kind == "run":
                runs["#%d" % len(runs)] = Run(item)
                if "id" in item.options:
                    runs[item.options["id"]] = runs["#%d" % (len(runs) - 1)]
            elif item.kind not in ("skip", "text", "input", "input-columns", "setup"):
                key = item.options.get("of")
                if key is None and not runs:
                    if item.kind == "check":
                        at_place.append(item)
                    else:
                        problems.add(item.where(),
                                     "an output check with no run before it (give of=ID)")
                    continue
                if key is None:
                    key = next(k for k, r in reversed(list(runs.items())) if k.startswith("#"))
                pending.setdefault(key, []).append(item)
        for key in pending:
            if key not in runs:
                problems.add(pending[key][0].where(), "no run with id=%s" % key)
        counts = {"run": 0, "checked": 0, "skipped": 0}
        for item in items:
            if item.kind == "input":
                with open(os.path.join(scratch, item.words[0]), "w", encoding="utf-8") as f:
                    f.write(trimmed(item.block) + "\n")
            elif item.kind == "input-columns":
                write_columns(item, scratch)
            elif item.kind == "setup":
                done = subprocess.run(["bash", "-e", "-c", item.text], cwd=scratch,
                                      env=env, capture_output=True, text=True)
                if done.returncode != 0:
                    problems.add(item.where(), "setup failed: %s" % done.stderr)
            elif item in at_place:
                check(item, None, scratch, env, problems)
                counts["checked"] += 1
            elif item.kind == "skip":
                counts["skipped"] += 1
                log("  skipped %s: %s" % (item.where(), item.text or "(no reason)"))
                if not item.text:
                    problems.add(item.where(), "skip without a reason")
            elif item.kind == "run":
                key = next(k for k, r in runs.items() if r.item is item and k.startswith("#"))
                run = runs[key]
                counts["run"] += 1
                if not run_block(run, scratch, env, problems):
                    # The blocks after it may build on what it should have made.
                    problems.add(item.where(), "the document's later blocks were not run")
                    break
                checks = pending.get(key, []) + pending.get(item.options.get("id"), [])
                for c in checks:
                    check(c, run, scratch, env, problems)
                    counts["checked"] += 1
        return counts


def write_columns(item, scratch):
    lines = item.block.split("\n")
    # The second column starts where the first line's gap of three blanks or more ends.
    gap = re.search(r"\S( {3,})\S", lines[0])
    at = gap.end(1) if gap else len(lines[0])
    left = [l[:at].strip() for l in lines]
    right = [l[at:].strip() for l in lines]
    for path, column in zip(item.words, (left, right)):
        with open(os.path.join(scratch, path), "w", encoding="utf-8") as f:
            f.write("".join(c + "\n" for c in column if c))


def main():
    parser = argparse.ArgumentParser(description="Runs the documents' examples.")
    parser.add_argument("--build", required=True)
    parser.add_argument("--source", required=True)
    parser.add_argument("documents", nargs="*")
    args = parser.parse_args()
    source = os.path.abspath(args.source)
    build = os.path.abspath(args.build)
    documents = args.documents
    labels = list(documents)
    if not documents:
        labels = ["README.md", "docs/manual.md", "examples/README.md"]
        labels += sorted("man/" + n for n in os.listdir(os.path.join(source, "man"))
                         if n.endswith((".1", ".h2m")))
        documents = [os.path.join(source, l) for l in labels]
    problems = Problems()
    # The manual's "cmake --install build/normal" writes the build's install manifest, which
    # names the user's own installed files: it is put back as it was.
    manifest = os.path.join(build, "install_manifest.txt")
    kept = open(manifest, "rb").read() if os.path.exists(manifest) else None
    try:
        for doc, label in zip(documents, labels):
            items = parse(doc, label, problems)
            counts = play(items, source, build, problems, print)
            print("%s: %d run, %d outputs compared, %d skipped" %
                  (label, counts["run"], counts["checked"], counts["skipped"]))
    finally:
        if kept is not None:
            with open(manifest, "wb") as f:
                f.write(kept)
        elif os.path.exists(manifest):
            os.remove(manifest)
    for p in problems.list:
        print("FAILED " + p, file=sys.stderr)
    return 1 if problems.list else 0


if __name__ == "__main__":
    sys.exit(main())
