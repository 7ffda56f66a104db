#!/usr/bin/env bash
# Builds the benchmarks optimised in build-bench/ and runs them (all, or those
# named: tools/bench.sh crc32 blob). ZENTRY_JOBS sets the build jobs.
# Arguments after -- go to every benchmark program (for example
# tools/bench.sh prices -- --benchmark_repetitions=3). ZENTRY_BENCH_CPUS, a
# processor list as taskset takes it (3, or 2-5), runs each benchmark on
# those processors only.
# Every benchmark asked for runs, whatever the ones before it did; the ones
# that failed (a non-zero exit, a crash) are named at the end, and the
# script then exits with 1.
set -euo pipefail
cd "$(dirname "$0")/.."
names=()
passed=()
while [ $# -gt 0 ]; do
  if [ "$1" = "--" ]; then
    shift
    passed=("$@")
    break
  fi
  names+=("$1")
  shift
done
./tools/setup.sh
jobs=$(./tools/build-jobs.sh)
if [ ! -f build-bench/build.ninja ]; then
  cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENTRY_TESTS=OFF -DZENTRY_BENCH=ON
fi
cmake --build build-bench -j "$jobs"
if [ ${#names[@]} -eq 0 ]; then
  mapfile -t names < <(cd build-bench/bench && ls bench_* | sed 's/^bench_//')
fi
pin=()
if [ -n "${ZENTRY_BENCH_CPUS:-}" ]; then pin=(taskset -c "$ZENTRY_BENCH_CPUS"); fi
failed=()
for name in "${names[@]}"; do
  echo "== bench_$name"
  program="build-bench/bench/bench_$name"
  if [ ! -x "$program" ]; then
    echo "bench.sh: no benchmark $name" >&2
    failed+=("$name (no such benchmark)")
    continue
  fi
  status=0
  "${pin[@]}" "$program" "${passed[@]}" || status=$?
  if [ "$status" -ne 0 ]; then
    echo "bench.sh: bench_$name exited with $status" >&2
    failed+=("$name (exit $status)")
  fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "bench.sh: ${#failed[@]} of ${#names[@]} benchmarks failed:" >&2
  for entry in "${failed[@]}"; do echo "  $entry" >&2; done
  exit 1
fi
echo "bench.sh: all ${#names[@]} benchmarks ran to their end"
