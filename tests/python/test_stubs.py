# SPDX-License-Identifier: MIT
"""The type hints in orlan.pyi name the module's arguments with its keywords and defaults,
which the module takes from the parameter table."""
import ast
import inspect
import os

import pytest

import orlan

SOURCE = os.environ.get("ORLAN_SOURCE_DIR", os.path.join(os.path.dirname(__file__), "..", ".."))
STUBS = os.path.join(SOURCE, "src", "python", "orlan.pyi")


def module_arguments(function):
    """(name, default) of every argument of the signature that inspect reads from the module;
    "*" marks the keyword-only ones."""
    out, starred = [], False
    for name, param in inspect.signature(function).parameters.items():
        if param.kind == param.KEYWORD_ONLY and not starred:
            out.append(("*", "<none>"))
            starred = True
        out.append((name, "<none>" if param.default is param.empty else param.default))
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


@pytest.mark.parametrize("name", ["align", "evaluate", "read_network"])
def test_the_stubs_have_the_modules_keywords_and_defaults(name):
    assert stub_arguments(name) == module_arguments(getattr(orlan, name))
