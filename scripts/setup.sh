#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing,
# then generates the locales the tests run in (scripts/test-locales.sh).
# What is installed is asked of dpkg in one query. As root it runs apt-get
# itself; otherwise through sudo: without a password, or asking for it when
# run on a terminal. Else it prints the command to run.
set -euo pipefail
# The folder of this script, found without calling a program.
case ${BASH_SOURCE[0]} in
  */*) scripts=${BASH_SOURCE[0]%/*} ;;
  *) scripts=. ;;
esac

packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n libfontconfig-dev libxcb1-dev
  libpugixml-dev nasm
  libgtest-dev libgmock-dev libbenchmark-dev libunicorn-dev
  xvfb xauth fonts-wqy-microhei
  unicode-data python3
  # The locales the tests run in: localedef with the locale sources, and
  # the C library's translated texts.
  locales libc-l10n
  # The Wine tests: Wine (64-bit only: wine64 runs the Windows stand-in game,
  # wine gives wineserver) and the mingw-w64 compiler that builds it.
  wine wine64 g++-mingw-w64-x86-64
)

# dpkg-query names each package it knows (a package of several architectures
# once for each) and fails when it knows one of them not at all.
declare -A installed=()
while read -r name status; do
  if [ "$status" = "install ok installed" ]; then
    installed[$name]=1
  fi
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null || true)

missing=()
for p in "${packages[@]}"; do
  if [ -z "${installed[$p]:-}" ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exec "$BASH" "$scripts/test-locales.sh"
fi

cmd=(apt-get install -y --no-install-recommends "${missing[@]}")
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  "${cmd[@]}"
  exec "$BASH" "$scripts/test-locales.sh"
fi
if command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || [ -t 0 ]; }; then
  # On a terminal sudo asks for the password once (it remembers it for the
  # second command).
  echo "Installing the missing packages with sudo: ${missing[*]}" >&2
  if sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq &&
     sudo env DEBIAN_FRONTEND=noninteractive "${cmd[@]}"; then
    exec "$BASH" "$scripts/test-locales.sh"
  fi
fi
echo "These packages are missing: ${missing[*]}" >&2
echo "Install them as root with:" >&2
echo "  apt-get update && ${cmd[*]}" >&2
exit 1
