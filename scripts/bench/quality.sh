# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# scripts/bench.sh quality: search quality at a fixed time limit on every family of real
# protein networks: sparse pairs with random noise, sparse and dense pairs with closure noise
# (new edges close open paths of length two, as real lower-confidence interactions do), the
# large fly pair, and spombe onto celegans as a cross-species pair without a true map. Each
# run is `--time-limit LIMIT --refine REFINE`, of each build (the --against one and this one)
# side by side, at each seed. Every S3 is recounted from the final alignment file with
# `--evaluate` (by this build); node correctness is the share of Network 1 nodes mapped to the
# node of the same name, and the true map (the identity of names) is scored too.
#
# Environment: DATA (default ../shared/data), PAIRS (default: every family, dense ones first),
# SEEDS (default "1 2 3"), LIMIT (seconds, default 60), REFINE (the refinement's share, default
# 90%), THREADS (per run, default nproc), RUNS (runs at once, default 1: with THREADS 2 on 12
# cores, RUNS 6), CONFIGS (default the builds, "against this" or "this"; "relax" is this build
# with --refine-start relax).
#
# OUT/results.tsv, one row per run: pair config threads limit seed S3 node_correctness moves
# refine (it starts anew: one OUT per REFINE)
# OUT/medians.tsv, one row per pair: pair threads limit true_S3, then per config its median S3
# and median node correctness over the seeds.

# The two network files of a pair.
networks() {
  case $1 in
    spombe-celegans) n1=$DATA/spombe.el n2=$DATA/celegans.el ;;
    *) n1=$DATA/${1%+*}.el n2=$DATA/$1.el ;;
  esac
}

# The S3 of an alignment file, recounted by this build.
s3_of() {
  "$BENCH_DIR_THIS/orlan-batch" --network1 "$n1" --network2 "$n2" --evaluate "$1" |
    sed -n 's/^S3_score //p'
}

# The share of an alignment file's lines that map a name onto itself.
correctness_of() {
  awk '$1 == $2 { same++ } END { if (NR) printf "%.3f", same / NR }' "$1"
}

# One run: pair config seed (in a shell of its own, started by xargs).
quality_run() {
  pair=$1 config=$2 seed=$3
  networks "$pair"
  batch=$BENCH_DIR_THIS/orlan-batch start=()
  [ "$config" = against ] && batch=$BENCH_DIR_AGAINST/orlan-batch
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

# The median of the numbers on standard input (the mean of the middle two of an even count).
quality_median() {
  sort -g | awk '{ v[NR] = $1 }
    END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

bench_quality() {
  DATA=${DATA:-../shared/data}
  PAIRS=${PAIRS:-"fly1000+05c fly1000+15c fly1000+25c cress1000+05c cress1000+15c cress1000+25c
    fly+15c spombe+05c spombe+15c spombe+25c celegans+05c celegans+15c celegans+25c
    spombe+05 spombe+15 spombe+25 celegans+05 celegans+15 celegans+25 spombe-celegans"}
  SEEDS=${SEEDS:-"1 2 3"}
  LIMIT=${LIMIT:-60}
  REFINE=${REFINE:-90%}
  THREADS=${THREADS:-$(nproc)}
  RUNS=${RUNS:-1}
  CONFIGS=${CONFIGS:-$BENCH_BUILDS}
  : >"$OUT/results.tsv"
  BENCH_DIR_THIS=$(bench_dir this)
  BENCH_DIR_AGAINST=
  case " $BENCH_BUILDS " in *" against "*) BENCH_DIR_AGAINST=$(bench_dir against) ;; esac
  export -f networks s3_of correctness_of quality_run
  export OUT DATA LIMIT REFINE THREADS BENCH_DIR_THIS BENCH_DIR_AGAINST

  for seed in $SEEDS; do
    for pair in $PAIRS; do
      for config in $CONFIGS; do echo "$pair $config $seed"; done
    done
  done | xargs -P "$RUNS" -L 1 bash -c 'quality_run "$@"' _

  # Medians over the seeds, beside the true map's S3 (none for the cross-species pair).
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
          "$(awk -v p="$pair" -v c="$config" '$1 == p && $2 == c { print $6 }' "$OUT/results.tsv" | quality_median)" \
          "$(awk -v p="$pair" -v c="$config" '$1 == p && $2 == c { print $7 }' "$OUT/results.tsv" | quality_median)"
      done
      printf '\n'
    done
  } | tee "$OUT/medians.tsv"
}
