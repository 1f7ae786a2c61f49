#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Renders the hand-drawn icon desktop/orlan.svg into the PNG sizes that are installed with the
# desktop entry (desktop/orlan-48.png, -128.png, -256.png). The PNGs are committed, so a build
# never needs the renderer; run this after changing the SVG.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_deps.sh
for size in 48 128 256; do
  rsvg-convert --width "$size" --height "$size" desktop/orlan.svg >"desktop/orlan-$size.png"
  echo "wrote desktop/orlan-$size.png"
done
