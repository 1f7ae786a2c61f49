# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# scripts/bench.sh step: seconds per generation of the builds (this one, and the --against
# one first), on the same network pairs, the builds' runs interleaved so that both see the
# same load.
#
# For each pair, thread count and build it runs orlan-batch --seed 7 at the default population
# (15 000 members, elite fraction 0.5) twice, with G_SHORT and G_LONG generations (G_LONG per
# pair, below), and takes
#   seconds per generation = (wall time of the long run - wall time of the short run)
#                            / (G_LONG - G_SHORT),
# which leaves out reading the networks, the first ranking and the output files; REPEAT times,
# reporting the median. Peak memory is the long run's maximum resident set size. The CPU
# seconds per generation (user + system, same difference) are reported beside: on a loaded
# machine they show the work itself, which the wall time mixes with waiting for a core.
#
# Environment: THREADS (default "1 2 4 8 15"; the word "default" runs without --threads, at
# the build's default thread count), REPEAT (default 3), G_SHORT (default 1), G_LONG_SMALL
# and G_LONG_LARGE (the long runs' generations, default 41 and 21: about a quarter of a
# second of generations at 15 threads or more, so that the start of a run and its jitter
# weigh little), PAIRS (default "small large"), ONE_THREAD_ON_EACH (default 0; with 1, each
# repetition's one-thread figure is the mean of one-thread runs pinned to each online
# processor in turn with taskset, every processor's figure also written to OUT/cpus.tsv: on
# a virtual machine whose processors differ in speed a single one-thread run measures
# whichever processor it lands on, while T threads run on several).
#
# The pairs, made by this build's orlan-generate (duplication-divergence, Network 2 a noisy
# copy):
#   small  --seed 2 --nodes 1000 --retain 0.605 --link 0.3: 1 000 / 8 117 against 1 020 / 8 162
#   large  --seed 10 --nodes 2400 --retain 0.57 --link 0.3 --extra 6741 --add 0.82:
#          2 400 / 16 394 against 9 141 / 41 724
#
# Writes OUT/results.tsv, tab separated:
#   pair build threads s_per_generation(median) runs(all, comma separated)
#   cpu_s_per_generation(median) peak_MiB(max) load(lowest-highest 1-minute load average
#   before the runs)
# and OUT/runs.tsv, one line per repetition: pair build threads s_per_generation
#   cpu_s_per_generation peak_kB load.

# Wall seconds, CPU seconds and peak resident kB of one run: build, pair, threads,
# generations.
step_run_once() {
  build=$1 pair=$2 threads=$3 generations=$4
  dir=$OUT/runs/$pair/$build
  mkdir -p "$dir"
  threads_option="--threads $threads"
  if [ "$threads" = default ]; then threads_option=; fi
  # shellcheck disable=SC2086
  bench_time "$dir/stdout.txt" "$dir/time_T${threads}_G${generations}.txt" \
    $PIN "$(bench_dir "$build")/orlan-batch" --network1 "$OUT/$pair/network1.gw" \
    --network2 "$OUT/$pair/network2.sif" --output-dir "$dir" \
    --output-name "T${threads}_G${generations}" --seed 7 --quiet --measure S3 \
    --population-size 15000 --elite-fraction 0.5 --generations "$generations" \
    $threads_option
}

# Seconds and CPU seconds per generation and peak kB of one setting: build, pair, threads.
step_per_generation() {
  of_build=$1 of_pair=$2 of_threads=$3
  # shellcheck disable=SC2046
  set -- $(step_run_once "$of_build" "$of_pair" "$of_threads" "$G_SHORT")
  short=$1 short_cpu=$2
  # shellcheck disable=SC2046
  set -- $(step_run_once "$of_build" "$of_pair" "$of_threads" "$G_LONG")
  printf '%.5f %.5f %d\n' "$(bench_per_generation "$short" "$1" "$G_SHORT" "$G_LONG")" \
    "$(bench_per_generation "$short_cpu" "$2" "$G_SHORT" "$G_LONG")" "$3"
}

