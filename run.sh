#!/usr/bin/env bash
# Sets up, builds and starts the program, with data/ as its folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
cd data
exec ../build/gui/morav-varn "$@"
