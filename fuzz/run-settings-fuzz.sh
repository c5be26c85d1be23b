#!/usr/bin/env bash
# Builds the settings file's fuzz target with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer included) and runs it. Not part of the CMake build or CI.
#
#   bash fuzz/run-settings-fuzz.sh [RUNS] [extra libFuzzer options...]
#
# RUNS defaults to 1000000 inputs. The corpus grows in build/fuzz-settings/corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-1000000}
shift || true
dir=build/fuzz-settings
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer -g -O1"

# The library exactly as the project builds it, compiled by clang with the sanitizers.
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS="$flags" -DSPIROCUT_BUILD_WINDOW=OFF -DSPIROCUT_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$dir" --target spirocut_params -j2

clang++ -std=c++20 -Wall -Wextra -Wpedantic -ffp-contract=off \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer \
  -g -O1 -I. fuzz/settings_fuzz.cpp \
  "$dir/params/libspirocut_params.a" -o "$dir/settings_fuzz"

# Seeds: the example file and a few hand-edited shapes.
corpus=$dir/corpus
mkdir -p "$corpus"
printf '[ThreadMill]\ntoolD=6.35\ntoolD1=4\ntoolL=12.5\ntoolL1=1.5\ntoolN=0\nUse G90.1=1\n[ExternalThread]\nF=100\nCX=0\nCY=0\nCZ=0\nSA=0\nN=1\nD=12\nG=2\nL=10\nP=1\nCentreType=0\n[GCode]\nHeader=\nFooter=M2\n' >"$corpus/example.ini"
printf '; mine\r\n[threadmill]\r\n  TOOLD = 7\r\n[ExternalThread]\r\nD=20,5\r\nL=1E400\r\nN=$A\r\nCentreType=260\r\n[ExternalThread]\r\nD=1\r\n' >"$corpus/hand-edited.ini"
printf '\xef\xbb\xbf[GCode]\rHeader=M3 S10000\rFooter=\r[Other]\rx=y' >"$corpus/lone-cr.ini"

ASAN_OPTIONS=detect_leaks=1 "$dir/settings_fuzz" -runs="$runs" -max_len=4096 -print_final_stats=1 \
  "$@" "$corpus"
