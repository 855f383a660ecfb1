#!/usr/bin/env bash
# ./run.sh builds the program's target alone and starts it in data/ with its
# arguments; ./test.sh builds everything before it runs the tests; both
# configure ./build once, only when it has no configuration, or packages
# changed since it was configured, and afresh when its cache is another
# checkout's or cut short, or its build.ninja is not whole, holds a NUL byte
# or is not one ninja can load; scripts/build.sh asked for a target the build
# does not know configures nothing; a build/ that cannot be written, or a
# build that is a file, stops them. Each of these prints one line. Both run
# in a copy of the scripts, with stand-ins for the setup, cmake, ninja,
# xvfb-run and the program that log what they were asked to do, and a
# packages file of their own in place of dpkg's. scripts/setup.sh runs with
# stand-ins for dpkg-query, id, apt-get and sudo.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tree/scripts" "$work/tree/data" "$work/tree/build/gui" "$work/bin"
cp "$source_dir/run.sh" "$source_dir/test.sh" "$work/tree/"
cp "$source_dir/scripts/build.sh" "$work/tree/scripts/"
log=$work/log
printf '#!/usr/bin/env bash\necho setup >> "%s"\n' "$log" > "$work/tree/scripts/setup.sh"
printf '#!/usr/bin/env bash\necho "program in $(basename "$PWD"): $*" >> "%s"\n' "$log" > "$work/program"
chmod +x "$work/program"
cp -a "$work/program" "$work/tree/build/gui/morav-varn"
# The packages file: its time says when packages were last installed or
# removed; older than any configure here until a case touches it.
packages=$work/dpkg-status
touch -d @1 "$packages"
export VARN_DPKG_STATUS=$packages
# The stand-in cmake behaves as CMake with Ninja does where the scripts rely
# on it. A configure prints CMake's lines, refuses a cache without its
# generator or made for another build folder, writes the cache only when its
# text changes, and writes build.ninja, which names the sources and the
# targets and ends with the default statement (its second line spoilt when
# CONFIGURE_SPOILS is set). A build refuses a cache
# without its generator, says when the cache was made for another build
# folder and goes on, stops as ninja does when build.ninja cannot be read or
# lacks a target asked for, configures again first (printing that it does)
# when the cache is newer than build.ninja, names sources other than the
# tree's in the log, and prints its one line. The stand-in ninja reads
# build.ninja as ninja does: a NUL byte ends its input (between two
# statements without a word, within one with ninja's error); every line a
# "name = value", a build statement or a default statement, else it stops
# with ninja's error in ninja's shape (a line that starts with no letter is
# a lexing error followed by a blank line; another gives the line and a
# caret); it knows the targets of the build statements, offers the one a
# mistyped name with a letter too many names, and -t query asks for one.
cat > "$work/bin/ninja" <<'STANDIN'
#!/usr/bin/env bash
[ "$1" = -C ] && { cd "$2"; shift 2; }
[ "$1" = -t ] && shift 2
nul=$(grep -naP '\x00' build.ninja | head -n 1 | cut -d: -f1)
line=0
known=" "
while IFS= read -r text || [ -n "$text" ]; do
  line=$((line + 1))
  if [ "$line" = "$nul" ]; then
    before=$(sed -n "${line}{s/\x00.*//;p}" build.ninja)
    [ -z "$before" ] && break
    printf "ninja: error: build.ninja:%s: expected '=', got eof\n%s\n%*s^ near here\n" \
      "$line" "$before" "${#before}" "" >&2
    exit 1
  fi
  if [[ $text =~ ^build\ ([^:]+): ]]; then
    known+="${BASH_REMATCH[1]} "
  elif [[ $text != [a-z]* ]]; then
    printf 'ninja: error: build.ninja:%s: lexing error\n\n' "$line" >&2
    exit 1
  elif ! [[ $text =~ ^[a-z_]+\ =\  ]] && ! [[ $text =~ ^default\  ]]; then
    printf "ninja: error: build.ninja:%s: expected '=', got newline\n%s\n%*s^ near here\n" \
      "$line" "$text" "${#text}" "" >&2
    exit 1
  fi
