#!/usr/bin/env bash
# ./run.sh builds the program's target alone and starts it in data/ with its
# arguments; ./test.sh builds everything before it runs the tests. Both run
# in a copy of the scripts, with stand-ins for the setup, cmake, xvfb-run and
# the program that log what they were asked to do.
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
for tool in cmake ctest; do
  printf '#!/usr/bin/env bash\necho "%s $*" >> "%s"\n' "$tool" "$log" > "$work/bin/$tool"
done
printf '#!/usr/bin/env bash\nwhile [ "$1" != ctest ]; do shift; done\n"$@"\n' > "$work/bin/xvfb-run"
chmod +x "$work"/tree/*.sh "$work"/tree/scripts/*.sh "$work/tree/build/gui/morav-varn" "$work"/bin/*
export PATH="$work/bin:$PATH"

failed=0
check() {  # check <what> <expected log>
  local got
  got=$(cat "$log")
  if [ "$got" != "$2" ]; then
    echo "FAILED: $1"
    echo "expected:"; echo "$2"
    echo "got:"; echo "$got"
    failed=$((failed + 1))
  fi
  rm -f "$log"
}

"$work/tree/run.sh" --flag
check "run.sh" "setup
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel $(nproc) --target morav-varn
program in data: --flag"

"$work/tree/test.sh" > /dev/null
check "test.sh" "setup
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel $(nproc)
ctest --test-dir build --output-on-failure --parallel $(nproc) --timeout 300"

[ "$failed" -eq 0 ]
