#!/bin/sh
# SPDX-License-Identifier: MIT
# Quality of the plain search and of the search with refinement against wall time, on two
# yeast-sized pairs made by orlan-generate: a duplication-divergence Network 1 (1 000 nodes,
# 7 863 edges) and a noisy copy with 5 % and with 15 % of its edges moved (that share removed,
# as many random edges added; no extra nodes, names kept, so the true map is the identity of
# names). For every total time T it runs `--time-limit T --refine 0` (plain) and `--time-limit T
# --refine T/2` (refined) on all threads, and scores the true map itself (--evaluate).
#
# usage: scripts/bench_refine.sh [BATCH [GENERATE [OUT_DIR]]]
#   BATCH     the orlan-batch binary (default build/normal/orlan-batch)
#   GENERATE  the orlan-generate binary (default build/normal/orlan-generate)
#   OUT_DIR   networks, outputs and results.tsv (default /tmp/orlan-bench-refine)
# Environment: TIMES (default "10 30 60 120"), REPEATS (default 3), THREADS (default nproc),
# NOISES (default "05 15").
#
# Prints and appends to OUT_DIR/results.tsv one row per run:
#   noise mode total_s repeat S3 EC node_correctness refined_from moves moves_per_s_per_thread
set -eu

BATCH=${1:-build/normal/orlan-batch}
GENERATE=${2:-build/normal/orlan-generate}
OUT=${3:-/tmp/orlan-bench-refine}
TIMES=${TIMES:-"10 30 60 120"}
REPEATS=${REPEATS:-3}
THREADS=${THREADS:-$(nproc)}
NOISES=${NOISES:-"05 15"}

mkdir -p "$OUT"

field() { sed -n "s/^$1 //p" "$2" | tail -1; }

for noise in $NOISES; do
  pair=$OUT/pair$noise
  mkdir -p "$pair"
  "$GENERATE" --seed 1 --nodes 1000 --extra 0 --retain 0.57 --link 0.5 \
              --remove 0.$noise --add 0.$noise --out "$pair" >/dev/null
  awk 'BEGIN { for (i = 1; i <= 1000; i++) printf "P%04d P%04d\n", i, i }' >"$pair/true.txt"
  "$BATCH" --network1 "$pair/network1.gw" --network2 "$pair/network2.sif" \
           --evaluate "$pair/true.txt" >"$pair/true_stats.txt"
  printf '%s\ttrue\t0\t0\t%s\t%s\t%s\t\t\t\n' "$noise" "$(field S3_score "$pair/true_stats.txt")" \
         "$(field EC_score "$pair/true_stats.txt")" \
         "$(field node_correctness "$pair/true_stats.txt")" | tee -a "$OUT/results.tsv"
done

for repeat in $(seq 1 "$REPEATS"); do
  for total in $TIMES; do
    for noise in $NOISES; do
      pair=$OUT/pair$noise
      for mode in plain refined; do
        # A time limit alone refines for 90 % of it: the plain search asks for none.
        extra="--refine 0"
        [ "$mode" = refined ] && extra="--refine $(awk "BEGIN { print $total / 2 }")"
        log=$OUT/log_${noise}_${mode}_${total}_$repeat.txt
        # shellcheck disable=SC2086
        "$BATCH" --network1 "$pair/network1.gw" --network2 "$pair/network2.sif" \
                 --output-dir "$pair" --output-name "$mode" --threads "$THREADS" \
                 --time-limit "$total" $extra --quiet >"$log"
        stats=$pair/${mode}_final_stats.txt
        line=$(grep '^Refined from' "$log" || true)
        from=$(echo "$line" | awk '{ print $3 }')
        moves=$(echo "$line" | awk '{ print $7 }')
        rate=""
        [ -n "$moves" ] && rate=$(awk "BEGIN { printf \"%.0f\", $moves / ($THREADS * $total / 2) }")
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$noise" "$mode" "$total" "$repeat" \
               "$(field S3_score "$stats")" "$(field EC_score "$stats")" \
               "$(field node_correctness "$stats")" "$from" "$moves" "$rate" | tee -a "$OUT/results.tsv"
      done
    done
  done
done
