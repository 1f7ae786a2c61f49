#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer harnesses of the file readers (clang, AddressSanitizer + UBSan) in
# build/fuzz, then either fuzzes them or replays the committed corpora.
#
#   scripts/fuzz.sh SECONDS [HARNESS...]   fuzz each harness (all by default) for SECONDS,
#                                          all in parallel, one process each
#   scripts/fuzz.sh --replay [HARNESS...]  run every input under fuzz/corpus/ once (for CI)
#
# Fuzzing grows a working corpus in build/fuzz/corpus/HARNESS (the committed seeds are read
# too, never written), logs to build/fuzz/logs/HARNESS-TIME.log and leaves crashing inputs in
# build/fuzz/artifacts/HARNESS/. The exit status is non-zero when any harness failed.
set -euo pipefail
cd "$(dirname "$0")/.."

all=(fuzz_graph_gw fuzz_graph_sif fuzz_graph_edge_list fuzz_graph_graphml fuzz_graph_gml
     fuzz_graph_pajek fuzz_matrix_csv fuzz_matrix_plain fuzz_alignment_read fuzz_population_read
     fuzz_similarity_pairs fuzz_checkpoint_read)
build=build/fuzz
limits=(-timeout=10 -rss_limit_mb=2048)

usage() {
  echo "usage: scripts/fuzz.sh SECONDS|--replay [HARNESS...]" >&2
  echo "harnesses: ${all[*]}" >&2
  exit 2
}

[ $# -ge 1 ] || usage
mode=$1
shift
case "$mode" in
  --replay) ;;
  *[!0-9]* | "") usage ;;
esac
harnesses=("$@")
[ ${#harnesses[@]} -gt 0 ] || harnesses=("${all[@]}")
for h in "${harnesses[@]}"; do
  [[ " ${all[*]} " == *" $h "* ]] || usage
done

ORLAN_FUZZ=1 bash scripts/install_deps.sh
CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORLAN_BUILD_FUZZ=ON -DORLAN_SANITIZE=ON -DORLAN_BUILD_UI=OFF -DORLAN_BUILD_TESTS=OFF \
  -DORLAN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target "${harnesses[@]}" >/dev/null

failed=0

replay() {
  local h=$1 log=$build/replay-$1.log inputs
  mapfile -t inputs < <(find "fuzz/corpus/$h" -type f | sort)
  if "$build/fuzz/$h" "${limits[@]}" "${inputs[@]}" </dev/null >"$log" 2>&1; then
    echo "$h: ${#inputs[@]} inputs replayed, no fault"
  else
    cat "$log"
    echo "$h: FAILED on replay" >&2
    failed=1
  fi
}

if [ "$mode" = --replay ]; then
  for h in "${harnesses[@]}"; do replay "$h"; done
  exit $failed
fi

stamp=$(date +%Y%m%d-%H%M%S)
mkdir -p "$build/logs"
declare -A pids logs
for h in "${harnesses[@]}"; do
  mkdir -p "$build/corpus/$h" "$build/artifacts/$h"
  logs[$h]=$build/logs/$h-$stamp.log
  "$build/fuzz/$h" "${limits[@]}" -max_total_time="$mode" -print_final_stats=1 \
    -max_len=16384 -dict="fuzz/dict/$h.dict" -artifact_prefix="$build/artifacts/$h/" \
    "$build/corpus/$h" "fuzz/corpus/$h" </dev/null >"${logs[$h]}" 2>&1 &
  pids[$h]=$!
  echo "$h: fuzzing for $mode s (pid ${pids[$h]}, log ${logs[$h]})"
done
for h in "${harnesses[@]}"; do
  if wait "${pids[$h]}"; then
    echo "$h: $(grep -E '^#[0-9]+' "${logs[$h]}" | tail -1)"
    grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "${logs[$h]}" |
      sed "s/^/$h: /"
  else
    echo "$h: FAULT, see ${logs[$h]} and $build/artifacts/$h/" >&2
    failed=1
  fi
done
exit $failed
