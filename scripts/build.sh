#!/usr/bin/env bash
# Builds the targets named (scripts/build.sh morav-varn), or everything when
# none is named, in ./build. It configures ./build only when it has no
# configuration yet or packages were installed or removed since (a change of
# the CMake files makes the build step configure again by itself), and
# configures it afresh when its cache is not this checkout's (a build/ copied
# or moved from another checkout) or is cut short, when its build.ninja does
# not end as CMake ends it, or when the build fails because ninja cannot load
# its build.ninja or does not know a target asked for. A build/ this user
# cannot write stops it with one line.
# VARN_DPKG_STATUS names the file whose time says when packages were last
# installed or removed (dpkg's status file when unset).
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
for target in "$@"; do
  targets+=(--target "$target")
done
cache=build/CMakeCache.txt
ninja_file=build/build.ninja
# When this script last configured ./build. Not the cache: CMake leaves the
# cache's time alone when its text stays the same, and build.ninja depends
# on the cache, so a newer cache would make the build configure once more.
configured=build/.configured
packages=${VARN_DPKG_STATUS:-/var/lib/dpkg/status}

# The folder and the files every build writes into (ninja's log and its
# record of dependencies), as tests of this shell's own: they cost nothing.
if { [ -e build ] && ! [ -w build ]; } || { [ -e build/.ninja_log ] && ! [ -w build/.ninja_log ]; } ||
   { [ -e build/.ninja_deps ] && ! [ -w build/.ninja_deps ]; } || { ! [ -e build ] && ! [ -w . ]; }; then
  echo "build/ cannot be written by $(id -un): give it to this user (sudo chown -R $(id -un) build) or remove it, then run again." >&2
  exit 1
fi

# The cache's entries this script reads, as "NAME=value" lines, and its last
# line as "last=…", in one read.
read_cache() {
  entries=$(sed -n -e '${s/^/last=/p;d;}' \
    -e 's/^\(CMAKE_HOME_DIRECTORY\|CMAKE_CACHEFILE_DIR\|CMAKE_GENERATOR\|CMAKE_MAKE_PROGRAM\):[A-Z]*=/\1=/p' "$cache")
}
# cached NAME VARIABLE: sets VARIABLE to the value of the first entry NAME
# read; empty when there is none.
cached() {
  local entry
  printf -v "$2" '%s' ''
  while IFS= read -r entry; do
    if [[ $entry == "$1="* ]]; then
      printf -v "$2" '%s' "${entry#*=}"
      return
    fi
  done <<< "$entries"
}

if [ -f "$cache" ]; then
  read_cache
  cached CMAKE_HOME_DIRECTORY source_dir
  cached CMAKE_CACHEFILE_DIR cache_dir
  cached CMAKE_GENERATOR generator
  why=
  # CMake ends the cache with an empty line after its last entry.
  if [ -z "$source_dir" ] || [ -z "$cache_dir" ] || [ -z "$generator" ] ||
     [[ $'\n'$entries$'\n' != *$'\n'last=$'\n'* ]]; then
    why="its cache is cut short"
  elif ! [ "$source_dir" -ef . ] || ! [ "$cache_dir" -ef build ]; then
    why="it was configured for $source_dir"
  fi
  if [ -n "$why" ]; then
    echo "build/: $why; configuring it afresh for $PWD." >&2
    rm -rf "$cache" build/CMakeFiles "$configured"
  fi
fi

# A build.ninja written over, emptied or cut short stops the build, or
# builds nothing, before ninja could configure again: configure it anew.
# CMake writes its default statement last, so a build.ninja that does not end
# with it is not whole. Reading its last line is all this costs a start.
if [ -f "$cache" ] && [ -f "$ninja_file" ] && [[ $(tail -n 1 "$ninja_file") != "default "* ]]; then
  echo "build/: its build.ninja is cut short or written over; configuring it afresh for $PWD." >&2
  rm -f "$ninja_file" "$configured"
fi

configure() {
  rm -f "$configured"
  if ! cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null; then
    echo "Configuring build/ failed (CMake's messages above). If they do not name the cause, remove build/ and run again." >&2
    exit 1
  fi
  touch "$configured"
}

if [ ! -f "$cache" ] || [ ! -f "$ninja_file" ] || [ ! -f "$configured" ] ||
   { [ -f "$packages" ] && [ "$packages" -nt "$configured" ]; }; then
  configure
fi
build() {
  cmake --build build --parallel "$(nproc)" "${targets[@]}"
}
build && exit
# A failed build. Whole to its end, build.ninja may still be one ninja
# cannot load (a line spoilt within it), or lack a target asked for: then it
# is configured afresh and built once more. Asked only now, ninja's load of
# it costs no start that builds.
read_cache
cached CMAKE_MAKE_PROGRAM ninja
[ -x "$ninja" ] || exit 1
for target in "${@:-all}"; do
  if ! "$ninja" -C build -t query "$target" >/dev/null 2>&1; then
    echo "build/: ninja cannot load its build.ninja or does not know '$target' from it; configuring it afresh for $PWD." >&2
    configure
    build
    exit
  fi
done
exit 1
