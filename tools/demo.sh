#!/usr/bin/env bash
# Builds Marvisk and starts it against the local stand-in workspace server with its sample
# workspace; prints the sample sign-in. Quitting the app stops the server.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# AUTOMOC under Ninja misses Q_OBJECT headers that arrive through the source glob;
# dropping its stamps makes it rescan (it still only re-runs moc where needed).
find "$BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target marvisk-standin marvisk

log=$(mktemp)
"$BUILD_DIR/tools/standin/marvisk-standin" --sample >"$log" 2>&1 &
standin=$!
trap 'kill "$standin" 2>/dev/null; rm -f "$log"' EXIT

url=""
for _ in $(seq 1 100); do
  url=$(sed -n 's/^Marvisk stand-in server listening on //p' "$log")
  [ -n "$url" ] && break
  kill -0 "$standin" 2>/dev/null || { cat "$log" >&2; exit 1; }
  sleep 0.1
done
[ -n "$url" ] || { echo "demo: the stand-in server did not start" >&2; cat "$log" >&2; exit 1; }

echo "Stand-in workspace: $url"
grep '^Sign in with:' "$log"
echo "Sample data room for Local Underwriting…: $PWD/examples/sample-data-room (a saved case: $PWD/examples/Sample.mvkunderwriting)"
"$BUILD_DIR/app/marvisk" --local-server "$url" "$@"
