# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# scripts/bench.sh step-scaling: whole runs of orlan-batch on network pairs of growing size, a
# fixed seed, thread counts 1, 2, 4, 8 and every core, each build in turn (the --against one
# first) at each size and thread count. For each it runs the search twice, with G_SHORT and
# G_LONG generations, and takes
#   seconds per generation = (wall time of the long run - wall time of the short run)
#                            / (G_LONG - G_SHORT),
# which leaves out reading the networks, the first ranking and the output files. It also
# reports children per second (N - E children per generation), the peak resident memory of
# the long run (/usr/bin/time -v) and the speedup over one thread.
#
# Environment: SIZES (default "1000:8000:402 5000:40000:62 15000:100000:10": Network 1 nodes,
# edges and G_LONG; Network 2 has 1.1 x the nodes and 1.25 x the edges), THREADS (default
# "1 2 4 8 <all cores>"), POPULATION (default 400), ELITE (default 0.5), G_SHORT (default 2).
#
# Prints one table row per run and writes them, tab separated, to OUT/results.tsv:
#   build n1 e1 n2 e2 threads s_per_generation children_per_s peak_MB speedup budget_MB
# budget_MB is the memory the run needs at least: its permutations, (2N - E) x N2 x 4 bytes,
# plus everything a run of the same networks holds with a population of 2 (networks, edge
# lookups, one thread's scratch, the program itself).

# A random edge list: n nodes named p0 .. p(n-1), first a random tree (so that every node
# appears), then random edges up to m, no self-loops and no repeats. With keep = 1 and a
# source file, Network 2 is made instead: the source's edges kept with probability 0.9, a
# tree edge for every node beyond the source's, then random edges up to m.
scaling_network() {
  awk -v n="$1" -v m="$2" -v seed="$3" -v source="${4:-}" '
    function add(a, b,   key) {
      if (a == b) return 0
      key = a < b ? a " " b : b " " a
      if (key in taken) return 0
      taken[key] = 1; count++; print "p" a, "p" b; return 1
    }
    BEGIN {
      srand(seed); count = 0; first = 1
      if (source != "") {
        while ((getline line < source) > 0) {
          split(line, w, " "); a = substr(w[1], 2) + 0; b = substr(w[2], 2) + 0
          if (rand() < 0.9) add(a, b)
          if (a >= first) first = a + 1
          if (b >= first) first = b + 1
        }
      }
      for (v = first; v < n; v++) if (v > 0) add(v, int(rand() * v))
      while (count < m) add(int(rand() * n), int(rand() * n))
    }'
}

# Wall seconds, CPU seconds and peak resident kB of one run: build, threads, generations,
# Network 1 size, run directory, and optionally the population size, elite fraction and output
# name (default POPULATION, ELITE, T<threads>_G<generations>).
scaling_run_once() {
  build=$1 threads=$2 generations=$3 n1=$4 dir=$5
  population=${6:-$POPULATION} elite=${7:-$ELITE} name=${8:-T${threads}_G${generations}}
  bench_time "$dir/stdout.txt" "$dir/time_${name}.txt" "$(bench_dir "$build")/orlan-batch" \
    --network1 "$OUT/net_${n1}_1.txt" --network2 "$OUT/net_${n1}_2.txt" \
    --output-dir "$dir" --output-name "$name" --seed 7 --quiet \
    --population-size "$population" --elite-fraction "$elite" --generations "$generations" \
    --threads "$threads"
}

bench_step_scaling() {
  SIZES=${SIZES:-"1000:8000:402 5000:40000:62 15000:100000:10"}
  THREADS=${THREADS:-"1 2 4 8 $(nproc)"}
  POPULATION=${POPULATION:-400}
  ELITE=${ELITE:-0.5}
  G_SHORT=${G_SHORT:-2}
  printf 'build\tn1\te1\tn2\te2\tthreads\ts_per_generation\tchildren_per_s\tpeak_MB\tspeedup\tbudget_MB\n' >"$OUT/results.tsv"
  printf '%-7s %6s %7s %6s %7s %3s %12s %12s %9s %8s %10s\n' build n1 e1 n2 e2 T s/gen children/s peak_MB speedup budget_MB
  declare -A fixed_kb base
  for size in $SIZES; do
    n1=${size%%:*} rest=${size#*:}
    e1=${rest%%:*} g_long=${rest#*:}
    n2=$((n1 + n1 / 10)) e2=$((e1 + e1 / 4))
    [ -s "$OUT/net_${n1}_1.txt" ] || scaling_network "$n1" "$e1" 1 >"$OUT/net_${n1}_1.txt"
    [ -s "$OUT/net_${n1}_2.txt" ] || scaling_network "$n2" "$e2" 2 "$OUT/net_${n1}_1.txt" >"$OUT/net_${n1}_2.txt"
    for build in $BENCH_BUILDS; do
      dir="$OUT/runs_${n1}_$build"
      mkdir -p "$dir"
      # The fixed part of the memory: the same networks with a population of 2, one thread.
      # shellcheck disable=SC2046
      set -- $(scaling_run_once "$build" 1 1 "$n1" "$dir" 2 0.5 fixed)
      fixed_kb[$build]=$3
      base[$build]=
    done
    for t in $THREADS; do
      for build in $BENCH_BUILDS; do
        dir="$OUT/runs_${n1}_$build"
        # shellcheck disable=SC2046
        set -- $(scaling_run_once "$build" "$t" "$G_SHORT" "$n1" "$dir")
        short=$1
        # shellcheck disable=SC2046
        set -- $(scaling_run_once "$build" "$t" "$g_long" "$n1" "$dir")
        long=$1 peak=$3
        spg=$(bench_per_generation "$short" "$long" "$G_SHORT" "$g_long")
        line=$(awk -v spg="$spg" -v p="$POPULATION" -v build="$build" \
          -v f="$ELITE" -v n2="$n2" -v peak="$peak" -v fixed="${fixed_kb[$build]}" \
          -v base="${base[$build]}" -v n1="$n1" -v e1="$e1" -v e2="$e2" -v t="$t" 'BEGIN {
            elite = int(p * f); children = p - elite
            speed = base == "" ? 1 : base / spg
            budget = ((2 * p - elite) * n2 * 4) / 1048576 + fixed / 1024
            printf "%s\t%d\t%d\t%d\t%d\t%d\t%.5f\t%.0f\t%.1f\t%.2f\t%.1f\n",
                   build, n1, e1, n2, e2, t, spg, children / spg, peak / 1024, speed, budget }')
        [ -n "${base[$build]}" ] || base[$build]=$(echo "$line" | cut -f7)
        echo "$line" >>"$OUT/results.tsv"
        echo "$line" | awk -F'\t' '{ printf "%-7s %6s %7s %6s %7s %3s %12s %12s %9s %8s %10s\n",
                                     $1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11 }'
      done
    done
  done
}
