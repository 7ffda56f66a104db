#!/usr/bin/env bash
# Installs what is missing, builds the sanitised test build in build/ and runs
# every test. Extra arguments are passed to ctest (for example -R Crc32).
# ZENTRY_JOBS sets the number of parallel build and test jobs (default: all cores).
set -euo pipefail
cd "$(dirname "$0")"

./tools/setup.sh || { echo "test.sh: set-up failed" >&2; exit 1; }

jobs=${ZENTRY_JOBS:-$(nproc 2>/dev/null || echo 2)}
# The test build is compiled by clang, which compiles the sanitised debug build
# in about half the time of gcc; a build folder configured for another compiler
# is configured again (CMake then starts its cache afresh).
if [ ! -f build/build.ninja ] || ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENTRY_SANITIZE=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    || { echo "test.sh: configuring the build failed" >&2; exit 1; }
fi
cmake --build build -j "$jobs" || { echo "test.sh: the build failed" >&2; exit 1; }
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600 "$@" \
  || { echo "test.sh: tests failed" >&2; exit 1; }
echo "test.sh: all tests passed"
