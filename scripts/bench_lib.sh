# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# The timing that the benchmark scripts share, sourced by them (POSIX sh; bash can source it
# too): the wall clock, one timed run, and seconds per generation from a short and a long run
# (the difference leaves out reading the networks, the first ranking and the output files).

# The wall clock in nanoseconds.
bench_now() { date +%s%N; }

# bench_elapsed STARTED ENDED: prints the seconds between two readings of bench_now.
bench_elapsed() { awk -v ns=$(($2 - $1)) 'BEGIN { printf "%.9f\n", ns / 1e9 }'; }

# bench_time OUT LOG COMMAND [ARGUMENT]...: runs COMMAND under /usr/bin/time -v, its standard
# output into OUT, its standard error followed by the time report into LOG, and prints
# "wall_seconds cpu_seconds peak_kB" (CPU: user + system; peak: the maximum resident set
# size). When COMMAND fails, prints nothing and returns its exit status.
bench_time() {
  bench_out=$1 bench_log=$2
  shift 2
  bench_started=$(bench_now)
  /usr/bin/time -v "$@" >"$bench_out" 2>"$bench_log" || return
  bench_wall=$(bench_elapsed "$bench_started" "$(bench_now)")
  awk -v wall="$bench_wall" '
    /Maximum resident set size/ { rss = $NF }
    /User time|System time/ { cpu += $NF }
    END { printf "%.4f %.4f %d\n", wall, cpu, rss }' "$bench_log"
}

# bench_per_generation SHORT LONG G_SHORT G_LONG: prints (LONG - SHORT) / (G_LONG - G_SHORT),
# the seconds per generation of runs of G_SHORT and G_LONG generations that took SHORT and
# LONG seconds, unrounded (the callers round it as their tables do).
bench_per_generation() {
  awk -v a="$1" -v b="$2" -v g="$(($4 - $3))" 'BEGIN { printf "%.17g\n", (b - a) / g }'
}
