#!/usr/bin/env bash
# Builds the tests and runs every one of them, once, under AddressSanitizer
# and UndefinedBehaviorSanitizer (build folder build-asan/), in an order
# shuffled anew each run, so that a test which leans on what another left
# behind shows up. The seed is printed; TOWER_TEST_SEED=<seed> ./test.sh
# replays that order.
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
seed=${TOWER_TEST_SEED:-$((RANDOM % 99999 + 1))}
echo "Tests in shuffled order, seed $seed (replay: TOWER_TEST_SEED=$seed ./test.sh," \
    "or GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed in a test program's environment)"
export GTEST_SHUFFLE=1 GTEST_RANDOM_SEED=$seed
if ! ctest --test-dir build-asan --output-on-failure -j "$jobs"; then
    echo "Tests failed in the order of seed $seed (TOWER_TEST_SEED=$seed ./test.sh replays it)" >&2
    exit 1
fi
