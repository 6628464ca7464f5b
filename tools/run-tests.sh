#!/usr/bin/env bash
# Builds everything and runs the test suite against a private session bus and a fresh,
# unlocked Secret Service keyring in a temporary home: never the developer's own keyring.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVISK_WERROR=ON >/dev/null
# AUTOMOC under Ninja misses Q_OBJECT headers that arrive through the source glob;
# dropping its stamps makes it rescan (it still only re-runs moc where needed).
find "$BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$BUILD_DIR" --parallel "$(nproc)"

keyring_home=$(mktemp -d)
trap 'rm -rf "$keyring_home"' EXIT
mkdir -m 700 "$keyring_home/run"
HOME=$keyring_home XDG_DATA_HOME=$keyring_home/data XDG_RUNTIME_DIR=$keyring_home/run \
  QT_QPA_PLATFORM=offscreen BUILD_DIR=$BUILD_DIR \
  dbus-run-session -- sh -c '
    printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)" --timeout 300'
