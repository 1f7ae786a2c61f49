#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian package from its files alone: runs lintian on it (any error or warning
# fails the check), unpacks it into a scratch root (dpkg -x), runs the installed orlan-batch
# (--version, then the example job of scripts/run_example.sh on the installed example
# networks, with its pictures), that the Graphviz libraries of the pictures are dependencies,
# checks the desktop entry with desktop-file-validate and every man page with mandoc and man,
# and that every installed program has a compressed man page, finds its libraries and names no
# file of the source tree, and that Debian's python3 imports the installed module.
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
grep -q 'libigraph3' <<<"$depends" || fail "igraph's library is not a dependency: $depends"
for library in libgvc6 libcgraph6; do
  grep -q "$library" <<<"$depends" || fail "the pictures' $library is not a dependency: $depends"
done

echo "== lintian"
command -v lintian >/dev/null || fail "no lintian (scripts/install_deps.sh installs it)"
# Informational tags (I:) are shown but do not fail the check.
status=0
report=$(lintian --display-info --fail-on error,warning "$deb" 2>&1) || status=$?
[ -z "$report" ] || echo "$report"
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings (or could not run)"
echo "lintian: no error, no warning"

dpkg -x "$deb" "$root"
usr=$root/usr

echo "== installed programs"
version=$("$usr/bin/orlan-batch" --version)
echo "$version"
# The package version without its Debian revision, then the commit of a checkout build.
upstream=$(dpkg-deb --field "$deb" Version)
upstream=${upstream%-*}
[[ "$version" =~ ^"orlan-batch (ORLAN++) $upstream"( \(commit [0-9a-f]{12}(-dirty)?\))?$ ]] ||
  fail "orlan-batch --version does not give the package version $upstream"
for doc in copyright changelog.Debian.gz; do
  [ -f "$usr/share/doc/orlan/$doc" ] || fail "no $doc in /usr/share/doc/orlan"
done
for program in "$usr"/bin/*; do
  name=$(basename "$program")
  [ -f "$usr/share/man/man1/$name.1.gz" ] || fail "no compressed man page for $name"
  if ldd "$program" | grep 'not found'; then fail "$name misses libraries"; fi
done
for program in orlan orlan-batch orlan-generate; do
  [ -x "$usr/bin/$program" ] || fail "$program is not installed"
done
if grep -rlF "$PWD" "$root"; then fail "installed files name the source tree $PWD"; fi

echo "== man pages"
for page in "$usr"/share/man/man1/*; do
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
for file in README.md network1.gw network2.sif similarity.txt similarity_pairs.tsv; do
  [ -s "$examples/$file" ] || fail "the package has no examples/$file"
done
out=$root/example-output
mkdir "$out"
(cd "$root" && "$usr/bin/orlan-batch" \
  --network1 "$examples/network1.gw" --network2 "$examples/network2.sif" \
  --node-similarity "$examples/similarity.txt" --alpha 0.5 --measure S3 \
  --population-size 2000 --generations 500 --elite-fraction 0.5 --output-frequency 5 \
  --output-dir "$out" --output-name example --quiet --draw --report >"$root/example.log")
tail -n 5 "$root/example.log"
for file in final_alignment.txt final_stats.txt final_visualize.sif stats.txt conserved.svg \
    progress.svg report.html; do
  [ -s "$out/example_$file" ] || fail "the example job wrote no example_$file"
done
[ "$(wc -l <"$out/example_final_alignment.txt")" -eq 500 ] ||
  fail "the final alignment does not have 500 lines"
grep '^node_correctness' "$out/example_final_stats.txt"
file "$out/example_conserved.png" | grep -q 'PNG image data' ||
  fail "the example job drew no PNG of the conserved subnetwork"
# The installed program carries the report page's graph library: the page needs nothing else.
grep -q '^/\*! cytoscape [0-9.]*$' "$out/example_report.html" ||
  fail "the report page lacks the inlined graph library"
echo "== the Python module from the installed files"
module_dir=$usr/lib/python3/dist-packages
ls "$module_dir"/orlan.cpython-*.so "$module_dir/orlan.pyi" >/dev/null ||
  fail "the Python module or its type hints are not installed"
grep -q 'python3 (>=' <<<"$depends" || fail "the package does not depend on python3: $depends"
(cd "$root" && PYTHONPATH=$module_dir /usr/bin/python3 -c "import orlan; print(orlan.__doc__)") ||
  fail "python3 cannot import orlan from the package"
echo "package checks passed"
