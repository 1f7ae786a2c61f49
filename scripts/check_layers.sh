#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every folder of src/ is a layer that uses only the layers before it. The order is
# the README's: the "- `src/NAME`" lines of its "Layout" section. Fails (exit 1, one line per
# fault on standard output) on
#   - a folder of src/ that the list lacks, or a listed one that does not exist;
#   - an #include "NAME/..." in src/ of a folder later in the list;
#   - a cycle between folders (tsort's loop);
#   - an orlan_layer(...) of CMakeLists.txt that links the library of a later layer;
#   - igraph, Graphviz, FLTK or MPI headers included outside the one place each belongs.
#
#   scripts/check_layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

# The C++ sources: the tracked ones in a git checkout of this tree, every one in an export
# (no .git of its own, perhaps inside another repository's folder).
sources() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null || true)" = "$(pwd -P)" ]; then
    git ls-files -z -- 'src/*.h' 'src/*.cpp'
  else
    find src -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z
  fi
}

faults=0
fault() {
  echo "$1"
  faults=1
}

mapfile -t layers < <(awk '/^## /{inside = ($0 == "## Layout")}
  inside && match($0, /^- `src\/[a-z_]+`/) {print substr($0, 8, RLENGTH - 8)}' README.md)
if [ "${#layers[@]}" -eq 0 ]; then
  echo "README.md: no \"- \`src/NAME\`\" lines in its Layout section"
  exit 1
fi
declare -A rank
for i in "${!layers[@]}"; do
  rank[${layers[$i]}]=$i
  [ -d "src/${layers[$i]}" ] || fault "README.md: src/${layers[$i]} is listed but does not exist"
done
for dir in src/*/; do
  dir=${dir%/}
  dir=${dir#src/}
  [ -n "${rank[$dir]+set}" ] || fault "src/$dir: not in the README's Layout list"
done

# Every quoted include of a folder ("file:line:text", as grep gives it), and the folder pairs.
edges=$(mktemp)
trap 'rm -f "$edges"' EXIT
while IFS=: read -r file line text; do
  from=${file#src/}
  from=${from%%/*}
  to=${text#*\"}
  to=${to%%/*}
  [ -n "${rank[$to]+set}" ] && [ -n "${rank[$from]+set}" ] || continue
  [ "$from" = "$to" ] && continue
  echo "$from $to" >>"$edges"
  if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
    fault "$file:$line: includes $to/, a later layer than $from/"
  fi
done < <(sources | xargs -0 grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[a-z_]*/' || true)

# tsort names the folders of each loop it finds; the first loop is shown.
loops=$(sort -u "$edges" | tsort 2>&1 >/dev/null || true)
if [ -n "$loops" ]; then
  fault "a cycle of folders: $(awk '/contains a loop/ {n++; next}
    n == 1 {sub(/^tsort: /, ""); printf "%s%s", sep, $0; sep = " "}' <<<"$loops")"
fi

# The libraries each orlan_layer(DIR ...) of CMakeLists.txt links (the call on one line)
# must be earlier layers too.
while IFS= read -r call; do
  dir=$(sed 's/^[[:space:]]*orlan_layer(\([a-z_]*\).*/\1/' <<<"$call")
  [ -n "${rank[$dir]+set}" ] || { fault "CMakeLists.txt: orlan_layer($dir) is not a listed layer"; continue; }
  case $call in *')') ;; *) fault "CMakeLists.txt: orlan_layer($dir ...) is not on one line" ;; esac
  for dep in $(grep -o 'orlan_[a-z_]*' <<<"${call#*orlan_layer(}"); do
    dep=${dep#orlan_}
    if [ -n "${rank[$dep]+set}" ] && [ "${rank[$dep]}" -gt "${rank[$dir]}" ]; then
      fault "CMakeLists.txt: orlan_layer($dir) links orlan_$dep, not an earlier layer"
    fi
  done
done < <(grep '^[[:space:]]*orlan_layer(' CMakeLists.txt | sed 's/[[:space:]]*$//')

# Each outside library's headers stay in the one place that uses it.
confined() {
  local pattern=$1 place=$2 file
  while IFS= read -r file; do
    case $file in
      $place) ;;
      *) fault "$file: includes $pattern, which belongs to $place only" ;;
    esac
  done < <(sources | xargs -0 grep -l "^#include <$pattern" || true)
}
confined 'igraph' 'src/network/graph_read_igraph.cpp'
confined 'graphviz/' 'src/draw/*'
confined 'FL/' 'src/ui/*'
confined 'mpi.h' 'src/islands/main/*'

exit "$faults"
