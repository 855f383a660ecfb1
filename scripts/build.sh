#!/usr/bin/env bash
# Builds the targets named (scripts/build.sh morav-varn), or everything when
# none is named, in ./build. It configures ./build only when it has no
# configuration yet or packages were installed or removed since (a change of
# the CMake files makes the build step configure again by itself), and
# configures it afresh when its cache is not this checkout's (a build/ copied
# or moved from another checkout) or is cut short, when its build.ninja does
# not end as CMake ends it or holds a NUL byte (where ninja stops reading), or
# when ninja cannot load its build.ninja. A target that ninja does not know
# from a build.ninja it reads whole is the caller's mistake: said in one line,
# nothing configured. Each of these, and a build/ that cannot be written or
# is a file, is told in one line of its own.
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

# A build that is a file, not a folder, is no build of this script's: it is
# neither configured over nor removed.
if [ -e build ] && ! [ -d build ]; then
  echo "build is a file, not a folder: move it away (mv build build.old) or remove it, then run again." >&2
  exit 1
fi

# The folder and the files every build writes into (ninja's log and its
# record of dependencies), as tests of this shell's own: they cost nothing.
unwritable=
if [ -e build ]; then
  for path in build build/.ninja_log build/.ninja_deps; do
    if [ -e "$path" ] && ! [ -w "$path" ]; then
      unwritable=$path
      break
    fi
  done
elif ! [ -w . ]; then
  unwritable=.
fi
# Why, with the advice that can help: a read-only mount stops root too; the
# owner can give themselves the right to write; another user's folder can be
# given to this user.
if [ -n "$unwritable" ]; then
  user=$(id -un)
  case $unwritable in
    build) what=build/ ;;
    .) what="$PWD (where build/ is made)" ;;
    *) what=$unwritable ;;
  esac
  mount_options=$(findmnt -no OPTIONS -T "$unwritable" 2>/dev/null || true)
  owner=$(stat -c %u "$unwritable")
  owner_name=$(stat -c %U "$unwritable")
  [ "$owner_name" = UNKNOWN ] && owner_name="user $owner"
  if [[ ,$mount_options, == *,ro,* ]]; then
    echo "$what cannot be written: $(findmnt -no TARGET -T "$unwritable") is mounted read-only; mount it writable, or run from a copy of the checkout on a writable disk." >&2
  elif [ "$owner" = "$(id -u)" ]; then
    echo "$what cannot be written by $user, its owner: give it write permission (chmod -R u+w $unwritable) or remove it, then run again." >&2
  elif [ "$(id -u)" != 0 ]; then
    echo "$what cannot be written by $user: it belongs to $owner_name; give it to $user (sudo chown -R $user $unwritable) or remove it, then run again." >&2
  else
    echo "$what cannot be written, even by root (an immutable mark, or a network mount that maps root to another user): run from a copy of the checkout on a writable local disk." >&2
  fi
  exit 1
fi

# The cache's entries this script reads, as "NAME=value" lines, and its last
# line as "last=…", in one read (NUL bytes, as of a cache zeroed by a crash,
# left out).
read_cache() {
  entries=$(sed -n -e 's/\x00//g' -e '${s/^/last=/p;d;}' \
    -e 's/^\(CMAKE_HOME_DIRECTORY\|CMAKE_CACHEFILE_DIR\|CMAKE_GENERATOR\):[A-Z]*=/\1=/p' "$cache")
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
# with it is not whole. Ninja reads a NUL byte (as of blocks zeroed by a
# crash) as the end of the file, without a word: from a build.ninja that holds
# one it knows only the statements before it, and would stop for want of a
# target the build has, or build a part of it. One read of the file gives
# its last line and whether it holds a NUL byte ("nul" on the line after; read
# drops the NUL bytes of the last line without a word).
last_line=
nul=
if [ -f "$cache" ] && [ -f "$ninja_file" ]; then
  { IFS= read -r last_line && IFS= read -r nul; } \
    < <(sed -n -e '/\x00/{x;s/.*/nul/;x;}' -e '${p;x;p;}' "$ninja_file") || true
  why=
  if [[ $last_line != "default "* ]]; then
    why="its build.ninja is cut short or written over"
  elif [ -n "$nul" ]; then
    why="its build.ninja holds a NUL byte, where ninja stops reading"
  fi
  if [ -n "$why" ]; then
    echo "build/: $why; configuring it afresh for $PWD." >&2
    rm -f "$ninja_file" "$configured"
  fi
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
# The build. Ninja's own lines when it cannot load build.ninja (an error
# and the spoilt line, or a blank one) or does not know a target asked for
# are held back in $held, from its first such line on (it stops there), and
# told in one line after the build; every other line passes at once. This
# shell reads the build's error output itself, from a process substitution
# that is the build: a start that builds nothing starts no process more than
# the build, and with no error output the loop reads once.
hold_back() {
  local line
  held=
  while IFS= read -r line || [ -n "$line" ]; do
    if [ -n "$held" ] || [[ $line == "ninja: error: "*".ninja:"[0-9]*": "* ||
                            $line == "ninja: error: loading '"* ||
                            $line == "ninja: error: unknown target '"* ]]; then
      held+=$line$'\n'
    else
      printf '%s\n' "$line" >&2
    fi
  done
}
build() {
  { hold_back < <(cmake --build build --parallel "$(nproc)" "${targets[@]}" 2>&1 >&3 3>&-); } 3>&1
  wait $!
}
# After a failed build: what ninja held back, in one line. A target that
# ninja does not know from a build.ninja it reads whole (one that holds no NUL
# byte, as above) was mistyped: configuring cannot help.
said=
tell_held() {
  said=${held%%$'\n'*}
  case $said in
    "ninja: error: unknown target "*)
      local rest=${said#ninja: error: unknown target }
      local name=${rest%%, did you mean *}
      local hint=
      [ "$name" != "$rest" ] && hint=" (did you mean ${rest#"$name, did you mean "})"
      echo "No such target: $name$hint; ninja -C build -t targets lists the targets." >&2
      ;;
  esac
}

build && exit
tell_held
if [[ $said == "ninja: error: "* && $said != "ninja: error: unknown target "* ]]; then
  echo "build/: ninja cannot load its build.ninja (${said#ninja: error: }); configuring it afresh for $PWD." >&2
  configure
  build && exit
  tell_held
  # Not loaded even as configured afresh: ninja's own words.
  if [[ $said == "ninja: error: "* && $said != "ninja: error: unknown target "* ]]; then
    printf '%s' "$held" >&2
  fi
fi
exit 1
