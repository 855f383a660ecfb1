#!/usr/bin/env bash
# Configures ./build and builds the targets named (scripts/build.sh morav-varn),
# or everything when none is named.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "$(nproc)" "${targets[@]}"
