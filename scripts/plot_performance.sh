#!/bin/sh
# SPDX-License-Identifier: MIT
# Plots children per second against Network 1's size, one line per thread count, from the
# results.tsv of `scripts/bench.sh step-scaling` (this build's rows), with gnuplot (Debian
# package gnuplot-nox).
#
# usage: scripts/plot_performance.sh [RESULTS [PNG]]
#   RESULTS  default /tmp/orlan-bench-step-scaling/results.tsv
#   PNG      default docs/performance.png
set -eu

RESULTS=${1:-/tmp/orlan-bench-step-scaling/results.tsv}
PNG=${2:-docs/performance.png}
DATA=$(mktemp)
trap 'rm -f "$DATA"' EXIT

# One gnuplot data block per thread count: n1, children per second.
threads=$(awk -F'\t' 'NR > 1 && $1 == "this" { print $6 }' "$RESULTS" | sort -n -u)
plots=""
index=0
for t in $threads; do
  awk -F'\t' -v t="$t" 'NR > 1 && $1 == "this" && $6 == t { print $2, $8 }' "$RESULTS" >> "$DATA"
  printf '\n\n' >> "$DATA"
  plots="$plots${plots:+, }'$DATA' index $index using 1:2 with linespoints lw 2 pt 7 title 'T = $t'"
  index=$((index + 1))
done

gnuplot <<EOF
set terminal png size 900,560 font ",11"
set output '$PNG'
set title "orlan-batch: children bred and scored per second"
set xlabel "Network 1 nodes / edges (Network 2: 1.1 x the nodes, 1.25 x the edges)"
set ylabel "children per second"
set logscale xy
set xrange [700:22000]
set format y "%.0f"
set xtics ("1 000 / 8 000" 1000, "5 000 / 40 000" 5000, "15 000 / 100 000" 15000)
set grid
set key top right
plot $plots
EOF
echo "wrote $PNG"
