#!/usr/bin/env bash
# Builds Marvisk and starts it on its embedded default: the local stand-in workspace
# server with its sample workspace, and the desktop app signed against it.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# AUTOMOC under Ninja misses Q_OBJECT headers that arrive through the source glob;
# dropping its stamps makes it rescan (it still only re-runs moc where needed).
find "$BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target marvisk-standin marvisk
exec "$BUILD_DIR/tools/standin/marvisk-standin" --sample
