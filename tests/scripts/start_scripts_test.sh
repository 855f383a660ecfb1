#!/usr/bin/env bash
# ./run.sh builds the program's target alone and starts it in data/ with its
# arguments; ./test.sh builds everything before it runs the tests; both
# configure ./build only when it has no configuration, or packages changed
# since it was configured. Both run in a copy of the scripts, with stand-ins
# for the setup, cmake, xvfb-run and the program that log what they were
# asked to do. scripts/setup.sh runs with stand-ins for dpkg-query, id,
# apt-get and sudo.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/tree/scripts" "$work/tree/data" "$work/tree/build/gui" "$work/bin"
cp "$source_dir/run.sh" "$source_dir/test.sh" "$work/tree/"
cp "$source_dir/scripts/build.sh" "$work/tree/scripts/"
log=$work/log
printf '#!/usr/bin/env bash\necho setup >> "%s"\n' "$log" > "$work/tree/scripts/setup.sh"
printf '#!/usr/bin/env bash\necho "program in $(basename "$PWD"): $*" >> "%s"\n' "$log" \
  > "$work/tree/build/gui/morav-varn"
# The stand-in cmake configures as CMake does: the cache and build.ninja.
cat > "$work/bin/cmake" <<STANDIN
#!/usr/bin/env bash
echo "cmake \$*" >> "$log"
if [ "\$1" = -S ]; then touch build/CMakeCache.txt build/build.ninja; fi
STANDIN
printf '#!/usr/bin/env bash\necho "ctest $*" >> "%s"\n' "$log" > "$work/bin/ctest"
printf '#!/usr/bin/env bash\nwhile [ "$1" != ctest ]; do shift; done\n"$@"\n' > "$work/bin/xvfb-run"
chmod +x "$work"/tree/*.sh "$work"/tree/scripts/*.sh "$work/tree/build/gui/morav-varn" "$work"/bin/*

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

configure="cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo"
build_program="cmake --build build --parallel $(nproc) --target morav-varn"
(
  export PATH="$work/bin:$PATH"
  "$work/tree/run.sh" --flag
  check "run.sh, first start" "setup
$configure
$build_program
program in data: --flag"

  "$work/tree/run.sh"
  check "run.sh, second start: no configure" "setup
$build_program
program in data: "

  "$work/tree/test.sh" > /dev/null
  check "test.sh, configured" "setup
cmake --build build --parallel $(nproc)
ctest --test-dir build --output-on-failure --parallel $(nproc) --timeout 300"

  rm "$work/tree/build/build.ninja"
  "$work/tree/run.sh"
  check "run.sh after a configure that failed" "setup
$configure
$build_program
program in data: "

  if [ -f /var/lib/dpkg/status ]; then
    touch -d @0 "$work/tree/build/CMakeCache.txt"
    "$work/tree/run.sh"
    check "run.sh after packages changed" "setup
$configure
$build_program
program in data: "
    "$work/tree/run.sh"
    check "run.sh after that configure" "setup
$build_program
program in data: "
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
setup=$source_dir/scripts/setup.sh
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

setup_case "everything installed" 0 "dpkg-query" "" PATH="$stand_ins" USER_ID=1000
setup_case "as root" 0 "dpkg-query
apt-get update -qq
apt-get $install" "" PATH="$stand_ins" MISSING="nasm wine" USER_ID=0
setup_case "sudo without a password" 0 "dpkg-query
sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
sudo env DEBIAN_FRONTEND=noninteractive apt-get $install" "with sudo: nasm wine" \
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
sudo env DEBIAN_FRONTEND=noninteractive apt-get $install"

[ "$failed" -eq 0 ]
