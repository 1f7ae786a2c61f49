#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every C++ file changed since the house style was set (the commit that added
# .clang-format) is as clang-format writes it; lists the files that are not, with the first
# lines of their difference, and exits 1. With --fix, formats them instead.
#
#   scripts/check_format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
[ "${1:-}" = --fix ] && fix=1
command -v clang-format >/dev/null ||
  { echo "no clang-format (scripts/install_deps.sh installs it)" >&2; exit 1; }
base=$(git log --diff-filter=A --format=%H -- .clang-format | tail -n 1)
[ -n "$base" ] || { echo "no commit adds .clang-format" >&2; exit 1; }
bad=0
while IFS= read -r file; do
  [ -f "$file" ] || continue
  if [ "$fix" = 1 ]; then
    clang-format -i --style=file "$file"
  elif ! clang-format --style=file "$file" | cmp -s "$file" -; then
    echo "$file is not in the house style (scripts/check_format.sh --fix formats it):"
    clang-format --style=file "$file" | diff "$file" - | head -n 8 || true
    bad=1
  fi
done < <(git diff --name-only "$base" HEAD -- '*.cpp' '*.h'; git diff --name-only -- '*.cpp' '*.h')
exit "$bad"
