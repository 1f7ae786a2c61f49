#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/check_layers.sh on a copy of the tree: it passes on the tree as it is, and names each
# planted fault (an upward include, a library linked against the order, igraph outside its
# reader, a folder missing from README's list) with exit status 1.
#
#   tests/scripts/check_layers_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd -P)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0

# The files the check reads: the tracked ones when the tree is a git checkout of its own,
# every one when it is an export (no .git), even one inside another repository's folder.
own_checkout=0
top=$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null || true)
if [ -n "$top" ] && [ "$(cd "$top" && pwd -P)" = "$source_dir" ]; then own_checkout=1; fi
tree_files() {
  if [ "$own_checkout" = 1 ]; then
    git -C "$source_dir" ls-files -z -- README.md CMakeLists.txt scripts/check_layers.sh src
  else
    (cd "$source_dir" && find README.md CMakeLists.txt scripts/check_layers.sh src -type f -print0)
  fi
}

# A fresh copy of those files, as a git checkout of its own.
copy() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree"
  tree_files | (cd "$source_dir" && xargs -0 cp --parents -t "$scratch/tree")
  git -C "$scratch/tree" init -q
  git -C "$scratch/tree" add -A
}

# expect NAME STATUS OUTPUT [TREE]: the check's exit status and whole standard output, run in
# TREE (default the copy).
expect() {
  local name=$1 status=$2 output=$3 tree=${4:-$scratch/tree} got_status=0 got
  got=$(bash "$tree/scripts/check_layers.sh" 2>&1) || got_status=$?
  if [ "$got_status" != "$status" ] || [ "$got" != "$output" ]; then
    echo "FAIL $name: status $got_status (wanted $status), output:"
    echo "$got"
    echo "wanted:"
    echo "$output"
    failed=1
  else
    echo "ok $name"
  fi
}

plant() {  # plant FILE LINE: appends LINE to FILE and stages it
  echo "$2" >>"$scratch/tree/$1"
  git -C "$scratch/tree" add "$1"
}

copy
expect "the tree as it is" 0 ""

copy
line=$(($(wc -l <"$scratch/tree/src/network/graph.cpp") + 1))
plant src/network/graph.cpp '#include "run/launch.h"'
expect "an upward include" 1 "src/network/graph.cpp:$line: includes run/, a later layer than network/
a cycle of folders: network run refine"

copy
sed -i 's/^orlan_layer(perm DEPENDS orlan_base orlan_random)$/orlan_layer(perm DEPENDS orlan_base orlan_random orlan_ga)/' \
  "$scratch/tree/CMakeLists.txt"
git -C "$scratch/tree" add CMakeLists.txt
expect "a library linked against the order" 1 \
  "CMakeLists.txt: orlan_layer(perm) links orlan_ga, not an earlier layer"

copy
plant src/align/alignment.cpp '#include <igraph/igraph.h>'
expect "igraph outside its reader" 1 \
  "src/align/alignment.cpp: includes igraph, which belongs to src/network/graph_read_igraph.cpp only"

copy
mkdir "$scratch/tree/src/extra"
plant src/extra/extra.cpp '// SPDX-License-Identifier: MIT'
expect "a folder missing from the list" 1 "src/extra: not in the README's Layout list"

# The same files as an export without .git inside another repository, which tracks none of
# them: the check reads the export's own files, not the enclosing repository's.
rm -rf "$scratch/outer"
mkdir -p "$scratch/outer/export"
git -C "$scratch/outer" init -q
echo other >"$scratch/outer/other.txt"
git -C "$scratch/outer" add other.txt
tree_files | (cd "$source_dir" && xargs -0 cp --parents -t "$scratch/outer/export")
expect "an export inside another repository" 0 "" "$scratch/outer/export"
line=$(($(wc -l <"$scratch/outer/export/src/network/graph.cpp") + 1))
echo '#include "run/launch.h"' >>"$scratch/outer/export/src/network/graph.cpp"
expect "an upward include in that export" 1 "src/network/graph.cpp:$line: includes run/, a later layer than network/
a cycle of folders: network run refine" "$scratch/outer/export"

exit "$failed"
