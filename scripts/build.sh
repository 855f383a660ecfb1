#!/usr/bin/env bash
# Builds the targets named (scripts/build.sh morav-varn), or everything when
# none is named, in ./build. It configures ./build only when it has no
# configuration yet or packages were installed or removed since (a change of
# the CMake files makes the build step configure again by itself).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cache=build/CMakeCache.txt
packages=/var/lib/dpkg/status
if [ ! -f "$cache" ] || [ ! -f build/build.ninja ] || { [ -f "$packages" ] && [ "$packages" -nt "$cache" ]; }; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  # CMake leaves the cache's time alone when its text stays the same.
  touch "$cache"
fi
cmake --build build --parallel "$(nproc)" "${targets[@]}"
