#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian 12 packages the project needs, skipping those already present.
set -euo pipefail

packages=(build-essential cmake pkg-config libgtest-dev libbenchmark-dev libfltk1.3-dev libssl-dev
          libigraph-dev libxml2-dev xvfb xdotool x11-apps x11-utils netpbm time)
# Man pages (help2man, checked with mandoc), the desktop entry check, the icon renderer,
# dpkg-shlibdeps (dpkg-dev, which uses file) for the Debian package's dependencies, and lintian
# for its check.
packages+=(help2man mandoc desktop-file-utils librsvg2-bin dpkg-dev file lintian)
# clang-format holds changed C++ files to the house style (scripts/check_format.sh).
packages+=(clang-format)
# git names the commit in --version when the tree is a checkout (and its test makes one).
packages+=(git)
# The Python module (pybind11) and its tests (pytest, networkx; pandas is used when present).
# pybind11's and networkx's recommendations (Eigen, matplotlib, NumPy, GDAL) are not needed.
packages+=(python3-dev python3-pytest)
lean=(pybind11-dev python3-networkx)
# Graphviz's libraries (cgraph, gvc with its layout and render plugins) for the pictures.
packages+=(libgraphviz-dev)
# Open MPI for orlan-islands (its compiler wrappers and mpirun).
packages+=(libopenmpi-dev openmpi-bin)
# Python 3 runs the documents' examples as a test (tests/docs/doc_examples.py).
packages+=(python3)
[ "${ORLAN_FUZZ:-0}" = 1 ] && packages+=(clang libclang-rt-14-dev)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
missing_lean=()
for p in "${lean[@]}"; do installed "$p" || missing_lean+=("$p"); done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_lean[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
echo "Installing: ${missing[*]} ${missing_lean[*]}"
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
"${apt[@]}" update -qq
[ ${#missing[@]} -eq 0 ] || "${apt[@]}" install -y -qq "${missing[@]}"
[ ${#missing_lean[@]} -eq 0 ] || "${apt[@]}" install -y -qq --no-install-recommends "${missing_lean[@]}"
