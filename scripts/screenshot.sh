#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Takes screenshots of the ORLAN++ window in a private X server (Xvfb): the window as it
# opens (docs/orlan-window.png), the window during a run of the example networks with the
# default settings and a time limit of 16 seconds, half of it refining, beside its progress
# chart (docs/orlan-running.png), and the box at the end of that run beside the chart, which
# then shows the refinement too (docs/orlan-result.png).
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

# -displayfd: the server picks a free display and writes its number. The screen is wide
# enough for the chart window to open beside the main window.
Xvfb -displayfd 3 -screen 0 1100x800x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$work/display")

# Started in the scratch directory, so that the run's fields show short relative paths.
ln -s "$PWD/examples" "$work/examples"
mkdir -p "$work/results"
orlan=$(realpath "$orlan")
(cd "$work" && exec "$orlan" -geometry +0+0 >/dev/null) &
orlan_pid=$!
for _ in $(seq 100); do xwininfo -name "ORLAN++" >/dev/null 2>&1 && break; sleep 0.1; done
sleep 1  # let the window draw itself
mkdir -p docs
xwd -silent -name "ORLAN++" | xwdtopnm 2>/dev/null | pnmtopng >docs/orlan-window.png
echo "wrote docs/orlan-window.png"

# Fills the field whose middle is at x, y of the window (its layout) with a text, as a user
# types it, and leaves the field.
window=$(xdotool search --name '^ORLAN\+\+$' | head -n1)
type_into() {
  xdotool mousemove --window "$window" "$1" "$2" click 1
  xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 1 "$3"
  xdotool key Tab
}
type_into 405 45 examples/network1.gw
type_into 405 79 examples/network2.sif
type_into 405 113 results
type_into 405 147 example
# A job of 16 seconds, the second half refining: the chart goes on through the refinement.
type_into 44 652 16
type_into 218 652 50%
xdotool mousemove --window "$window" 137 591 click 1  # Run ORLAN++
xdotool mousemove 1090 790  # off the windows
# The pictures are taken while the job runs, some generations in: every half second both
# windows are captured as long as the main window's title says the job is running, for at
# most 10 seconds of the job; the last pair taken while it ran is kept. A fast machine may
# end the job sooner, so the state of the window decides, not a fixed wait.
for _ in $(seq 600); do xwininfo -name "ORLAN++ progress" >/dev/null 2>&1 && break; sleep 0.1; done
shots=0
for _ in $(seq 20); do
  sleep 0.5
  xwd -silent -name "ORLAN++ is running" 2>/dev/null | xwdtopnm 2>/dev/null >"$work/main-next.pnm" \
    || break
  xwd -silent -name "ORLAN++ progress" 2>/dev/null | xwdtopnm 2>/dev/null >"$work/chart-next.pnm" \
    || break
  # Kept only when the job was still running after both captures.
  xwininfo -name "ORLAN++ is running" >/dev/null 2>&1 || break
  mv "$work/main-next.pnm" "$work/main.pnm"
  mv "$work/chart-next.pnm" "$work/chart.pnm"
  shots=$((shots + 1))
done
[ "$shots" -gt 0 ] || { echo "the job ended before its window could be captured" >&2; exit 1; }
ppmmake white 12 8 >"$work/gap.pnm"
pnmcat -lr -jtop -white "$work/main.pnm" "$work/gap.pnm" "$work/chart.pnm" | pnmtopng \
  >docs/orlan-running.png
echo "wrote docs/orlan-running.png"

# The end of the job: the result box, and the chart with the refinement.
for _ in $(seq 600); do xwininfo -name "ORLAN++ result" >/dev/null 2>&1 && break; sleep 0.1; done
xwininfo -name "ORLAN++ result" >/dev/null 2>&1 || { echo "the job showed no result box" >&2; exit 1; }
# Below the box, as a window manager would place them side by side on a larger screen.
xdotool search --name '^ORLAN\+\+ progress$' windowmove 0 200
sleep 1
xwd -silent -name "ORLAN++ result" | xwdtopnm 2>/dev/null >"$work/result.pnm"
xwd -silent -name "ORLAN++ progress" | xwdtopnm 2>/dev/null >"$work/chart.pnm"
pnmcat -lr -jtop -white "$work/result.pnm" "$work/gap.pnm" "$work/chart.pnm" | pnmtopng \
  >docs/orlan-result.png
echo "wrote docs/orlan-result.png"
