# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# scripts/bench.sh refine: quality of the plain search and of the search with refinement
# against wall time, on two yeast-sized pairs made by this build's orlan-generate: a
# duplication-divergence Network 1 (1 000 nodes, 7 863 edges) and a noisy copy with 5 % and
# with 15 % of its edges moved (that share removed, as many random edges added; no extra
# nodes, names kept, so the true map is the identity of names). For every total time T it
# runs `--time-limit T --refine 0` (plain; `--time-limit T` for builds before a time limit
# alone refined) and `--time-limit T --refine 90%` (refined, the share the manual
# recommends) on all threads, each build in turn (the --against one first), and
# scores the true map itself (--evaluate).
#
# Environment: TIMES (default "10 30 60 120"), REPEATS (default 3), THREADS (default nproc),
# NOISES (default "05 15").
#
# Prints and appends to OUT/results.tsv one row per run:
#   noise build mode total_s repeat S3 EC node_correctness refined_from moves
#   moves_per_s_per_thread
# (the refinement's rate over its 90 % of the time).

refine_field() { sed -n "s/^$1 //p" "$2" | tail -1; }

bench_refine() {
  local times=${TIMES:-"10 30 60 120"} repeats=${REPEATS:-3} threads=${THREADS:-$(nproc)}
  local noises=${NOISES:-"05 15"} noise pair repeat total build mode extra log stats line
  local from moves rate batch
  : >"$OUT/results.tsv"
  for noise in $noises; do
    pair=$OUT/pair$noise
    mkdir -p "$pair"
    "$(bench_dir this)/orlan-generate" --seed 1 --nodes 1000 --extra 0 --retain 0.57 --link 0.5 \
      --remove 0.$noise --add 0.$noise --out "$pair" >/dev/null
    awk 'BEGIN { for (i = 1; i <= 1000; i++) printf "P%04d P%04d\n", i, i }' >"$pair/true.txt"
    "$(bench_dir this)/orlan-batch" --network1 "$pair/network1.gw" \
      --network2 "$pair/network2.sif" --evaluate "$pair/true.txt" >"$pair/true_stats.txt"
    printf '%s\t\ttrue\t0\t0\t%s\t%s\t%s\t\t\t\n' "$noise" \
      "$(refine_field S3_score "$pair/true_stats.txt")" \
      "$(refine_field EC_score "$pair/true_stats.txt")" \
      "$(refine_field node_correctness "$pair/true_stats.txt")" | tee -a "$OUT/results.tsv"
  done

  for repeat in $(seq 1 "$repeats"); do
    for total in $times; do
      for noise in $noises; do
        pair=$OUT/pair$noise
        for build in $BENCH_BUILDS; do
          batch=$(bench_dir "$build")/orlan-batch
          for mode in plain refined; do
            extra=$(bench_no_refine "$batch")
            [ "$mode" = refined ] && extra="--refine 90%"
            log=$OUT/log_${noise}_${build}_${mode}_${total}_$repeat.txt
            # shellcheck disable=SC2086
            "$batch" --network1 "$pair/network1.gw" --network2 "$pair/network2.sif" \
              --output-dir "$pair" --output-name "${build}_$mode" --threads "$threads" \
              --time-limit "$total" $extra --quiet >"$log"
            stats=$pair/${build}_${mode}_final_stats.txt
            line=$(grep '^Refined from' "$log" || true)
            from=$(echo "$line" | awk '{ print $3 }')
            moves=$(echo "$line" | awk '{ print $7 }')
            rate=""
            [ -n "$moves" ] &&
              rate=$(awk "BEGIN { printf \"%.0f\", $moves / ($threads * $total * 0.9) }")
            printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$noise" "$build" "$mode" \
              "$total" "$repeat" "$(refine_field S3_score "$stats")" \
              "$(refine_field EC_score "$stats")" "$(refine_field node_correctness "$stats")" \
              "$from" "$moves" "$rate" | tee -a "$OUT/results.tsv"
          done
        done
      done
    done
  done
}
