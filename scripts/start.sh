#!/usr/bin/env bash
# Installs what is missing, builds the programs (not the tests) and starts the window; any
# argument (a job file) is handed to it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The two programs only: the tests and benchmarks are built by scripts/test.sh.
cmake --build build/release -j "$(nproc)" --target spirocut spirocut-gcode
exec build/release/window/spirocut "$@"
