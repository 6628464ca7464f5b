#!/usr/bin/env bash
# Configures and builds the fuzz targets in build-fuzz/ (clang++-14, libFuzzer, ASan, UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${FUZZ_BUILD_DIR:-build-fuzz}
# Warnings stay warnings here: clang reads a few things GCC accepts silently (the default
# build, with -Werror, keeps the tree clean).
# Static libraries: each target is one self-contained instrumented program.
# UBSan's function check breaks clang 14's code generation of coroutine bodies ("cannot
# represent a difference across sections"); the other checks stay.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DMARVISK_WERROR=OFF -DMARVISK_BUILD_TESTS=OFF -DMARVISK_BUILD_BENCH=OFF -DMARVISK_BUILD_FUZZ=ON \
  -DMARVISK_SHARED_LIBS=OFF \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
find "$BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
mapfile -t targets < <(ninja -C "$BUILD_DIR" -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): .*/\1/p' | sort -u)
cmake --build "$BUILD_DIR" --parallel "$(nproc)" --target "${targets[@]}" -- ${FUZZ_NINJA_FLAGS:-}
