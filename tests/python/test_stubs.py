# SPDX-License-Identifier: MIT
"""The type hints in orlan.pyi name the module's arguments with its keywords and defaults,
which the module takes from the parameter table."""
import ast
import os

import pytest

import orlan

SOURCE = os.environ.get("ORLAN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
STUBS = os.path.join(SOURCE, "src", "python", "orlan.pyi")


def split_top(text):
    """The comma-separated parts of text outside brackets."""
    parts, depth, start = [], 0, 0
    for at, c in enumerate(text):
        depth += c in "([{"
        depth -= c in ")]}"
        if c == "," and depth == 0:
            parts.append(text[start:at].strip())
            start = at + 1
    parts.append(text[start:].strip())
    return [p for p in parts if p]


def module_arguments(function):
    """(name, default) of every argument in pybind11's signature line; "*" marks the
    keyword-only ones; a default that is no literal is its text."""
    line = function.__doc__.splitlines()[0]
    inner = line[line.index("(") + 1:line.rindex(") ->")]
    out = []
    for part in split_top(inner):
        name, _, default = part.partition("=")
        name = name.split(":")[0].strip()
        default = default.strip()
        try:
            default = ast.literal_eval(default) if default else "<none>"
        except ValueError:
            pass
        out.append((name, default))
    return out


def stub_arguments(name):
    tree = ast.parse(open(STUBS).read())
    node = next(n for n in tree.body if isinstance(n, ast.FunctionDef) and n.name == name)
    args = node.args
    plain = args.args
    defaults = [None] * (len(plain) - len(args.defaults)) + list(args.defaults)
    out = [(a.arg, ast.literal_eval(d) if d is not None else "<none>")
           for a, d in zip(plain, defaults)]
    out.append(("*", "<none>"))
    out += [(a.arg, ast.literal_eval(d) if d is not None else "<none>")
            for a, d in zip(args.kwonlyargs, args.kw_defaults)]
    return out


@pytest.mark.parametrize("name", ["align", "evaluate"])
def test_the_stubs_have_the_modules_keywords_and_defaults(name):
    assert stub_arguments(name) == module_arguments(getattr(orlan, name))
