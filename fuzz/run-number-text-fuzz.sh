#!/usr/bin/env bash
# Builds the number text fuzz target with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs it. Not part of the CMake build or CI.
#   bash fuzz/run-number-text-fuzz.sh [extra libFuzzer options]
# RUNS (default 1000000) sets the number of inputs; BUILD_DIR (default build/fuzz) where the
# program, its corpus and any crash files go.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-1000000}
dir=${BUILD_DIR:-build/fuzz}
mkdir -p "$dir/number-text-corpus"

clang++ -std=c++20 -O1 -g -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -Wall -Wextra -Wpedantic -ffp-contract=off -I. \
  fuzz/number_text_fuzz.cpp params/number_text.cpp -o "$dir/number_text_fuzz"

# A few seeds so the fuzzer starts from the shapes that matter.
seeds=("6.35" "-1,5" " 12 mm" "\$FFFFFFFF" "0x7fffffff" "-2147483648" "1e499" "1e-499"
       "1.7976931348623157e308" "4.9406564584124654e-324" "." "-." "1e+" "M12" "12mm each")
i=0
for s in "${seeds[@]}"; do
  printf '%s' "$s" > "$dir/number-text-corpus/seed-$i"
  i=$((i + 1))
done

UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$dir/number_text_fuzz" "$dir/number-text-corpus" -runs="$runs" -max_len=12000 \
  -artifact_prefix="$dir/" -print_final_stats=1 "$@"
