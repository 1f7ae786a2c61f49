#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of ORLAN++: the optimised build of the tests (RelWithDebInfo) in
# build/package, without the tests and benchmarks, then `cpack -G DEB`, which strips the
# programs and computes the package's dependencies with dpkg-shlibdeps. Prints the path of the
# package, build/package/orlan_VERSION_ARCH.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
dir=build/package
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLAN_BUILD_TESTS=OFF \
  -DORLAN_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs"
rm -f "$dir"/orlan_*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/orlan_*.deb
