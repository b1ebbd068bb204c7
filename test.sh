#!/usr/bin/env bash
# Installs what the build needs, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install_deps.sh
BUILD=${KV_TEST_BUILD:-build-test}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DKV_SANITIZE=ON -DKV_BUILD_BENCH=OFF
cmake --build "$BUILD" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
cd "$BUILD" && ctest --output-on-failure -j"$(nproc)"
