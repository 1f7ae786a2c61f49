#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the same seeded jobs with two builds of orlan-batch side by side and compares every
# file they write, their logs and exit statuses: the check that a change leaves results as
# they were. The jobs cover S3, EC and ICS, the similarity matrix at a non-dyadic weight, sparse
# pairs, periodic outputs, one and several threads, the refinement, and (when DATA holds the
# real networks) a yeast pair.
#
#   scripts/compare_seeded.sh OLD/orlan-batch NEW/orlan-batch [DATA]
#
# DATA: the folder of spombe.el and spombe+15.el (default ../shared/data). Exits 1 when any
# job differs (its diff is left in the scratch folder named at the end).
set -euo pipefail
[ $# -ge 2 ] || { echo "usage: scripts/compare_seeded.sh OLD NEW [DATA]" >&2; exit 2; }
old=$(realpath "$1"); new=$(realpath "$2")
cd "$(dirname "$0")/.."
ex=$PWD/examples
data=$(realpath "${3:-../shared/data}" 2>/dev/null || true)
work=$(mktemp -d)

common="--network1 $ex/network1.gw --network2 $ex/network2.sif"
jobs=(
  "s3_t1|$common --seed 9 --population-size 300 --generations 40 --threads 1"
  "s3_t4_frequency|$common --seed 9 --population-size 300 --generations 40 --threads 4 --output-frequency 4"
  "ics_alpha045_t1|$common --node-similarity $ex/similarity.txt --alpha 0.45 --measure ICS --seed 5 --population-size 300 --generations 30 --threads 1"
  "ics_alpha045_t4|$common --node-similarity $ex/similarity.txt --alpha 0.45 --measure ICS --seed 5 --population-size 300 --generations 30 --threads 4"
  "ec_pairs_t3|$common --similarity-pairs $ex/similarity_pairs.tsv --alpha 0.3 --measure EC --seed 2 --population-size 200 --generations 30 --threads 3 --elite-fraction 0.37"
  "refine_t1|$common --seed 4 --population-size 200 --generations 10 --threads 1 --refine-moves 300000"
  "refine_t4|$common --seed 4 --population-size 200 --generations 10 --threads 4 --refine-moves 300000"
)
if [ -f "$data/spombe.el" ] && [ -f "$data/spombe+15.el" ]; then
  yeast="--network1 $data/spombe.el --network2 $data/spombe+15.el"
  jobs+=("spombe_t4|$yeast --seed 3 --population-size 200 --generations 15 --threads 4"
         "spombe_refine_t2|$yeast --seed 3 --population-size 100 --generations 5 --threads 2 --refine-moves 500000")
fi

differ=0
for job in "${jobs[@]}"; do
  name=${job%%|*}
  read -r -a args <<<"${job#*|}"
  for side in old new; do
    bin=$old; [ "$side" = new ] && bin=$new
    mkdir -p "$work/$side/$name/out"
    (cd "$work/$side/$name" && { "$bin" "${args[@]}" --output-dir out --output-name run \
       >log.txt 2>err.txt; echo $? >status; })
  done
  if diff -r "$work/old/$name" "$work/new/$name" >"$work/$name.diff"; then
    echo "$name: identical ($(ls "$work/new/$name/out" | wc -l) files, status $(cat "$work/new/$name/status"))"
  else
    echo "$name: DIFFERS (see $work/$name.diff)"
    differ=1
  fi
done
[ "$differ" -eq 0 ] && rm -rf "$work"
exit "$differ"
