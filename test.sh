#!/usr/bin/env bash
# Installs what is missing, builds the sanitised test build in build/ and runs
# every test. Extra arguments are passed to ctest (for example -R Crc32).
# ZENTRY_JOBS sets the number of parallel build and test jobs (default: as many
# as the cores and the memory available allow, tools/build-jobs.sh).
set -euo pipefail
cd "$(dirname "$0")"

./tools/setup.sh || { echo "test.sh: set-up failed" >&2; exit 1; }

jobs=$(./tools/build-jobs.sh)
# The test build is compiled by clang, which compiles the sanitised debug build
# in about half the time of gcc; a build folder configured for another compiler
# is configured again (CMake then starts its cache afresh). It builds only what
# its tests run: no test runs a benchmark (tools/bench.sh builds them
# optimised in a build of their own), and compiled here they took a
# sixteenth of the build's processor time.
if [ ! -f build/build.ninja ] || ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++' build/CMakeCache.txt; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENTRY_SANITIZE=ON -DZENTRY_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    || { echo "test.sh: configuring the build failed" >&2; exit 1; }
fi
cmake --build build -j "$jobs" || { echo "test.sh: the build failed" >&2; exit 1; }
# No test may leave anything in the user's real folders: they are listed once
# before and once after the whole run (not around every test).
before=$(./tools/run-isolated-test --list-real-folders)
status=0
# Most tests spend their time waiting on a server, a peer or a window's
# timer, not on a core: twice as many run at once as compiles do
# (ZENTRY_TEST_JOBS, when set, says how many).
test_jobs=${ZENTRY_TEST_JOBS:-$(( jobs * 2 ))}
# A whole run starts consecutive suites of a test program as one process
# (cmake/TestSuites.cmake); a run narrowed by ctest arguments (-R) keeps one
# process a suite, as the tests' names say. ZENTRY_GROUP_SUITES=0 or 1 chooses.
if [ $# -eq 0 ]; then
  export ZENTRY_GROUP_SUITES=${ZENTRY_GROUP_SUITES:-1}
fi
ZENTRY_REAL_FOLDERS_WATCHED=1 ctest --test-dir build --output-on-failure -j "$test_jobs" --timeout 600 "$@" || status=1
appeared=$(LC_ALL=C comm -13 <(printf '%s\n' "$before") <(./tools/run-isolated-test --list-real-folders))
if [ -n "$appeared" ]; then
  echo "test.sh: the tests left files in the real user folders:" >&2
  while IFS= read -r path; do echo "  $path" >&2; done <<<"$appeared"
  status=1
fi
[ "$status" = 0 ] || { echo "test.sh: tests failed" >&2; exit 1; }

# ZENTRY_TSAN=1 also runs the race tests under ThreadSanitizer, in a build of
# their own (build-tsan/) that makes only their test program.
if [ "${ZENTRY_TSAN:-0}" = 1 ]; then
  if [ ! -f build-tsan/build.ninja ]; then
    cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZENTRY_SANITIZE_THREAD=ON -DZENTRY_BENCH=OFF \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      || { echo "test.sh: configuring the race tests' build failed" >&2; exit 1; }
  fi
  cmake --build build-tsan -j "$jobs" --target test_features || { echo "test.sh: the race tests' build failed" >&2; exit 1; }
  TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" ./tools/run-isolated-test build-tsan/tests/test_features \
    --gtest_filter='ChatAccount.AReconnectWhileTheWindowThreadHandlesTheLogonMissesNothing' \
    || { echo "test.sh: the race tests failed" >&2; exit 1; }
fi
echo "test.sh: all tests passed"
