#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian packages of ORLAN++: the optimised build of the tests (RelWithDebInfo) in
# build/package for the prefix /usr, without the tests and benchmarks, then `cpack -G DEB`,
# which strips the programs and computes each package's dependencies with dpkg-shlibdeps.
# Prints the paths of the packages: build/package/orlan_VERSION_ARCH.deb (the programs) and
# build/package/python3-orlan_VERSION_ARCH.deb (the Python module).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install_deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
dir=build/package
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DORLAN_BUILD_TESTS=OFF \
  -DORLAN_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" -j "$jobs"
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$dir"/*.deb
