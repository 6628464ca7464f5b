#!/usr/bin/env bash
# Builds everything and runs the test suite against a private session bus and a fresh,
# unlocked Secret Service keyring in a temporary home: never the developer's own keyring.
#
#   tools/run-tests.sh              the whole suite in build/
#   tools/run-tests.sh --sanitize   the whole suite built with AddressSanitizer (leak checking
#                                   on) and UBSan in build-asan/ (its own build, so build/
#                                   stays fast)
#   tools/run-tests.sh --thread-sanitize
#                                   the tests labelled threads (`ctest -L threads`: those whose
#                                   code crosses threads) built with ThreadSanitizer in build-tsan/
#
# Tests labelled soak (`ctest -L soak`) are left out of every run; run them by hand.
# A selection that matches no test fails the run (`--no-tests=error`), never passes empty.
set -euo pipefail
cd "$(dirname "$0")/.."

sanitize=0
thread_sanitize=0
for argument in "$@"; do
  case $argument in
    --sanitize) sanitize=1 ;;
    --thread-sanitize) thread_sanitize=1 ;;
    *) echo "usage: $0 [--sanitize | --thread-sanitize]" >&2; exit 2 ;;
  esac
done
if [ "$sanitize" = 1 ] && [ "$thread_sanitize" = 1 ]; then
  echo "$0: --sanitize and --thread-sanitize need separate builds; run them one after the other" >&2
  exit 2
fi

build_target=all
test_selection=(-LE soak)
if [ "$thread_sanitize" = 1 ]; then
  BUILD_DIR=${BUILD_DIR:-build-tsan}
  # Same shape as the ASan tree: line tables, shared libraries, no benchmarks, no -Werror.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVISK_WERROR=OFF \
    -DMARVISK_BUILD_BENCH=OFF -DMARVISK_SHARED_LIBS=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="-fsanitize=thread -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=thread" >/dev/null
  # Only the programs of the threads label (and what they start) are built.
  build_target=marvisk-thread-tests
  test_selection=(-L threads -LE soak)
  # A report fails its test (the launched application's too: it exits non-zero). Qt is not
  # built with TSan, so its locking is invisible: libc calls made from uninstrumented
  # libraries (Qt's memcpy and free) are not checked, and tools/tsan.supp names the few
  # races of Qt's own inline code; our code is checked throughout.
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:suppressions=$PWD/tools/tsan.supp}
elif [ "$sanitize" = 1 ]; then
  BUILD_DIR=${BUILD_DIR:-build-asan}
  # UBSan checks stay recoverable so the suppressions apply; halt_on_error still stops at the first.
  flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
  # Without -Werror: GCC's flow warnings (maybe-uninitialized) misfire on sanitized code;
  # the default build keeps the tree warning-free.
  # Line tables only (-g1): enough for the reports' stack traces, and with the shared
  # libraries (the default) the tree takes a few GB instead of tens.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVISK_WERROR=OFF \
    -DMARVISK_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
  # A sanitizer finding fails its test, a leak at exit included (the launched application's
  # and the test's child programs' too). tools/lsan.supp names the few allocations of Qt and
  # the system libraries that are still held at exit, each by the allocating function:
  # never by library, since nearly every allocation of ours runs under Qt's exec and notify.
  # new_delete_type_mismatch is off: the web engine's own code (not built here) trips it
  # when a page closes.
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1:new_delete_type_mismatch=0}
  export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}
  export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$PWD/tools/ubsan.supp}
else
  BUILD_DIR=${BUILD_DIR:-build}
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARVISK_WERROR=ON >/dev/null
fi
# AUTOMOC under Ninja misses Q_OBJECT headers that arrive through the source glob;
# dropping its stamps makes it rescan (it still only re-runs moc where needed).
find "$BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
cmake --build "$BUILD_DIR" --parallel "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target "$build_target"

keyring_home=$(mktemp -d)
trap 'rm -rf "$keyring_home"' EXIT
mkdir -m 700 "$keyring_home/run"
HOME=$keyring_home XDG_DATA_HOME=$keyring_home/data XDG_RUNTIME_DIR=$keyring_home/run \
  QT_QPA_PLATFORM=offscreen BUILD_DIR=$BUILD_DIR \
  dbus-run-session -- sh -c '
    printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    ctest --test-dir "$BUILD_DIR" --output-on-failure --no-tests=error -j "$(nproc)" --timeout 300 "$@"' \
    sh "${test_selection[@]}"
