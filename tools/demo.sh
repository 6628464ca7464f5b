#!/usr/bin/env bash
# Builds Marvisk and starts it on its embedded default: the local stand-in workspace
# server with its sample workspace, and the desktop app signed against it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target marvisk-standin marvisk
exec "$BUILD_DIR/tools/standin/marvisk-standin" --sample
