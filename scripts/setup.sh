#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need (as root), then
# configures and builds into build/ (through ccache, which it installs: a
# build after an earlier one compiles only what changed).
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake ninja-build pkg-config ccache
  libgtest-dev libbenchmark-dev
  # sqlite3 as the shared append benchmark's anchor; nothing else uses it
  libsqlite3-dev
  libcrypt-dev
  libcairo2-dev libpango1.0-dev libgdk-pixbuf-2.0-dev
  fontconfig fonts-liberation fonts-dejavu-core cups-client libncurses-dev
  python3 python3-dbfread python3-dbf libdbd-xbase-perl poppler-utils python3-pyte locales
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# KASA_CCACHE=OFF compiles without ccache (CI from a cold start does).
# Sources are compiled in batches (a unity build: a cold build takes about a
# quarter of the CPU); KASA_UNITY_BUILD=OFF compiles file by file, which
# rebuilds less after a change to one file.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DKASA_WERROR=ON -DKASA_UNITY_BUILD=${KASA_UNITY_BUILD:-ON} ${KASA_CCACHE:+-DKASA_CCACHE=$KASA_CCACHE}
cmake --build build -j "$(nproc)"