done < build.ninja
for target in "$@"; do
  if [[ $known != *" $target "* ]]; then
    if [[ $known == *" ${target%?} "* ]]; then
      echo "ninja: error: unknown target '$target', did you mean '${target%?}'?" >&2
    else
      echo "ninja: error: unknown target '$target'" >&2
    fi
    exit 1
  fi
done
STANDIN
cat > "$work/bin/cmake" <<STANDIN
#!/usr/bin/env bash
echo "cmake \$*" >> "$log"
cache=build/CMakeCache.txt
value() { sed -n "s/^\$1:INTERNAL=//p" "\$cache"; }
check_cache() {
  [ -f "\$cache" ] || return 0
  if [ -z "\$(value CMAKE_GENERATOR)" ]; then
    echo "Error: could not find CMAKE_GENERATOR in Cache" >&2
    exit 1
  fi
  if [ -n "\$(tail -n 1 "\$cache")" ]; then
    echo "CMake Error: Parse error in cache file \$PWD/\$cache" >&2
    return 1
  fi
  if ! [ "\$(value CMAKE_CACHEFILE_DIR)" -ef build ]; then
    echo "CMake Error: The current CMakeCache.txt directory \$PWD/\$cache is different than the directory \$(value CMAKE_CACHEFILE_DIR) where CMakeCache.txt was created." >&2
    return 1
  fi
}
configure() {
  check_cache || exit 1
  echo "-- Configuring done"
  mkdir -p build
  text="CMAKE_CACHEFILE_DIR:INTERNAL=\$PWD/build
CMAKE_GENERATOR:INTERNAL=Ninja
CMAKE_HOME_DIRECTORY:INTERNAL=\$PWD
CMAKE_MAKE_PROGRAM:FILEPATH=$work/bin/ninja
"
  if [ "\$(cat "\$cache" 2>/dev/null)" != "\$(printf '%s' "\$text")" ]; then
    printf '%s\n' "\$text" > "\$cache"
  fi
  printf 'sources = %s\nbuild morav-varn: phony\nbuild all: phony\ndefault all\n' "\$PWD" > build/build.ninja
  if [ -n "\${CONFIGURE_SPOILS:-}" ]; then
    sed -i 2s/^/x/ build/build.ninja
  fi
}
if [ "\$1" = -S ]; then
  configure
  exit
