#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz/ (every library
# instrumented for coverage, AddressSanitizer and UndefinedBehaviorSanitizer
# on) and runs each for a while; inputs that reach new code are merged into
# its corpus in tests/fuzz/corpus/<name>/, crashing inputs are kept in
# build-fuzz/artifacts/. tools/fuzz.sh [name...]; FUZZ_SECONDS per target
# (default 60); ZENTRY_JOBS build jobs. A target's tests/fuzz/<name>.options
# (one line of libFuzzer flags) overrides the limits below, for a target
# whose memory and time are oracles of their own.
set -euo pipefail
cd "$(dirname "$0")/.."
./tools/setup.sh
jobs=$(./tools/build-jobs.sh)
seconds=${FUZZ_SECONDS:-60}
if [ ! -f build-fuzz/build.ninja ]; then
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENTRY_SANITIZE=ON \
    -DZENTRY_FUZZ=ON -DZENTRY_BENCH=OFF
fi
if [ $# -eq 0 ]; then set -- $(cd tests/fuzz && ls *.cpp | grep -v '^replay_main' | sed 's/\.cpp$//'); fi
cmake --build build-fuzz -j "$jobs" --target $(printf 'fuzz_%s ' "$@")
mkdir -p build-fuzz/artifacts
for name in "$@"; do
  echo "== fuzz_$name for ${seconds} s"
  scratch=build-fuzz/scratch/$name
  rm -rf "$scratch" && mkdir -p "$scratch" "tests/fuzz/corpus/$name"
  status=0
  options=()
  if [ -f "tests/fuzz/$name.options" ]; then read -r -a options < "tests/fuzz/$name.options"; fi
  "build-fuzz/tests/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
    "${options[@]}" -artifact_prefix="build-fuzz/artifacts/$name-" "$scratch" "tests/fuzz/corpus/$name" 2>&1 | tail -12 || status=$?
  "build-fuzz/tests/fuzz/fuzz_$name" -merge=1 "tests/fuzz/corpus/$name" "$scratch" 2>&1 | tail -1
  [ "$status" -eq 0 ] || echo "fuzz_$name stopped with status $status (see build-fuzz/artifacts)"
done
