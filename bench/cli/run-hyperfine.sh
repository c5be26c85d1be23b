#!/usr/bin/env bash
# Times spirocut-gcode with hyperfine: the program of a first start (39 lines), and a job of
# about 100,000 lines (pitch 0.02 mm, 150 starts), each written to /dev/null and to a file.
#
#   bash bench/cli/run-hyperfine.sh [BUILD_DIR]     # default build/release
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build/release}
program=$dir/cli/spirocut-gcode
if [ ! -x "$program" ]; then
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" --target spirocut-gcode -j2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '[ExternalThread]\nP=0.02\nN=150\n' >"$work/long.ini"
echo "first start: $("$program" --decimal-separator . | wc -l) lines"
echo "long job:    $("$program" --decimal-separator . --settings "$work/long.ini" | wc -l) lines"

hyperfine --warmup 5 --min-runs 30 -N \
  --command-name "first start, stdout" \
  "$program --decimal-separator ." \
  --command-name "first start, --output" \
  "$program --decimal-separator . --output $work/first.nc" \
  --command-name "100,000 lines, stdout" \
  "$program --decimal-separator . --settings $work/long.ini" \
  --command-name "100,000 lines, --output" \
  "$program --decimal-separator . --settings $work/long.ini --output $work/long.nc"
