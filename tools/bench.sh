#!/usr/bin/env bash
# Builds the benchmarks optimised in build-bench/ and runs them (all, or those
# named: tools/bench.sh crc32 blob). ZENTRY_JOBS sets the build jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh
jobs=$(./tools/build-jobs.sh)
if [ ! -f build-bench/build.ninja ]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTRY_TESTS=OFF -DZENTRY_BENCH=ON
fi
cmake --build build-bench -j "$jobs"
if [ $# -eq 0 ]; then set -- $(cd build-bench/bench && ls bench_* | sed 's/^bench_//'); fi
for name in "$@"; do
  echo "== bench_$name"
  "build-bench/bench/bench_$name"
done
