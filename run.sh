#!/usr/bin/env bash
# Builds the game and runs it: in a window when a display is there,
# otherwise headless (prints what happened and writes a screenshot).
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
ensure_packages

configure_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target tower

exec ./build/tower "$@"
