#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test twice: once in a
# normal build, once with AddressSanitizer and UndefinedBehaviorSanitizer. Run as root (as
# in CI), each build's settings and atomic-file tests run once more as the unprivileged user
# "nobody", so that the tests file permissions decide run instead of skipping.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
for variant in release sanitize; do
  dir=build/$variant
  sanitize=OFF
  [ "$variant" = sanitize ] && sanitize=ON
  echo "=== $variant build ==="
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSPIROCUT_SANITIZE=$sanitize
  cmake --build "$dir" -j "$jobs"
  echo "=== $variant tests ==="
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
  echo "=== $variant tests as an unprivileged user ==="
  ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
    bash scripts/run-unprivileged-tests.sh "$dir"
done
