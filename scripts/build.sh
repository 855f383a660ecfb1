#!/usr/bin/env bash
# Builds the targets named (scripts/build.sh morav-varn), or everything when
# none is named, in ./build. It configures ./build only when it has no
# configuration yet or packages were installed or removed since (a change of
# the CMake files makes the build step configure again by itself), and
# configures it afresh when its cache is not this checkout's (a build/ copied
# or moved from another checkout) or is cut short, or when ninja cannot read
# its build.ninja.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cache=build/CMakeCache.txt
# When this script last configured ./build. Not the cache: CMake leaves the
# cache's time alone when its text stays the same, and build.ninja depends
# on the cache, so a newer cache would make the build configure once more.
configured=build/.configured
packages=/var/lib/dpkg/status

# The value of a variable in the cache; empty when it has none.
cached() {
  sed -n "/^$1:[A-Z]*=/{s///p;q;}" "$cache"
}

if [ -f "$cache" ]; then
  source_dir=$(cached CMAKE_HOME_DIRECTORY)
  cache_dir=$(cached CMAKE_CACHEFILE_DIR)
  why=
  # CMake ends the cache with an empty line after its last entry.
  if [ -z "$source_dir" ] || [ -z "$cache_dir" ] || [ -z "$(cached CMAKE_GENERATOR)" ] ||
     [ -n "$(tail -n 1 "$cache")" ]; then
    why="its cache is cut short"
  elif ! [ "$source_dir" -ef . ] || ! [ "$cache_dir" -ef build ]; then
    why="it was configured for $source_dir"
  fi
  if [ -n "$why" ]; then
    echo "build/: $why; configuring it afresh for $PWD." >&2
    rm -rf "$cache" build/CMakeFiles "$configured"
  fi
fi

# A build.ninja that ninja cannot read (written over or cut short) stops every
# build before ninja could configure again: configure it anew. Loading it is
# all ninja does for the list of its targets.
if [ -f "$cache" ] && [ -f build/build.ninja ]; then
  ninja=$(cached CMAKE_MAKE_PROGRAM)
  if [ -x "$ninja" ] && ! "$ninja" -C build -t targets >/dev/null 2>&1; then
    echo "build/: ninja cannot read its build.ninja; configuring it afresh for $PWD." >&2
    rm -f build/build.ninja "$configured"
  fi
fi

if [ ! -f "$cache" ] || [ ! -f build/build.ninja ] || [ ! -f "$configured" ] ||
   { [ -f "$packages" ] && [ "$packages" -nt "$configured" ]; }; then
  rm -f "$configured"
  if ! cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null; then
    echo "Configuring build/ failed (CMake's messages above). If they do not name the cause, remove build/ and run again." >&2
    exit 1
  fi
  touch "$configured"
fi
cmake --build build --parallel "$(nproc)" "${targets[@]}"
