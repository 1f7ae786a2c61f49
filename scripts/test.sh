#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the project and runs every test: an optimised build, an AddressSanitizer + UBSan
# build, then a portable build (ORLAN_PORTABLE: none of the x86 paths) for this machine's
# processor (-march=native), whose seeded runs must still write the recorded bytes.
# The normal build is followed by the Python module as a user installs it: pip builds it from
# this tree (through CMake) into a fresh virtual environment over Debian's packages, and the
# module's tests run against that installed copy.
# "--normal", "--sanitize" or "--portable" runs just one of them.
set -euo pipefail
cd "$(dirname "$0")/.."

modes=(normal sanitize portable)
case "${1:-}" in
  --normal) modes=(normal) ;;
  --sanitize) modes=(sanitize) ;;
  --portable) modes=(portable) ;;
  "") ;;
  *) echo "usage: scripts/test.sh [--normal|--sanitize|--portable]" >&2; exit 2 ;;
esac

bash scripts/install_deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

pip_install_tests() {
  local venv=build/venv
  rm -rf "$venv"
  /usr/bin/python3 -m venv --system-site-packages "$venv"
  "$venv/bin/python" -m pip install --no-build-isolation --no-index --no-cache-dir --quiet .
  # From the tests' folder, so that nothing of the tree or of a build can be imported instead.
  (cd tests/python && ORLAN_INSTALLED_IN=$PWD/../../$venv ORLAN_BATCH=$PWD/../../build/normal/orlan-batch \
     ORLAN_SOURCE_DIR=$PWD/../.. PYTHONDONTWRITEBYTECODE=1 \
     "../../$venv/bin/python" -m pytest -q -p no:cacheprovider .)
}

for mode in "${modes[@]}"; do
  dir=build/$mode
  flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
  [ "$mode" = sanitize ] && flags=(-DCMAKE_BUILD_TYPE=Debug -DORLAN_SANITIZE=ON -DORLAN_BUILD_BENCH=OFF)
  [ "$mode" = portable ] && flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLAN_PORTABLE=ON
                                   -DCMAKE_CXX_FLAGS=-march=native -DORLAN_BUILD_BENCH=OFF)
  echo "== $mode build"
  cmake -S . -B "$dir" "${flags[@]}" >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $mode tests"
  ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  if [ "$mode" = normal ]; then
    echo "== the Python module installed by pip, and its tests against that copy"
    pip_install_tests
  fi
done
