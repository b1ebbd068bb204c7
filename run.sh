#!/usr/bin/env bash
# Installs what the build needs, builds the program and starts it. The program
# keeps its files (feed.csv, feedsequenceplans.csv, vdemo.ini, userguide.pdf)
# in its working folder: $KORNELVANE_WORKDIR, by default ./workdir.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/install_deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_TESTS=OFF
cmake --build build -j"$(nproc)" --target kornelvane
WORKDIR=${KORNELVANE_WORKDIR:-$PWD/workdir}
mkdir -p "$WORKDIR"
cd "$WORKDIR" && exec "$OLDPWD/build/kornelvane" "$@"
