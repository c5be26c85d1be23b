#!/usr/bin/env bash
# Builds the program reader's fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it: the reader with both separators and every
# fallback notation, the arcs' polylines and the preview's scene. Not part of the CMake
# build or CI.
#   bash fuzz/run-program-reader-fuzz.sh [extra libFuzzer options]
# RUNS (default 1000000) sets the number of inputs; BUILD_DIR (default build/fuzz-reader)
# where the program, its corpus and any crash files go.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-1000000}
dir=${BUILD_DIR:-build/fuzz-reader}
corpus=$dir/program-reader-corpus
mkdir -p "$corpus"

# The reader, the generator it is checked against and the scene need no Qt at all.
sources=(params/*.cpp gcode/*.cpp)
warnings=(-Wall -Wextra -Wpedantic -ffp-contract=off)

clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  "${warnings[@]}" -I. \
  fuzz/program_reader_fuzz.cpp preview/preview_scene.cpp "${sources[@]}" \
  -o "$dir/program_reader_fuzz"

# Seeds: the generator's programs in every notation, and a few hand-edited shapes.
clang++ -std=c++20 -O1 "${warnings[@]}" -I. fuzz/program_reader_seeds.cpp "${sources[@]}" \
  -o "$dir/program_reader_seeds"
"$dir/program_reader_seeds" "$corpus"
printf 'G90 G91.1\nG0 X0 Y0 Z5\nG1 Z-1 F100\nG2 X0 Y0 I3 J0 Z-2\nG2 I3\nG91 G0 Z5\n' \
  >"$corpus/hand-incremental"
printf '%%\n(RAPID TO THREAD 2)\nG90.1\nG0X1Y2Z3\nG2X1Y2Z2I0J0\nG2 X4 Y2 I2.5 J2\n%%\n' \
  >"$corpus/hand-packed"
printf 'G0 X1,5 Y-2,25 Z+3\r\nG1 X1.5.5\r\nG3 X1 Y1 I1\r\nG2 X1 Y1 I1 I2\r\n(open\r\nG17 G21 G90 G2 X0\n' \
  >"$corpus/hand-garbage"

UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$dir/program_reader_fuzz" "$corpus" -runs="$runs" -max_len=8192 -timeout=10 \
  -rss_limit_mb=2048 -artifact_prefix="$dir/" -print_final_stats=1 "$@"