fi
check_cache || true
targets=()
while [ \$# -gt 0 ]; do
  [ "\$1" = --target ] && targets+=("\$2")
  shift
done
"$work/bin/ninja" -C build "\${targets[@]}" || exit 1
if [ "\$cache" -nt build/build.ninja ]; then
  echo "[0/1] Re-running CMake..."
  echo "ninja re-runs CMake" >> "$log"
  configure
fi
sources=\$(sed -n 's/^sources = //p' build/build.ninja)
if ! [ "\$sources" -ef . ]; then
  echo "ninja builds the sources of \$sources" >> "$log"
fi
echo "ninja: no work to do."
STANDIN
printf '#!/usr/bin/env bash\necho "ctest $*" >> "%s"\n' "$log" > "$work/bin/ctest"
printf '#!/usr/bin/env bash\nwhile [ "$1" != ctest ]; do shift; done\n"$@"\n' > "$work/bin/xvfb-run"
chmod +x "$work"/tree/*.sh "$work"/tree/scripts/*.sh "$work"/bin/*

failed=0
check() {  # check <what> <expected log>
  local got
  got=$(cat "$log" 2>/dev/null || true)
  if [ "$got" != "$2" ]; then
    echo "FAILED: $1"
    echo "expected:"; echo "$2"
    echo "got:"; echo "$got"
    failed=$((failed + 1))
  fi
  rm -f "$log"
}
output=$work/output
check_output() {  # check_output <what> <expected output of the script>
  if [ "$(cat "$output")" != "$2" ]; then
    echo "FAILED: $1: what the script printed"
    echo "expected:"; echo "$2"
    echo "got:"; cat "$output"
    failed=$((failed + 1))
  fi
}

configure="cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo"
build_program="cmake --build build --parallel $(nproc) --target morav-varn"
build_all="cmake --build build --parallel $(nproc)"
artefacts="Test artefacts (screenshots): build/test-artefacts/"
run_tests="ctest --test-dir build --output-on-failure --parallel $(nproc) --timeout 300"
built="ninja: no work to do."
(
  export PATH="$work/bin:$PATH"
  "$work/tree/run.sh" --flag > "$output" 2>&1
  check "run.sh, first start: one configure" "setup
$configure
$build_program
program in data: --flag"
  check_output "run.sh, first start" "$built"

  "$work/tree/run.sh" > "$output" 2>&1
  check "run.sh, second start: no configure" "setup
$build_program
program in data: "
  check_output "run.sh, second start" "$built"

  "$work/tree/test.sh" > /dev/null
  check "test.sh, configured" "setup
$build_all
$run_tests"

  rm "$work/tree/build/build.ninja"
  "$work/tree/run.sh" > /dev/null
  check "run.sh after a configure that failed" "setup
$configure
$build_program
program in data: "

  touch -d @2 "$work/tree/build/.configured"
  touch -d @3 "$packages"
  "$work/tree/run.sh" > "$output" 2>&1
  check "run.sh after packages changed: one configure" "setup
$configure
$build_program
program in data: "
  check_output "run.sh after packages changed" "$built"
  "$work/tree/run.sh" > /dev/null
  check "run.sh after that configure" "setup
$build_program
program in data: "

  # A build/ copied, or moved, from another checkout: its cache and
  # build.ninja name the other checkout's folders.
  mkdir -p "$work/other/build/gui"
  (cd "$work/other" && "$work/bin/cmake" -S . -B build > /dev/null)
  rm "$log"
  for how in copied moved; do
    rm -rf "$work/tree/build"
    cp -a "$work/other/build" "$work/tree/build"
    cp -a "$work/program" "$work/tree/build/gui/morav-varn"
    touch "$work/tree/build/.configured"
    if [ $how = moved ]; then
      mv "$work/other" "$work/other-gone"
    fi
    "$work/tree/run.sh" > "$output" 2>&1
    check "run.sh with a build/ $how from another checkout" "setup
$configure
$build_program
program in data: "
    check_output "run.sh with a build/ $how from another checkout" \
      "build/: it was configured for $work/other; configuring it afresh for $work/tree.
$built"
  done

  # A cache cut short: within an entry, after a whole entry, empty, zeroed
  # (as a crash leaves a file whose blocks were never written).
  for cut in 'head -c 60 build/CMakeCache.txt' 'head -n 3 build/CMakeCache.txt' 'head -c 0 build/CMakeCache.txt' \
             'head -c 64 /dev/zero'; do
    (cd "$work/tree" && $cut > "$work/cut")
    mv "$work/cut" "$work/tree/build/CMakeCache.txt"
    "$work/tree/run.sh" > "$output" 2>&1
    check "run.sh with a cache cut short ($cut)" "setup
$configure
$build_program
program in data: "
    check_output "run.sh with a cache cut short ($cut)" \
      "build/: its cache is cut short; configuring it afresh for $work/tree.
$built"
  done

  # Spoils build.ninja with each command of the list (its output becomes
  # the file) and runs each script: it configures afresh before it builds,
  # with the one line `told`, and the next start builds.
  configured_afresh() {
    local what=$1 told=$2
    shift 2
    for spoil in "$@"; do
      for script in run.sh test.sh; do
        (cd "$work/tree" && $spoil > "$work/spoilt" && mv "$work/spoilt" build/build.ninja)
        "$work/tree/$script" > "$output" 2>&1
        if [ $script = run.sh ]; then
          check "run.sh with $what ($spoil)" "setup
$configure
$build_program
program in data: "
        else
          check "test.sh with $what ($spoil)" "setup
$configure
$build_all
$run_tests"
        fi
        check_output "$script with $what ($spoil)" \
          "$told
$built$([ $script = run.sh ] || printf '\n%s' "$artefacts")"
      done
      "$work/tree/run.sh" > /dev/null
      check "run.sh after build.ninja was configured afresh ($spoil)" "setup
$build_program
program in data: "
    done
  }

  # A build.ninja written over, emptied, zeroed, or cut short within a line
  # or between two (an empty one, or one cut between its statements, ninja
  # reads without a word).
  configured_afresh "a build.ninja not whole" \
    "build/: its build.ninja is cut short or written over; configuring it afresh for $work/tree." \
    'echo garbage' 'head -c 9 build/build.ninja' 'head -c 0 build/build.ninja' \
    'head -c 64 /dev/zero' 'head -n 2 build/build.ninja'

  # A build.ninja whole to its end that holds a NUL byte, where ninja stops
  # reading: between two statements (ninja goes on without a word, knowing
  # neither the targets nor the default statement after it) or within one.
  configured_afresh "a NUL byte in build.ninja" \
    "build/: its build.ninja holds a NUL byte, where ninja stops reading; configuring it afresh for $work/tree." \
    'sed 2s/^/\x00/ build/build.ninja' 'sed 2s/^b/b\x00/ build/build.ninja'

  # A build.ninja whole to its end that ninja cannot load: a line spoilt
  # within it (ninja's lexing error and a blank line; its parse error, the
  # line and a caret). The build stops; the scripts say so in one line, in
  # place of ninja's, configure afresh and build once more.
  for spoil in 'sed 2s/^/x/' 'sed 2s/^/!/'; do
    case $spoil in
      *x/) ninja_says="build.ninja:2: expected '=', got newline" ;;
      *!/) ninja_says="build.ninja:2: lexing error" ;;
    esac
    (cd "$work/tree" && $spoil build/build.ninja > "$work/spoilt" && mv "$work/spoilt" build/build.ninja)
    "$work/tree/run.sh" > "$output" 2>&1
    check "run.sh with a build.ninja ninja cannot load ($spoil)" "setup
$build_program
$configure
$build_program
program in data: "
    check_output "run.sh with a build.ninja ninja cannot load ($spoil)" \
      "build/: ninja cannot load its build.ninja ($ninja_says); configuring it afresh for $work/tree.
$built"
    "$work/tree/run.sh" > /dev/null
    check "run.sh after build.ninja was configured afresh ($spoil)" "setup
$build_program
program in data: "
  done
  # One that ninja cannot load even as configured afresh: after the one line,
  # ninja's own lines, all of them, and nothing is started; once CMake
  # writes a whole one again, the next start mends it.
  (cd "$work/tree" && sed 2s/^/x/ build/build.ninja > "$work/spoilt" && mv "$work/spoilt" build/build.ninja)
  status=0
  CONFIGURE_SPOILS=1 "$work/tree/run.sh" > "$output" 2>&1 || status=$?
  check "run.sh with a build.ninja configuring does not mend" "setup
$build_program
$configure
$build_program"
  check_output "run.sh with a build.ninja configuring does not mend" \
    "build/: ninja cannot load its build.ninja (build.ninja:2: expected '=', got newline); configuring it afresh for $work/tree.
ninja: error: build.ninja:2: expected '=', got newline
xbuild morav-varn: phony
$(printf '%24s' '')^ near here"
  if [ $status = 0 ]; then
    echo "FAILED: run.sh with a build.ninja configuring does not mend: it went on"
    failed=$((failed + 1))
  fi
  "$work/tree/run.sh" > "$output" 2>&1
  check "run.sh once configuring writes a whole build.ninja" "setup
$build_program
$configure
$build_program
program in data: "
  check_output "run.sh once configuring writes a whole build.ninja" \
    "build/: ninja cannot load its build.ninja (build.ninja:2: expected '=', got newline); configuring it afresh for $work/tree.
$built"

  # A target the build does not know, asked of a sound build/: the caller's
  # mistake, told in one line (with the name ninja offers); nothing is
  # configured, at this run or the next.
  for target in morav-varnn nothing morav-varnn; do
    case $target in
      morav-varnn) says="No such target: 'morav-varnn' (did you mean 'morav-varn'?); ninja -C build -t targets lists the targets." ;;
      *) says="No such target: '$target'; ninja -C build -t targets lists the targets." ;;
    esac
    status=0
    "$work/tree/scripts/build.sh" "$target" > "$output" 2>&1 || status=$?
    check "build.sh $target: no configure" "cmake --build build --parallel $(nproc) --target $target"
    check_output "build.sh $target" "$says"
    if [ $status = 0 ]; then
      echo "FAILED: build.sh $target: it succeeded"
      failed=$((failed + 1))
    fi
  done

  # A build that is a file, or a build/ that cannot be written: one line
  # whose advice fits the cause, and nothing is built or started.
  # stopped_case <what> <expected line> <command that runs run.sh>...
  stopped_case() {
    local what=$1 says=$2 status=0
    shift 2
    "$@" > "$output" 2>&1 || status=$?
    check "run.sh with $what" "setup"
    check_output "run.sh with $what" "$says"
    if [ $status = 0 ]; then
      echo "FAILED: run.sh with $what: it went on"
      failed=$((failed + 1))
    fi
  }
  # A file named build, kept as it is.
  mv "$work/tree/build" "$work/build-aside"
  echo kept > "$work/tree/build"
  stopped_case "build a file" \
    "build is a file, not a folder: move it away (mv build build.old) or remove it, then run again." \
    "$work/tree/run.sh"
  if [ "$(cat "$work/tree/build")" != kept ]; then
    echo "FAILED: run.sh with build a file: the file was changed"
    failed=$((failed + 1))
  fi
  rm "$work/tree/build"
  mv "$work/build-aside" "$work/tree/build"
  # Its owner without the right to write (root without the capabilities
  # that override permissions).
  as_owner=()
  if [ "$(id -u)" = 0 ]; then
    as_owner=(setpriv --bounding-set=-dac_override,-dac_read_search,-fowner)
  fi
  if "${as_owner[@]}" true 2> /dev/null; then
    for unwritable in build build/.ninja_log; do
      touch "$work/tree/build/.ninja_log"
      chmod a-w "$work/tree/$unwritable"
      label=$unwritable
      [ "$unwritable" = build ] && label=build/
      stopped_case "$unwritable not writable by its owner" \
        "$label cannot be written by $(id -un), its owner: give it write permission (chmod -R u+w $unwritable) or remove it, then run again." \
        "${as_owner[@]}" "$work/tree/run.sh"
      chmod u+w "$work/tree/$unwritable"
    done
  else
    echo "skipped: build/ not writable by its owner (setpriv cannot drop root's capabilities here)"
  fi
  # Another user's build/ (root runs the script as nobody).
  if [ "$(id -u)" = 0 ] && id nobody > /dev/null 2>&1 && setpriv --reuid=nobody true 2> /dev/null; then
    chmod o+x "$work"
    chmod -R o+rX "$work/tree"
    touch "$log"
    chmod o+w "$log"
    stopped_case "another user's build/" \
      "build/ cannot be written by nobody: it belongs to root; give it to nobody (sudo chown -R nobody build) or remove it, then run again." \
      setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups "$work/tree/run.sh"
    chmod o-x "$work"
  else
    echo "skipped: another user's build/ (needs root)"
  fi
  # A checkout on a read-only mount, as root too (a mount of its own in a
  # namespace of its own), with its build/ and without one.
  tree=$(readlink -f "$work/tree")
  read_only=(unshare --map-root-user --mount bash -c 'mount --bind -o ro "$1" "$1" && exec "$1/run.sh"' - "$tree")
  if unshare --map-root-user --mount true 2> /dev/null; then
    stopped_case "a read-only mount" \
      "build/ cannot be written: $tree is mounted read-only; mount it writable, or run from a copy of the checkout on a writable disk." \
      "${read_only[@]}"
    mv "$work/tree/build" "$work/build-aside"
    stopped_case "a read-only mount and no build/" \
      "$tree (where build/ is made) cannot be written: $tree is mounted read-only; mount it writable, or run from a copy of the checkout on a writable disk." \
      "${read_only[@]}"
    mv "$work/build-aside" "$work/tree/build"
  else
    echo "skipped: a read-only mount (no user namespaces here)"
  fi
  exit "$failed"
) || failed=$?

# scripts/setup.sh with stand-ins: dpkg-query knows every package it is asked
# about but those in $MISSING (wine it knows as removed); id gives $USER_ID;
# sudo works without a password when $SUDO_NOPASSWD is set.
stand_ins=$work/setup-bin
mkdir -p "$stand_ins"
cat > "$stand_ins/dpkg-query" <<STANDIN
#!$BASH
echo "dpkg-query" >> "$log"
shift 2  # -W -f=...
status=0
for p in "\$@"; do
  case " \$MISSING " in
    *" wine "*) [ "\$p" = wine ] && { echo "wine deinstall ok config-files"; continue; } ;;
  esac
  case " \$MISSING " in
    *" \$p "*) echo "dpkg-query: no packages found matching \$p" >&2; status=1 ;;
    *) echo "\$p install ok installed" ;;
  esac
done
exit \$status
STANDIN
printf '#!%s\necho "$USER_ID"\n' "$BASH" > "$stand_ins/id"
printf '#!%s\necho "apt-get $*" >> "%s"\n' "$BASH" "$log" > "$stand_ins/apt-get"
cat > "$stand_ins/sudo" <<STANDIN
#!$BASH
if [ "\$1" = -n ]; then [ -n "\${SUDO_NOPASSWD:-}" ]; exit; fi
echo "sudo \$*" >> "$log"
STANDIN
chmod +x "$stand_ins"/*
no_sudo=$work/setup-bin-no-sudo
mkdir -p "$no_sudo"
cp "$stand_ins/dpkg-query" "$stand_ins/id" "$stand_ins/apt-get" "$no_sudo/"
# setup.sh from a copy of the scripts, beside a stand-in for the script that
# generates the tests' locales, which it runs last when the packages are there.
mkdir -p "$work/setup-tree/scripts"
cp "$source_dir/scripts/setup.sh" "$work/setup-tree/scripts/"
printf '#!%s\necho locales >> "%s"\n' "$BASH" "$log" > "$work/setup-tree/scripts/test-locales.sh"
setup=$work/setup-tree/scripts/setup.sh
install="install -y --no-install-recommends nasm wine"

setup_case() {  # setup_case <what> <expected exit> <expected log> <expected message> <VAR=value>...
  local what=$1 exit=$2 expected_log=$3 expected_message=$4 status=0 message
  shift 4
  message=$(env "$@" "$BASH" "$setup" 2>&1) || status=$?
  if [ "$status" != "$exit" ] || [[ "$message" != *"$expected_message"* ]]; then
    echo "FAILED: setup.sh, $what: exit $status (expected $exit)"
    echo "$message"
    failed=$((failed + 1))
  fi
  check "setup.sh, $what" "$expected_log"
}

setup_case "everything installed" 0 "dpkg-query
locales" "" PATH="$stand_ins" USER_ID=1000
setup_case "as root" 0 "dpkg-query
apt-get update -qq
apt-get $install
locales" "" PATH="$stand_ins" MISSING="nasm wine" USER_ID=0
setup_case "sudo without a password" 0 "dpkg-query
sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
sudo env DEBIAN_FRONTEND=noninteractive apt-get $install
locales" "with sudo: nasm wine" \
  PATH="$stand_ins" MISSING="nasm wine" USER_ID=1000 SUDO_NOPASSWD=1
setup_case "sudo with a password, no terminal" 1 "dpkg-query" "  apt-get update && apt-get $install" \
  PATH="$stand_ins" MISSING="nasm wine" USER_ID=1000
setup_case "no sudo" 1 "dpkg-query" "  apt-get update && apt-get $install" \
  PATH="$no_sudo" MISSING="nasm wine" USER_ID=1000

# On a terminal sudo asks for the password.
env PATH="$stand_ins" MISSING="nasm wine" USER_ID=1000 "$(command -v script)" -qec "$BASH $setup" /dev/null \
  < /dev/null > /dev/null || true
check "setup.sh, sudo with a password on a terminal" "dpkg-query
sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
sudo env DEBIAN_FRONTEND=noninteractive apt-get $install
locales"

[ "$failed" -eq 0 ]