# The same for one thread as the mean over every online processor, each run pinned to one.
step_per_generation_each_processor() {
  each_build=$1 each_pair=$2
  sum=0 sum_cpu=0 peak=0
  for cpu in $(seq 0 $(($(nproc) - 1))); do
    PIN="taskset -c $cpu"
    # shellcheck disable=SC2046
    set -- $(step_per_generation "$each_build" "$each_pair" 1)
    PIN=
    printf '%s\t%s\t%s\t%s\n' "$each_pair" "$each_build" "$cpu" "$1" >>"$OUT/cpus.tsv"
    sum=$(awk -v a="$sum" -v b="$1" 'BEGIN { print a + b }')
    sum_cpu=$(awk -v a="$sum_cpu" -v b="$2" 'BEGIN { print a + b }')
    if [ "$3" -gt "$peak" ]; then peak=$3; fi
  done
  awk -v s="$sum" -v c="$sum_cpu" -v k="$peak" -v n="$(nproc)" \
    'BEGIN { printf "%.5f %.5f %d\n", s / n, c / n, k }'
}

bench_step() {
  THREADS=${THREADS:-"1 2 4 8 15"}
  REPEAT=${REPEAT:-3}
  G_SHORT=${G_SHORT:-1}
  G_LONG_SMALL=${G_LONG_SMALL:-41}
  G_LONG_LARGE=${G_LONG_LARGE:-21}
  PAIRS=${PAIRS:-"small large"}
  PIN=
  generate=$(bench_dir this)/orlan-generate
  mkdir -p "$OUT/small" "$OUT/large"
  "$generate" --seed 2 --nodes 1000 --retain 0.605 --link 0.3 --out "$OUT/small" >/dev/null
  "$generate" --seed 10 --nodes 2400 --retain 0.57 --link 0.3 --extra 6741 --add 0.82 \
    --out "$OUT/large" >/dev/null

  printf 'pair\tbuild\tthreads\ts_per_generation\truns\tcpu_s_per_generation\tpeak_MiB\tload\n' \
    >"$OUT/results.tsv"
  # Each repetition runs every thread count and every build, so that a change of the
  # machine's speed during the script (other virtual machines on the host) reaches every
  # setting alike.
  runs=$OUT/runs.tsv
  : >"$runs"
  : >"$OUT/cpus.tsv"
  for pair in $PAIRS; do
    if [ "$pair" = small ]; then G_LONG=$G_LONG_SMALL; else G_LONG=$G_LONG_LARGE; fi
    for _ in $(seq "$REPEAT"); do
      for threads in $THREADS; do
        load=$(cut -d' ' -f1 /proc/loadavg)
        for build in $BENCH_BUILDS; do
          if [ "$threads" = 1 ] && [ "${ONE_THREAD_ON_EACH:-0}" = 1 ]; then
            # shellcheck disable=SC2046
            set -- $(step_per_generation_each_processor "$build" "$pair")
          else
            # shellcheck disable=SC2046
            set -- $(step_per_generation "$build" "$pair" "$threads")
          fi
          printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$pair" "$build" "$threads" "$1" "$2" "$3" \
            "$load" >>"$runs"
        done
      done
    done
    for threads in $THREADS; do
      for build in $BENCH_BUILDS; do
        awk -F'\t' -v p="$pair" -v bu="$build" -v t="$threads" \
          '$1 == p && $2 == bu && $3 == t' "$runs" >"$OUT/setting.tsv"
        all=$(cut -f4 "$OUT/setting.tsv" | paste -sd, -)
        med=$(cut -f4 "$OUT/setting.tsv" | bench_median)
        cpu_med=$(cut -f5 "$OUT/setting.tsv" | bench_median)
        mb=$(cut -f6 "$OUT/setting.tsv" | sort -n | tail -1 | awk '{ printf "%.1f", $1 / 1024 }')
        loads=$(cut -f7 "$OUT/setting.tsv" | sort -g | sed -n '1p;$p' | paste -sd- -)
        printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$pair" "$build" "$threads" "$med" "$all" \
          "$cpu_med" "$mb" "$loads" |
          tee -a "$OUT/results.tsv"
      done
    done
  done
}
