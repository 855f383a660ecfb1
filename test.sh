#!/usr/bin/env bash
# Sets up, builds and runs every test; the window tests run under Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
scripts/setup.sh
scripts/build.sh
export QT_QPA_PLATFORM=xcb
# -noreset: the server must not reset when its last window test ends, or a
# test connecting at that moment is refused.
xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
  ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
echo "Test artefacts (screenshots): build/test-artefacts/"
