#!/usr/bin/env bash
# Generates the locales the tests run the program in, into
# build/test-locales (the tests point LOCPATH there): German, which writes
# decimals with a comma; Turkish, whose "i" has no capital "I"; Chinese in
# GB18030, whose system texts are no UTF-8. Each once: a locale generated
# whole is kept. It needs localedef and the locale sources (Debian's locales
# package, which scripts/setup.sh installs), not root.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=build/test-locales
mkdir -p "$folder"
pids=()
for locale in de_DE.UTF-8 tr_TR.UTF-8 zh_CN.GB18030; do
  target=$folder/$locale
  [ -d "$target" ] && continue
  (
    # Generated beside and renamed into place: a stopped run leaves no half
    # locale under the name.
    partial=$folder/.partial-$locale
    rm -rf "$partial"
    localedef -c -i "${locale%%.*}" -f "${locale#*.}" "$partial" >/dev/null 2>&1 || true
    if [ -f "$partial/LC_CTYPE" ] && [ -f "$partial/LC_NUMERIC" ]; then
      mv "$partial" "$target"
    else
      rm -rf "$partial"
      echo "Could not generate the locale $locale for the tests into $folder (localedef -i ${locale%%.*} -f ${locale#*.})." >&2
      exit 1
    fi
  ) &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=1
done
exit $failed
