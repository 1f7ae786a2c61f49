#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the pictures of --draw: scores the true alignment of generated pairs of 100, 1 000
# and 5 000 nodes (orlan-generate: Network 1 is connected and the true alignment conserves
# every edge that Network 2 kept) and, when /work/shared/data is there, of the real networks
# against their noisy copies, once without and once with --draw; the difference is the time
# to lay out and write the pictures of the largest conserved component.
#
#   scripts/bench_draw.sh [BUILD]   BUILD: the build folder (default build/normal)
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build/normal}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. scripts/bench_lib.sh

# The wall seconds of one run, to a hundredth.
seconds() {
  local times
  times=$(bench_time /dev/null "$work/time.txt" "$@") || return
  printf '%.2f\n' "${times%% *}"
}

# One pair: the seconds without and with --draw, and the drawn component.
measure() {
  local name=$1 net1=$2 net2=$3 map=$4
  local plain drawn
  local args=(--evaluate "$map" --network1 "$net1" --network2 "$net2" --output-dir "$work"
              --output-name "$name")
  plain=$(seconds "$build/orlan-batch" "${args[@]}")
  drawn=$(seconds "$build/orlan-batch" "${args[@]}" --draw)
  local caption
  caption=$(grep -o 'largest component: [0-9]* nodes, [0-9]* edges' "$work/${name}_conserved.svg")
  printf '%-22s %-44s scoring %6s s, with --draw %6s s\n' "$name" "$caption" "$plain" "$drawn"
}

for nodes in 100 1000 5000; do
  mkdir "$work/gen$nodes"
  "$build/orlan-generate" --nodes "$nodes" --seed 7 --out "$work/gen$nodes" >/dev/null
  sed -n 's/^|{\(.*\)}|$/\1 \1/p' "$work/gen$nodes/network1.gw" >"$work/gen$nodes/map.txt"
  measure "generated-$nodes" "$work/gen$nodes/network1.gw" "$work/gen$nodes/network2.sif" \
    "$work/gen$nodes/map.txt"
done

data=/work/shared/data
if [ -d "$data" ]; then
  for organism in spombe celegans; do
    tr -d '\r' <"$data/$organism.el" | awk '{print $1; print $2}' | sort -u | awk '{print $1, $1}' \
      >"$work/$organism.map"
    measure "$organism+05" "$data/$organism.el" "$data/$organism+05.el" "$work/$organism.map"
  done
fi
