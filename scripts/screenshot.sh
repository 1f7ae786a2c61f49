#!/usr/bin/env bash
# Takes a screenshot of the ORLAN++ window in a private X server (Xvfb) and writes it to
# docs/orlan-window.png.
#
#   scripts/screenshot.sh [ORLAN]   ORLAN: the window program (default build/normal/orlan,
#                                    built first when missing)
set -euo pipefail
cd "$(dirname "$0")/.."

orlan=${1:-build/normal/orlan}
if [ ! -x "$orlan" ]; then
  bash scripts/install_deps.sh
  cmake -S . -B build/normal -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build/normal --target orlan -j "$(nproc 2>/dev/null || echo 2)"
fi

work=$(mktemp -d)
xvfb_pid=
orlan_pid=
cleanup() {
  [ -n "$orlan_pid" ] && kill "$orlan_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# -displayfd: the server picks a free display and writes its number.
Xvfb -displayfd 3 -screen 0 800x700x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

"$orlan" -geometry +0+0 >/dev/null &
orlan_pid=$!
for _ in $(seq 100); do xwininfo -name "ORLAN++" >/dev/null 2>&1 && break; sleep 0.1; done
sleep 1  # let the window draw itself
mkdir -p docs
xwd -silent -name "ORLAN++" | xwdtopnm 2>/dev/null | pnmtopng >docs/orlan-window.png
echo "wrote docs/orlan-window.png"
