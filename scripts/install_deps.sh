#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages the project needs, skipping those already present, then the
# report page's graph library from the npm registry into web/node_modules, as pinned by
# web/package-lock.json (again only when the lock file changed).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(build-essential cmake pkg-config libgtest-dev libbenchmark-dev libfltk1.3-dev libssl-dev
          libigraph-dev libxml2-dev xvfb xdotool x11-apps x11-utils netpbm time)
# Man pages (help2man, checked with mandoc), the desktop entry check, the icon renderer,
# dpkg-shlibdeps (dpkg-dev, which uses file) for the Debian package's dependencies, and lintian
# for its check.
packages+=(help2man mandoc desktop-file-utils librsvg2-bin dpkg-dev file lintian)
# clang-format holds every C++ file to the house style (scripts/check_format.sh).
packages+=(clang-format)
# git names the commit in --version when the tree is a checkout (and its test makes one).
packages+=(git)
# The Python module (pybind11) and its tests (pytest, networkx, pandas, tqdm); pip's build of
# the module (pyproject.toml) in a virtual environment: venv, setuptools, wheel and pybind11's
# Python package. Their recommendations (Eigen, matplotlib, GDAL, ...) are not needed.
packages+=(python3-dev python3-pytest python3-venv python3-setuptools python3-wheel)
lean=(pybind11-dev python3-pybind11 python3-networkx python3-pandas python3-tqdm)
# Graphviz's libraries (cgraph, gvc with its layout and render plugins) for the pictures.
packages+=(libgraphviz-dev)
# Open MPI for orlan-islands (its compiler wrappers and mpirun).
packages+=(libopenmpi-dev openmpi-bin)
# Python 3 runs the documents' examples as a test (tests/docs/doc_examples.py).
packages+=(python3)
[ "${ORLAN_FUZZ:-0}" = 1 ] && packages+=(clang libclang-rt-14-dev)
# npm installs the report page's graph library (Node.js's own npm when it has one).
command -v npm >/dev/null || packages+=(npm)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
missing_lean=()
for p in "${lean[@]}"; do installed "$p" || missing_lean+=("$p"); done
as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
updated=0
apt_update() {
  [ "$updated" = 1 ] || "${apt[@]}" update -qq
  updated=1
}
if [ ${#missing[@]} -gt 0 ] || [ ${#missing_lean[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]} ${missing_lean[*]}"
  apt_update
  [ ${#missing[@]} -eq 0 ] || "${apt[@]}" install -y -qq "${missing[@]}"
  [ ${#missing_lean[@]} -eq 0 ] || "${apt[@]}" install -y -qq --no-install-recommends "${missing_lean[@]}"
fi

# Debian's Chromium opens the report pages in the browser test (headless). Where it cannot be
# installed, that one test is skipped with a message; nothing else needs it.
if ! installed chromium; then
  echo "Installing: chromium"
  apt_update
  "${apt[@]}" install -y -qq chromium ||
    echo "chromium could not be installed: the report page's browser test will be skipped" >&2
fi

# The graph library of the report pages, exactly as web/package-lock.json pins it; no install
# script of a package is run.
if [ ! -f web/node_modules/.package-lock.json ] ||
  [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
  echo "Installing: the report page's graph library (npm ci in web/)"
  (cd web && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
