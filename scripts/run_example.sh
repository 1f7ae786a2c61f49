#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The main job: installs what is missing, builds every program of ORLAN++ in build/normal
# (the window, orlan-batch, orlan-islands where MPI is found, orlan-generate) and aligns the example
# networks of examples/ with orlan-batch (a setting that takes a few seconds), then says where
# the results are and how to open the window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build/normal -j "$jobs"

out=build/example-output
mkdir -p "$out"
echo "== aligning examples/network1.gw to examples/network2.sif"
build/normal/orlan-batch \
  --network1 examples/network1.gw --network2 examples/network2.sif \
  --node-similarity examples/similarity.txt --alpha 0.5 --measure S3 \
  --population-size 2000 --generations 500 --elite-fraction 0.5 --output-frequency 5 \
  --output-dir "$out" --output-name example

echo
echo "The output files are in $out/:"
ls -1 "$out" | sed 's/^/  /'
echo "The best alignment is $out/example_final_alignment.txt, its statistics"
echo "$out/example_final_stats.txt and the conserved subgraph $out/example_final_visualize.sif."
echo "To open the window: build/normal/orlan"
