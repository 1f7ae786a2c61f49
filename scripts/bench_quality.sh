#!/bin/sh
# SPDX-License-Identifier: MIT
# Search quality at a fixed time limit on real protein networks and a generated pair: for each
# pair and seed, side by side, the plain search (no refinement), the refinement of an earlier
# build (`--refine` half the limit, as that build recommended) and this build's refinement
# (`--refine` of a share of the limit). Every S3 is recounted from the final alignment file with
# `--evaluate`, and the true map (the identity of names) is scored too.
#
# usage: scripts/bench_quality.sh OLD_BATCH NEW_BATCH [OUT_DIR]
#   OLD_BATCH  orlan-batch of the earlier build
#   NEW_BATCH  orlan-batch of this build (its orlan-generate beside it makes the generated pair)
#   OUT_DIR    outputs and results.tsv (default /tmp/orlan-bench-quality)
# Environment: DATA (default ../shared/data), PAIRS (default: the six real pairs and "gen15"),
# SEEDS (default "1 2 3"), LIMIT (seconds, default 60), SHARE (the new refinement's share of
# the limit in %, default 90), THREADS (default nproc), CONFIGS (default "plain old new").
#
# Prints and appends to OUT_DIR/results.tsv one row per run:
#   pair config limit seed S3 moves moves_per_s_per_thread
set -eu

OLD=$1
NEW=$2
OUT=${3:-/tmp/orlan-bench-quality}
DATA=${DATA:-../shared/data}
PAIRS=${PAIRS:-"spombe+05 spombe+15 spombe+25 celegans+05 celegans+15 celegans+25 gen15"}
SEEDS=${SEEDS:-"1 2 3"}
LIMIT=${LIMIT:-60}
SHARE=${SHARE:-90}
THREADS=${THREADS:-$(nproc)}
CONFIGS=${CONFIGS:-"plain old new"}
GENERATE=$(dirname "$NEW")/orlan-generate

mkdir -p "$OUT"

# The two network files of a pair, and the true map.
networks() {
  case $1 in
    gen*)
      dir=$OUT/$1
      if [ ! -f "$dir/true.txt" ]; then
        mkdir -p "$dir"
        noise=${1#gen}
        "$GENERATE" --seed 1 --nodes 1000 --extra 0 --retain 0.57 --link 0.5 \
                    --remove 0.$noise --add 0.$noise --out "$dir" >/dev/null
        awk 'BEGIN { for (i = 1; i <= 1000; i++) printf "P%04d P%04d\n", i, i }' >"$dir/true.txt"
      fi
      n1=$dir/network1.gw n2=$dir/network2.sif truth=$dir/true.txt ;;
    *)
      n1=$DATA/${1%+*}.el n2=$DATA/$1.el truth=$OUT/true_${1%+*}.txt
      tr -d '\r' <"$n1" | awk '{ print $1; print $2 }' | sort -u | awk '{ print $1, $1 }' >"$truth" ;;
  esac
}

s3_of() {
  "$NEW" --network1 "$n1" --network2 "$n2" --evaluate "$1" | sed -n 's/^S3_score //p'
}

for pair in $PAIRS; do
  networks "$pair"
  printf '%s\ttrue\t0\t0\t%s\t\t\n' "$pair" "$(s3_of "$truth")" | tee -a "$OUT/results.tsv"
done

for seed in $SEEDS; do
  for pair in $PAIRS; do
    networks "$pair"
    for config in $CONFIGS; do
      batch=$NEW refine=0
      case $config in
        old) batch=$OLD refine=$(awk "BEGIN { print $LIMIT / 2 }") ;;
        new) refine=$(awk "BEGIN { print $LIMIT * $SHARE / 100 }") ;;
      esac
      extra=""
      [ "$refine" != 0 ] && extra="--refine $refine"
      name=${pair}_${config}_$seed
      # shellcheck disable=SC2086
      "$batch" --network1 "$n1" --network2 "$n2" --output-dir "$OUT" --output-name "$name" \
               --threads "$THREADS" --time-limit "$LIMIT" --seed "$seed" $extra \
               --quiet >"$OUT/$name.log"
      moves=$(sed -n 's/^Refined from .* in \([0-9]*\) moves$/\1/p' "$OUT/$name.log")
      rate=""
      [ -n "$moves" ] && rate=$(awk "BEGIN { printf \"%.0f\", $moves / ($THREADS * $refine) }")
      printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$pair" "$config" "$LIMIT" "$seed" \
             "$(s3_of "$OUT/${name}_final_alignment.txt")" "$moves" "$rate" |
        tee -a "$OUT/results.tsv"
    done
  done
done
