#!/usr/bin/env bash
# Runs every fuzz target of build-fuzz/ for SECONDS seconds (default 30), at most JOBS (6)
# at once, starting from its seeds in fuzz/corpus/<Name>/ with its dictionary. New inputs
# go to a scratch corpus, never into the tree. A crash, leak, hang (over 2 s), sanitizer
# report or broken invariant fails the run; its input is kept in fuzz-findings/<Name>/.
# The targets are those the build defines (fuzz/build.sh), so a new one cannot be left
# out: a target that is not built or has no seeds fails the run before anything runs.
#
#   fuzz/run.sh                 every target, 30 seconds each (CI)
#   SECONDS_EACH=600 fuzz/run.sh   the ten-minute runs
#   fuzz/run.sh JSON SSE        only the targets named
set -uo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
seconds=${SECONDS_EACH:-30}
jobs=${JOBS:-6}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tools/ubsan.supp}
export QT_QPA_PLATFORM=offscreen

run_one() {
  local name=$1
  local corpus=$scratch/$name findings=fuzz-findings/$name
  mkdir -p "$corpus" "$findings"
  cp fuzz/corpus/"$name"/* "$corpus"/
  local dict=()
  [ -f fuzz/dict/"$name".dict ] && dict=(-dict=fuzz/dict/"$name".dict)
  if "$BUILD_DIR"/fuzz/fuzz_"$name" "$corpus" "${dict[@]}" -max_total_time="$seconds" -timeout=2 \
      -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1 -artifact_prefix="$findings"/ \
      >"$scratch/$name.log" 2>&1; then
    rmdir "$findings" 2>/dev/null
    echo "$name: clean, $(sed -n 's/^stat::number_of_executed_units: *//p' "$scratch/$name.log") runs in ${seconds}s"
  else
    echo "$name: FAILED (input in $findings)"; tail -40 "$scratch/$name.log"
    return 1
  fi
}
export -f run_one
export BUILD_DIR seconds scratch

if ! defined=$(ninja -C "$BUILD_DIR" -t targets all 2>/dev/null); then
  echo "fuzz/run.sh: no fuzz build in $BUILD_DIR; run fuzz/build.sh first" >&2
  exit 2
fi
mapfile -t built < <(sed -n 's/^fuzz\/fuzz_\([A-Za-z0-9_]*\): CXX_EXECUTABLE_LINKER.*/\1/p' <<<"$defined" | sort -u)
if [ ${#built[@]} -eq 0 ]; then
  echo "fuzz/run.sh: $BUILD_DIR defines no fuzz target" >&2
  exit 2
fi
if [ $# -gt 0 ]; then names=("$@"); else names=("${built[@]}"); fi
missing=0
for name in "${names[@]}"; do
  if ! printf '%s\n' "${built[@]}" | grep -qxF -- "$name"; then
    echo "fuzz/run.sh: $name is not a fuzz target of $BUILD_DIR" >&2; missing=1
  elif [ ! -x "$BUILD_DIR/fuzz/fuzz_$name" ]; then
    echo "fuzz/run.sh: fuzz_$name is not built; run fuzz/build.sh" >&2; missing=1
  elif [ -z "$(find fuzz/corpus/"$name" -maxdepth 1 -type f -print -quit 2>/dev/null)" ]; then
    echo "fuzz/run.sh: $name has no seeds in fuzz/corpus/$name/" >&2; missing=1
  fi
done
[ "$missing" = 0 ] || exit 2
printf '%s\n' "${names[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one {}'
status=$?
rmdir fuzz-findings 2>/dev/null || true
exit $status
