# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# scripts/bench.sh islands MODE: orlan-islands on a generated pair at yeast size
# (orlan-generate --seed 1 --nodes 1000 --retain 0.64 --extra 100: Network 1 1 000 nodes /
# 7 955 edges, Network 2 a noisy copy with 1 100 nodes / 8 172 edges), each build in turn
# (the --against one first) at each setting.
#
#   MODE  migration: final S3 after G generations of 3 ranks of 1 thread for each migration
#                    setting of SETTINGS ("K:M", M = 0 for none), per seed;
#         rate:      children per second of R ranks of T threads for each "R:T" of LAYOUTS:
#                    two runs with G_SHORT and G_LONG generations, rate =
#                    R x (N - E) x (G_LONG - G_SHORT) / (difference of wall times);
#         s3:        final S3 of the search alone (--refine 0 where a time limit alone
#                    would refine) of each "R:T" of LAYOUTS with the time limit LIMIT and
#                    the migration setting K:M of SETTING, per seed;
#         refine:    S3 of each "R:T" of LAYOUTS after G generations with SETTING, and after
#                    each rank refines its best by REFINE_MOVES moves per thread (a budget of
#                    moves, so the figures do not depend on the machine's load), per seed.
# Environment: POPULATION (default 1000), ELITE (default 0.5), G (default 300), SEEDS
# (default "1 2 3"), SETTINGS (default "10:2 25:2 50:2 100:2 50:1 50:5 50:20 10:20 50:0"),
# LAYOUTS (default "1:3 3:3 5:3"), G_SHORT (default 5), G_LONG (default 105), LIMIT
# (seconds, default 60), SETTING (default 10:50, the defaults at N = 1000), REFINE_MOVES (default
# 20000000).
# Prints one line per run, the build first, and appends it, tab separated, to OUT/results.tsv.

# islands_job BUILD RANKS THREADS SEED K M [OPTION]...: one quiet job into $OUT/run.
islands_job() {
  build=$1 ranks=$2 threads=$3 seed=$4 k=$5 m=$6
  shift 6
  rm -rf "$OUT/run" && mkdir -p "$OUT/run"
  mpirun -n "$ranks" --oversubscribe --bind-to none "$(bench_dir "$build")/orlan-islands" \
    --network1 "$OUT/pair/network1.gw" --network2 "$OUT/pair/network2.sif" \
    --output-dir "$OUT/run" --output-name run --population-size "$POPULATION" \
    --elite-fraction "$ELITE" \
    --threads "$threads" --seed "$seed" --migration-interval "$k" --migrants "$m" --quiet \
    "$@" >"$OUT/job.log"
}

islands_final_s3() { awk '$1 == "S3_score" { print $2 }' "$OUT/run/run_final_stats.txt"; }
islands_row() {
  printf '%s\n' "$*"
  printf '%s\n' "$*" | tr ' ' '\t' >>"$OUT/results.tsv"
}

bench_islands() {
  mode=${1:?}
  POPULATION=${POPULATION:-1000}
  ELITE=${ELITE:-0.5}
  G=${G:-300}
  SEEDS=${SEEDS:-"1 2 3"}
  SETTINGS=${SETTINGS:-"10:2 25:2 50:2 100:2 50:1 50:5 50:20 10:20 50:0"}
  LAYOUTS=${LAYOUTS:-"1:3 3:3 5:3"}
  G_SHORT=${G_SHORT:-5}
  G_LONG=${G_LONG:-105}
  seconds_limit=${LIMIT:-60}
  SETTING=${SETTING:-10:50}
  REFINE_MOVES=${REFINE_MOVES:-20000000}
  mkdir -p "$OUT/pair" "$OUT/run"
  [ -f "$OUT/pair/network1.gw" ] ||
    "$(bench_dir this)/orlan-generate" --seed 1 --nodes 1000 --retain 0.64 --extra 100 \
      --out "$OUT/pair" >/dev/null
  # mpirun as root needs these two; --bind-to none: the machine is shared.
  export OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
  k=${SETTING%:*} m=${SETTING#*:}
  case $mode in
    migration)
      for setting in $SETTINGS; do
        k=${setting%:*} m=${setting#*:}
        for seed in $SEEDS; do
          for build in $BENCH_BUILDS; do
            islands_job "$build" 3 1 "$seed" "$k" "$m" --generations "$G"
            islands_row "$build" migration "K=$k" "M=$m" "seed=$seed" "G=$G" "S3=$(islands_final_s3)"
          done
        done
      done ;;
    rate)
      for layout in $LAYOUTS; do
        ranks=${layout%:*} threads=${layout#*:}
        for build in $BENCH_BUILDS; do
          t0=$(bench_now)
          islands_job "$build" "$ranks" "$threads" 1 "$k" "$m" --generations "$G_SHORT"
          t1=$(bench_now)
          islands_job "$build" "$ranks" "$threads" 1 "$k" "$m" --generations "$G_LONG"
          t2=$(bench_now)
          spg=$(bench_per_generation "$(bench_elapsed "$t0" "$t1")" \
            "$(bench_elapsed "$t1" "$t2")" "$G_SHORT" "$G_LONG")
          rate=$(awk -v r="$ranks" -v n="$POPULATION" -v e="$ELITE" -v spg="$spg" \
            'BEGIN { printf "%.0f", r * (n - int(n * e)) / spg }')
          islands_row "$build" rate "ranks=$ranks" "threads=$threads" "children_per_s=$rate" \
            "load=$(cut -d' ' -f1 /proc/loadavg)"
        done
      done ;;
    s3)
      for seed in $SEEDS; do
        for layout in $LAYOUTS; do
          ranks=${layout%:*} threads=${layout#*:}
          for build in $BENCH_BUILDS; do
            # shellcheck disable=SC2046
            islands_job "$build" "$ranks" "$threads" "$seed" "$k" "$m" --generations 1000000 \
              --time-limit "$seconds_limit" $(bench_no_refine "$(bench_dir "$build")/orlan-islands")
            stopped=$(sed -n 's/^Stopped at generation \([0-9]*\) .*/\1/p' "$OUT/job.log")
            islands_row "$build" s3 "ranks=$ranks" "threads=$threads" "K=$k" "M=$m" "seed=$seed" \
              "seconds=$seconds_limit" "generations=$stopped" "S3=$(islands_final_s3)" \
              "load=$(cut -d' ' -f1 /proc/loadavg)"
          done
        done
      done ;;
    refine)
      for seed in $SEEDS; do
        for layout in $LAYOUTS; do
          ranks=${layout%:*} threads=${layout#*:}
          for build in $BENCH_BUILDS; do
            islands_job "$build" "$ranks" "$threads" "$seed" "$k" "$m" --generations "$G" \
              --refine-moves "$REFINE_MOVES"
            before=$(sed -n 's/^Refined from \([^ ]*\) to .*/\1/p' "$OUT/job.log")
            islands_row "$build" refine "ranks=$ranks" "threads=$threads" "K=$k" "M=$m" \
              "seed=$seed" "G=$G" "moves=$REFINE_MOVES" "S3_search=$before" "S3=$(islands_final_s3)"
          done
        done
      done ;;
    *) echo "bench.sh islands: unknown mode: $mode (migration, rate, s3 or refine)" >&2; exit 2 ;;
  esac
}
