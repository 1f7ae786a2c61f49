# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# scripts/bench.sh draw: times the pictures of --draw: scores the true alignment of generated
# pairs of 100, 1 000 and 5 000 nodes (orlan-generate: Network 1 is connected and the true
# alignment conserves every edge that Network 2 kept) and, when DATA holds them, of the real
# networks against their noisy copies, once without and once with --draw, each build in turn
# (the --against one first); the difference is the time to lay out and write the pictures of
# the largest conserved component.
#
# Environment: DATA (default /work/shared/data).
# Prints one line per pair and build, and writes them, tab separated, to OUT/results.tsv:
#   pair build component scoring_s with_draw_s

# The wall seconds of one run, to a hundredth.
draw_seconds() {
  local times
  times=$(bench_time /dev/null "$OUT/time.txt" "$@") || return
  printf '%.2f\n' "${times%% *}"
}

# One pair and build: the seconds without and with --draw, and the drawn component.
draw_measure() {
  local name=$1 net1=$2 net2=$3 map=$4 build=$5
  local plain drawn caption batch
  batch=$(bench_dir "$build")/orlan-batch
  local args=(--evaluate "$map" --network1 "$net1" --network2 "$net2" --output-dir "$OUT/run"
              --output-name "$name")
  plain=$(draw_seconds "$batch" "${args[@]}")
  drawn=$(draw_seconds "$batch" "${args[@]}" --draw)
  caption=$(grep -o 'largest component: [0-9]* nodes, [0-9]* edges' "$OUT/run/${name}_conserved.svg")
  printf '%-22s %-8s %-44s scoring %6s s, with --draw %6s s\n' "$name" "$build" "$caption" \
    "$plain" "$drawn"
  printf '%s\t%s\t%s\t%s\t%s\n' "$name" "$build" "${caption#largest component: }" "$plain" \
    "$drawn" >>"$OUT/results.tsv"
}

bench_draw() {
  local data=${DATA:-/work/shared/data} nodes organism build
  rm -rf "$OUT/run"
  mkdir -p "$OUT/run"
  printf 'pair\tbuild\tcomponent\tscoring_s\twith_draw_s\n' >"$OUT/results.tsv"
  for nodes in 100 1000 5000; do
    rm -rf "$OUT/gen$nodes"
    mkdir -p "$OUT/gen$nodes"
    "$(bench_dir this)/orlan-generate" --nodes "$nodes" --seed 7 --out "$OUT/gen$nodes" >/dev/null
    sed -n 's/^|{\(.*\)}|$/\1 \1/p' "$OUT/gen$nodes/network1.gw" >"$OUT/gen$nodes/map.txt"
    for build in $BENCH_BUILDS; do
      draw_measure "generated-$nodes" "$OUT/gen$nodes/network1.gw" "$OUT/gen$nodes/network2.sif" \
        "$OUT/gen$nodes/map.txt" "$build"
    done
  done
  [ -d "$data" ] || return 0
  for organism in spombe celegans; do
    tr -d '\r' <"$data/$organism.el" | awk '{print $1; print $2}' | sort -u |
      awk '{print $1, $1}' >"$OUT/$organism.map"
    for build in $BENCH_BUILDS; do
      draw_measure "$organism+05" "$data/$organism.el" "$data/$organism+05.el" \
        "$OUT/$organism.map" "$build"
    done
  done
}
