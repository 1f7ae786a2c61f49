#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole-run benchmarks, one command each, of this tree's build and, with --against REV, of
# a build of REV made in a scratch clone, side by side: where a command repeats its runs, the
# two builds' runs alternate, so that both see the same load.
#
#   scripts/bench.sh COMMAND [--against REV] [--build DIR] [--out DIR]
#
# COMMAND
#   step           seconds per generation on a small and a large generated pair
#   step-scaling   seconds per generation, children per second and memory as the networks
#                  and the threads grow
#   quality        S3 and node correctness at a time limit on the real protein networks
#   islands MODE   orlan-islands: migration, rate, s3 or refine
#   draw           the time --draw adds to scoring an alignment
#   refine         quality against wall time of the plain search and of --refine 90%
# Options
#   --against REV  also measure REV (a commit, tag or branch of this repository), cloned into
#                  OUT/against-src and built in OUT/against-build; without it, only this
#                  build is measured (there is no default revision)
#   --build DIR    this tree's build (default build/normal), holding orlan-batch and
#                  orlan-generate, and orlan-islands for islands
#   --out DIR      outputs and results.tsv (default /tmp/orlan-bench-COMMAND)
# Each command's settings are environment variables, listed at the top of its part,
# scripts/bench/COMMAND.sh; JOBS is the build jobs for --against (default nproc).
#
# Example: scripts/bench.sh step --against v1.4.0 --out /tmp/bench-step
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
usage() {
  echo "usage: scripts/bench.sh step|step-scaling|quality|islands MODE|draw|refine" \
    "[--against REV] [--build DIR] [--out DIR]" >&2
  exit 2
}

[ $# -ge 1 ] || usage
COMMAND=$1
shift
MODE=
case $COMMAND in
  step | step-scaling | quality | draw | refine) ;;
  islands)
    [ $# -ge 1 ] || usage
    MODE=$1
    shift
    ;;
  *) usage ;;
esac

AGAINST=
THIS_BUILD=$ROOT/build/normal
OUT=/tmp/orlan-bench-$COMMAND
while [ $# -gt 0 ]; do
  case $1 in
    --against) [ $# -ge 2 ] || usage; AGAINST=$2; shift 2 ;;
    --build) [ $# -ge 2 ] || usage; THIS_BUILD=$(realpath "$2"); shift 2 ;;
    --out) [ $# -ge 2 ] || usage; OUT=$2; shift 2 ;;
    *) usage ;;
  esac
done
mkdir -p "$OUT"
OUT=$(realpath "$OUT")

# shellcheck source=scripts/bench/lib.sh
. "$ROOT/scripts/bench/lib.sh"

[ -x "$THIS_BUILD/orlan-batch" ] ||
  { echo "bench.sh: no orlan-batch in $THIS_BUILD (build it first, or name one with --build)" >&2; exit 1; }

# BENCH_BUILDS: the builds' labels in the order their runs go; bench_dir LABEL: the build's
# folder.
declare -A BENCH_DIRS=([this]=$THIS_BUILD)
BENCH_BUILDS=this
if [ -n "$AGAINST" ]; then
  targets="orlan-batch orlan-generate"
  [ "$COMMAND" = islands ] && targets="$targets orlan-islands"
  # shellcheck disable=SC2086
  bench_build_revision "$ROOT" "$AGAINST" "$OUT/against-src" "$OUT/against-build" $targets
  BENCH_DIRS[against]=$OUT/against-build
  BENCH_BUILDS="against this"
fi
bench_dir() { echo "${BENCH_DIRS[$1]}"; }

# shellcheck disable=SC1090
. "$ROOT/scripts/bench/$COMMAND.sh"
echo "load before: $(uptime)"
"bench_${COMMAND//-/_}" $MODE
echo "load after: $(uptime)"
