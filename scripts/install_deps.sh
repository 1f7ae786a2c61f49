#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs, skipping those already present.
set -euo pipefail

packages=(build-essential cmake libgtest-dev libbenchmark-dev libfltk1.3-dev libssl-dev
          xvfb xdotool x11-apps x11-utils netpbm time)
# Man pages (help2man, checked with mandoc), the desktop entry check, the icon renderer, and
# dpkg-shlibdeps (dpkg-dev, which uses file) for the Debian package's dependencies.
packages+=(help2man mandoc desktop-file-utils librsvg2-bin dpkg-dev file)
# Graphviz's libraries (cgraph, gvc with its layout and render plugins) for the pictures, and
# pkg-config, through which CMake finds them.
packages+=(libgraphviz-dev pkg-config)
# Open MPI for orlan-islands (its compiler wrappers and mpirun).
packages+=(libopenmpi-dev openmpi-bin)
[ "${ORLAN_FUZZ:-0}" = 1 ] && packages+=(clang libclang-rt-14-dev)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
[ "$(id -u)" -ne 0 ] && as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
