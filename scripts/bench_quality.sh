#!/bin/bash
# SPDX-License-Identifier: MIT
# Search quality at a fixed time limit on every family of real protein networks: sparse pairs
# with random noise, sparse and dense pairs with closure noise (new edges close open paths of
# length two, as real lower-confidence interactions do), the large fly pair, and spombe onto
# celegans as a cross-species pair without a true map. Each run is `--time-limit LIMIT
# --refine 90%`, of the earlier build and of this one side by side, at each seed. Every S3 is
# recounted from the final alignment file with `--evaluate`; node correctness is the share of
# Network 1 nodes mapped to the node of the same name, and the true map (the identity of names)
# is scored too.
#
# usage: scripts/bench_quality.sh OLD_BATCH NEW_BATCH [OUT_DIR]
#   OLD_BATCH  orlan-batch of the earlier build
#   NEW_BATCH  orlan-batch of this build
#   OUT_DIR    outputs, results.tsv and medians.tsv (default /tmp/orlan-bench-quality; one
#              per REFINE, since results.tsv starts anew)
# Environment: DATA (default ../shared/data), PAIRS (default: every family, dense ones first),
# SEEDS (default "1 2 3"), LIMIT (seconds, default 60), REFINE (the refinement's share,
# default 90%), THREADS (per run, default nproc), JOBS (runs at once, default 1: with THREADS 2
# on 12 cores, JOBS 6), CONFIGS (default "old new"; "relax" is this build with
# --refine-start relax).
#
# results.tsv, one row per run: pair config threads limit seed S3 node_correctness moves refine
# medians.tsv, one row per pair: pair threads limit true_S3, then per config its median S3 and
# median node correctness over the seeds.
set -eu

OLD=$1
NEW=$2
OUT=${3:-/tmp/orlan-bench-quality}
DATA=${DATA:-../shared/data}
PAIRS=${PAIRS:-"fly1000+05c fly1000+15c fly1000+25c cress1000+05c cress1000+15c cress1000+25c
  fly+15c spombe+05c spombe+15c spombe+25c celegans+05c celegans+15c celegans+25c
  spombe+05 spombe+15 spombe+25 celegans+05 celegans+15 celegans+25 spombe-celegans"}
SEEDS=${SEEDS:-"1 2 3"}
LIMIT=${LIMIT:-60}
REFINE=${REFINE:-90%}
THREADS=${THREADS:-$(nproc)}
JOBS=${JOBS:-1}
CONFIGS=${CONFIGS:-"old new"}

mkdir -p "$OUT"
: >"$OUT/results.tsv"

# The two network files of a pair.
networks() {
  case $1 in
    spombe-celegans) n1=$DATA/spombe.el n2=$DATA/celegans.el ;;
    *) n1=$DATA/${1%+*}.el n2=$DATA/$1.el ;;
  esac
}

s3_of() {
  "$NEW" --network1 "$n1" --network2 "$n2" --evaluate "$1" | sed -n 's/^S3_score //p'
}

# The share of an alignment file's lines that map a name onto itself.
correctness_of() {
  awk '$1 == $2 { same++ } END { if (NR) printf "%.3f", same / NR }' "$1"
}

# One run: pair config seed.
one_run() {
  pair=$1 config=$2 seed=$3
  networks "$pair"
  batch=$NEW start=()
  [ "$config" = old ] && batch=$OLD
  [ "$config" = relax ] && start=(--refine-start relax)
  name=${pair}_${config}_${THREADS}_${LIMIT}_${REFINE%\%}_$seed
  "$batch" --network1 "$n1" --network2 "$n2" --output-dir "$OUT" --output-name "$name" \
           --threads "$THREADS" --time-limit "$LIMIT" --refine "$REFINE" "${start[@]}" \
           --seed "$seed" --quiet >"$OUT/$name.log"
  moves=$(sed -n 's/^Refined from .* in \([0-9]*\) moves$/\1/p' "$OUT/$name.log")
  alignment=$OUT/${name}_final_alignment.txt
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$pair" "$config" "$THREADS" "$LIMIT" "$seed" \
         "$(s3_of "$alignment")" "$(correctness_of "$alignment")" "$moves" "$REFINE" |
    tee -a "$OUT/results.tsv"
}

export -f networks s3_of correctness_of one_run
export OLD NEW OUT DATA LIMIT REFINE THREADS

for seed in $SEEDS; do
  for pair in $PAIRS; do
    for config in $CONFIGS; do echo "$pair $config $seed"; done
  done
done | xargs -P "$JOBS" -L 1 bash -c 'one_run "$@"' _

# Medians over the seeds, beside the true map's S3 (none for the cross-species pair).
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
{
  printf 'pair\tthreads\tlimit\ttrue_S3'
  for config in $CONFIGS; do printf '\t%s_S3\t%s_NC' "$config" "$config"; done
  printf '\n'
  for pair in $PAIRS; do
    networks "$pair"
    true_s3=""
    if [ "$pair" != spombe-celegans ]; then
      tr -d '\r' <"$n1" | awk '{ print $1; print $2 }' | sort -u | awk '{ print $1, $1 }' \
        >"$OUT/true_$pair.txt"
      true_s3=$(s3_of "$OUT/true_$pair.txt")
    fi
    printf '%s\t%s\t%s\t%s' "$pair" "$THREADS" "$LIMIT" "$true_s3"
    for config in $CONFIGS; do
      printf '\t%s\t%s' \
        "$(awk -v p="$pair" -v c="$config" '$1 == p && $2 == c { print $6 }' "$OUT/results.tsv" | median)" \
        "$(awk -v p="$pair" -v c="$config" '$1 == p && $2 == c { print $7 }' "$OUT/results.tsv" | median)"
    done
    printf '\n'
  done
} | tee "$OUT/medians.tsv"
