#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every C++ file of the tree is as clang-format writes it; lists the files that
# are not, with the first lines of their difference, and exits 1. With --fix, formats them
# instead. The files are git's tracked and new ones, or every .cpp and .h outside build/ and
# node_modules/ in a tree that is not a git checkout of its own.
#
#   scripts/check_format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
[ "${1:-}" = --fix ] && fix=1
command -v clang-format >/dev/null ||
  { echo "no clang-format (scripts/install_deps.sh installs it)" >&2; exit 1; }
files() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$(pwd -P)" ]; then
    git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h'
  else
    find . \( -path ./build -o -name node_modules -o -name .git \) -prune -o \
      -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort
  fi
}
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
done < <(files)
exit "$bad"
