#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the Debian packages from their files alone: runs lintian on each (any error or warning
# fails the check), that the programs' package orlan holds no Python file and that nothing it
# depends on, however indirectly, brings python3 (its programs install without Python), that
# python3-orlan holds the module and nothing else of the programs' package; unpacks the
# programs into a scratch root (dpkg -x), runs the installed orlan-batch
# (--version, then the example job of scripts/run_example.sh on the installed example
# networks, with its pictures), that the Graphviz libraries of the pictures are dependencies,
# checks the desktop entry with desktop-file-validate and every man page with mandoc and man,
# and that every installed program has a compressed man page, finds its libraries and names no
# file of the source tree, and that Debian's python3 imports the module unpacked from
# python3-orlan and runs a job with it.
#
#   scripts/check_package.sh [DEB [PYTHON_DEB]]   the packages (default: those that
#                                                 scripts/package.sh made)
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(ls build/package/orlan_*.deb)}
python_deb=${2:-$(ls build/package/python3-orlan_*.deb)}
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

grep -qi python <<<"$depends" && fail "the programs' package depends on Python: $depends"

echo "== the programs install without python3"
# Every package that the dependencies bring, through every alternative, recursively.
deps=$(sed 's/([^)]*)//g; s/[,|]/ /g' <<<"$depends")
# shellcheck disable=SC2086
closure=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
  --no-replaces --no-enhances $deps | grep -v '^ ' | sort -u)
[ "$(wc -l <<<"$closure")" -gt 10 ] || fail "apt-cache found no dependency closure for: $deps"
if grep -E '^python3(\.[0-9]+)?(-minimal)?$' <<<"$closure"; then
  fail "the programs' dependencies bring python3"
fi
echo "$(wc -l <<<"$closure") packages in the closure of its dependencies, none of them python3"

echo "== package $python_deb"
dpkg-deb --field "$python_deb" Package Version Architecture Depends Section
[ "$(dpkg-deb --field "$python_deb" Package)" = python3-orlan ] ||
  fail "the Python package is not named python3-orlan"
python_depends=$(dpkg-deb --field "$python_deb" Depends)
grep -q 'python3 (>=' <<<"$python_depends" ||
  fail "python3-orlan does not depend on python3: $python_depends"

echo "== the split"
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
python_files=$(dpkg-deb -c "$python_deb" | awk '{print $6}')
if grep -E 'python|\.pyi?$|\.so$' <<<"$files"; then fail "the programs' package holds Python files"; fi
grep -E '^\./usr/lib/python3/dist-packages/orlan\.cpython-[^/]*\.so$' <<<"$python_files" >/dev/null ||
  fail "python3-orlan holds no module in /usr/lib/python3/dist-packages"
unexpected=$(grep -vE '/$|^\./usr/lib/python3/dist-packages/orlan\.(cpython-[^/]*\.so|pyi)$|^\./usr/share/(doc/python3-orlan/(copyright|changelog\.Debian\.gz)|lintian/overrides/python3-orlan)$' <<<"$python_files" || true)
[ -z "$unexpected" ] || fail "python3-orlan holds other files: $unexpected"
echo "orlan: $(grep -vc '/$' <<<"$files") files, none of Python; python3-orlan: $(grep -vc '/$' <<<"$python_files") files, the module, its hints and its Debian files"

echo "== lintian"
command -v lintian >/dev/null || fail "no lintian (scripts/install_deps.sh installs it)"
# Informational tags (I:) are shown but do not fail the check.
for package in "$deb" "$python_deb"; do
  status=0
  report=$(lintian --display-info --fail-on error,warning "$package" 2>&1) || status=$?
  [ -z "$report" ] || echo "$report"
  [ "$status" -eq 0 ] || fail "lintian reports errors or warnings on $package (or could not run)"
  echo "lintian $(basename "$package"): no error, no warning"
done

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

echo "== the installed documents' links"
for doc in "$usr"/share/doc/orlan/*.md "$usr"/share/doc/orlan/examples/README.md; do
  for target in $(grep -o '[]][(][^)#]*' "$doc" | cut -c3- | grep -v : || true); do
    [ -e "$(dirname "$doc")/$target" ] || fail "$(basename "$doc") links $target, which is not installed"
  done
done
echo "every file the installed documents link is installed"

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
dpkg -x "$python_deb" "$root"
module_dir=$usr/lib/python3/dist-packages
for doc in copyright changelog.Debian.gz; do
  [ -f "$usr/share/doc/python3-orlan/$doc" ] || fail "no $doc in /usr/share/doc/python3-orlan"
done
(cd "$root" && PYTHONPATH=$module_dir /usr/bin/python3 -c "
import orlan
result = orlan.align('$examples/network1.gw', '$examples/network2.sif', generations=3,
                     population_size=50, seed=1, threads=1)
print('orlan', orlan.__version__, 'from', orlan.__file__, ':', len(result.mapping), 'pairs')
assert orlan.__file__.startswith('$module_dir/')
") || fail "python3 cannot run a job with orlan from python3-orlan"
echo "package checks passed"
