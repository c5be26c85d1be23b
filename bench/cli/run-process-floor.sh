#!/usr/bin/env bash
# The process floor of spirocut-gcode: 200 runs of it in a shell loop on the M20 x 1.5 job
# (toolD 10, toolD1 7, toolL 20, toolL1 1, D 20, P 1.5, L 12, G 1, F 200, N 1), against the
# same loop of a statically linked C program that prints one line. The loops run in pairs,
# one after the other, and the ratio of each pair is taken; the median of the pairs is
# printed. Goal: at most 1.25.
#
#   bash bench/cli/run-process-floor.sh [BUILD_DIR] [PAIRS]   # default build/release, 15
set -euo pipefail
cd "$(dirname "$0")/../.."
dir=${1:-build/release}
pairs=${2:-15}
program=$(realpath "$dir/cli/spirocut-gcode")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <stdio.h>\nint main(void) { puts("G0 X0"); return 0; }\n' >"$work/one.c"
cc -O2 -static "$work/one.c" -o "$work/one"

job=(--set toolD=10 --set toolD1=7 --set toolL=20 --set toolL1=1 --set D=20 --set P=1.5
     --set L=12 --set G=1 --set F=200 --set N=1)
generator() { for ((i = 0; i < 200; ++i)); do "$program" "${job[@]}" >/dev/null; done; }
floor() { for ((i = 0; i < 200; ++i)); do "$work/one" >/dev/null; done; }
elapsed() { local t0 t1; t0=$(date +%s%N); "$@"; t1=$(date +%s%N); echo $((t1 - t0)); }

"$program" "${job[@]}" >/dev/null # the job must run
generator
floor
ratios=()
for ((p = 0; p < pairs; ++p)); do
  a=$(elapsed generator)
  b=$(elapsed floor)
  ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f", a / b }')")
done
printf '%s\n' "${ratios[@]}" | sort -n | awk '
  { r[NR] = $1 }
  END { m = (NR % 2) ? r[(NR + 1) / 2] : (r[NR / 2] + r[NR / 2 + 1]) / 2
        printf "spirocut-gcode / static C, 200 runs each, %d pairs: median %.3f (min %.3f, max %.3f)\n", NR, m, r[1], r[NR] }'
