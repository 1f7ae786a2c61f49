# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# What the parts of scripts/bench.sh share, sourced by it: the wall clock, one timed run,
# seconds per generation from a short and a long run (the difference leaves out reading the
# networks, the first ranking and the output files), the median, and the build of another
# revision.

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

# bench_no_refine PROGRAM: "--refine 0", the search alone, for the builds of PROGRAM (orlan-batch
# or orlan-islands) in which a time limit alone refines (their --help offers "0 for none"), and
# nothing for the builds before, which do not refine unless asked to.
bench_no_refine() {
  if "$1" --help 2>/dev/null | grep -q '0 for none'; then echo "--refine 0"; fi
}

# bench_median: the median of the numbers on standard input, one a line (the lower middle one
# of an even count).
bench_median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)] }'; }

# bench_build_revision ROOT REV SRC BUILD TARGET...: clones the repository at ROOT into SRC
# (afresh), checks out REV there (with the npm packages of its web/ folder, if it has one)
# and builds TARGET... in BUILD as an optimised build
# (RelWithDebInfo, no window, tests or benchmarks) with JOBS jobs (default nproc); the logs go
# to BUILD.cmake.log and BUILD.build.log. Exits with a message when REV is unknown or the
# build fails.
bench_build_revision() {
  bench_root=$1 bench_rev=$2 bench_src=$3 bench_build=$4
  shift 4
  rm -rf "$bench_src"
  git clone -q "$bench_root" "$bench_src"
  git -C "$bench_src" checkout -q "$bench_rev" ||
    { echo "bench.sh: no revision $bench_rev in $bench_root" >&2; exit 1; }
  # The report page's npm packages, where REV has them: this tree's when they are the same.
  if [ -f "$bench_src/web/package-lock.json" ]; then
    if [ -d "$bench_root/web/node_modules" ] &&
      cmp -s "$bench_root/web/package-lock.json" "$bench_src/web/package-lock.json"; then
      cp -r "$bench_root/web/node_modules" "$bench_src/web/"
    else
      (cd "$bench_src/web" && npm ci --no-audit --no-fund >/dev/null 2>&1) ||
        { echo "bench.sh: npm ci failed in $bench_src/web" >&2; exit 1; }
    fi
  fi
  mkdir -p "$bench_build"
  cmake -S "$bench_src" -B "$bench_build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DORLAN_BUILD_UI=OFF -DORLAN_BUILD_TESTS=OFF -DORLAN_BUILD_BENCH=OFF \
    >"$bench_build.cmake.log" 2>&1 &&
    cmake --build "$bench_build" -j "${JOBS:-$(nproc)}" --target "$@" >"$bench_build.build.log" 2>&1 ||
    { echo "bench.sh: building $bench_rev failed (see $bench_build.build.log)" >&2; exit 1; }
}
