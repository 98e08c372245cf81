#!/usr/bin/env bash
# Builds the .deb and prints its path: configures and builds BUILD_DIR (default build/) when
# needed, then runs CPack there. Needs what scripts/deps.sh installs (dpkg-shlibdeps among it).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
[[ -f "$build/CMakeCache.txt" ]] || cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" >&2
(cd "$build" && cpack -G DEB >&2)
deb=$(ls -t "$build"/packages/swfshell_*.deb | head -1)
[[ -f "$deb" ]] || { echo "package.sh: no .deb in $build/packages" >&2; exit 1; }
echo "$deb"
