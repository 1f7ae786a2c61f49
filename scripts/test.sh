#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the project and runs every test: an optimised build, an AddressSanitizer + UBSan
# build, then a portable build (ORLAN_PORTABLE: none of the x86 paths) for this machine's
# processor (-march=native), whose seeded runs must still write the recorded bytes.
# The normal build is followed by the Python module as a user installs it: pip builds it
# (through CMake) from a copy of this tree as a fresh clone has it, without the report page's
# npm packages in web/node_modules, into a fresh virtual environment over Debian's packages,
# and the module's tests run against that installed copy.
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

# Copies the tree into the empty folder $1 as a clone would have it: in a git checkout of this
# tree, the files tracked or not ignored, as they are now (uncommitted changes included); in an
# export (no .git of its own), every file but the builds and web/node_modules.
clone_like_copy() {
  if [ "$(git rev-parse --show-toplevel 2>/dev/null || true)" = "$(pwd -P)" ]; then
    git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do
        # A tracked file deleted from the working tree is not copied.
        if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
      done | tar --null -T - -cf - | tar -xf - -C "$1"
  else
    tar --exclude=./build --exclude=./web/node_modules -cf - . | tar -xf - -C "$1"
  fi
}

pip_install_tests() {
  local venv=build/venv source=build/clone-like
  rm -rf "$venv" "$source"
  mkdir -p "$source"
  clone_like_copy "$source"
  if [ -e "$source/web/node_modules" ]; then
    echo "test.sh: the copy for pip has web/node_modules, which a fresh clone lacks" >&2
    exit 1
  fi
  /usr/bin/python3 -m venv --system-site-packages "$venv"
  "$venv/bin/python" -m pip install --no-build-isolation --no-index --no-cache-dir --quiet "./$source"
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
