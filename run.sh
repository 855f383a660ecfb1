#!/usr/bin/env bash
# Sets up, builds the program alone (./test.sh builds the tests and the
# benchmarks) and starts it, with data/ as its folder.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh morav-varn
cd data
exec ../build/gui/morav-varn "$@"
