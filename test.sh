#!/usr/bin/env bash
# Builds the tests and runs every one of them, once, under AddressSanitizer
# and UndefinedBehaviorSanitizer (build folder build-asan/).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages

jobs=$(nproc)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"

configure_build build-asan -DCMAKE_BUILD_TYPE=Debug -DTOWER_SANITIZE=ON -DTOWER_BENCH=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
