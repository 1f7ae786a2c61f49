#!/usr/bin/env bash
# Checks the Debian package from its files alone: unpacks it into a scratch root (dpkg -x),
# runs the installed orlan-batch (--version, then the example job of scripts/run_example.sh on
# the installed example networks, with its pictures), that the Graphviz libraries of the
# pictures are dependencies, checks the desktop entry with desktop-file-validate and
# every man page with mandoc and man, and that every installed program has a man page, finds
# its libraries and names no file of the source tree.
#
#   scripts/check_package.sh [DEB]   DEB: the package (default: the one scripts/package.sh made)
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(ls build/package/orlan_*.deb)}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "check_package: $*" >&2; exit 1; }

echo "== package $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
[ "$(dpkg-deb --field "$deb" Package)" = orlan ] || fail "package name is not orlan"
depends=$(dpkg-deb --field "$deb" Depends)
grep -q 'libc6' <<<"$depends" || fail "no computed dependencies: $depends"
for library in libgvc6 libcgraph6; do
  grep -q "$library" <<<"$depends" || fail "the pictures' $library is not a dependency: $depends"
done
dpkg -x "$deb" "$root"
usr=$root/usr

echo "== installed programs"
version=$("$usr/bin/orlan-batch" --version)
echo "$version"
[ "$version" = "orlan-batch (ORLAN++) $(dpkg-deb --field "$deb" Version)" ] ||
  fail "orlan-batch --version does not give the package version"
for program in "$usr"/bin/*; do
  name=$(basename "$program")
  [ -f "$usr/share/man/man1/$name.1" ] || fail "no man page for $name"
  if ldd "$program" | grep 'not found'; then fail "$name misses libraries"; fi
done
for program in orlan orlan-batch orlan-generate; do
  [ -x "$usr/bin/$program" ] || fail "$program is not installed"
done
if grep -rlF "$PWD" "$root"; then fail "installed files name the source tree $PWD"; fi

echo "== man pages"
for page in "$usr"/share/man/man1/*.1; do
  mandoc -Tlint -W warning "$page" || fail "mandoc finds faults in $(basename "$page")"
  problems=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$problems" ] || fail "man -l warns about $(basename "$page"): $problems"
  echo "$(basename "$page"): clean"
done

echo "== desktop entry"
entry=$usr/share/applications/orlan.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects orlan.desktop"
exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
[ -x "$usr/bin/$exec_program" ] || fail "the entry starts $exec_program, which is not installed"
for size in 48x48 128x128 256x256; do
  file "$usr/share/icons/hicolor/$size/apps/orlan.png" | grep -q "PNG image data, ${size/x/ x }" ||
    fail "no $size icon"
done
echo "orlan.desktop: valid, starts $exec_program, icons in place"

echo "== the example job from the installed files"
examples=$usr/share/doc/orlan/examples
out=$root/example-output
mkdir "$out"
(cd "$root" && "$usr/bin/orlan-batch" \
  --network1 "$examples/network1.gw" --network2 "$examples/network2.sif" \
  --node-similarity "$examples/similarity.txt" --alpha 0.5 --measure S3 \
  --population-size 2000 --generations 500 --elite-fraction 0.5 --output-frequency 5 \
  --output-dir "$out" --output-name example --quiet --draw >"$root/example.log")
tail -n 5 "$root/example.log"
for file in final_alignment.txt final_stats.txt final_visualize.sif stats.txt conserved.svg \
    progress.svg; do
  [ -s "$out/example_$file" ] || fail "the example job wrote no example_$file"
done
[ "$(wc -l <"$out/example_final_alignment.txt")" -eq 500 ] ||
  fail "the final alignment does not have 500 lines"
grep '^node_correctness' "$out/example_final_stats.txt"
file "$out/example_conserved.png" | grep -q 'PNG image data' ||
  fail "the example job drew no PNG of the conserved subnetwork"
echo "package checks passed"
