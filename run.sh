#!/usr/bin/env bash
# Installs what is missing, builds the release build in build-release/ and
# starts the program. Arguments are passed to the program. ZENTRY_JOBS sets the
# number of parallel build jobs.
set -euo pipefail
cd "$(dirname "$0")"

./tools/setup.sh || { echo "run.sh: set-up failed" >&2; exit 1; }

# As many compile jobs as the cores and the memory available allow
# (ZENTRY_JOBS overrides it).
jobs=$(./tools/build-jobs.sh)
if [ ! -f build-release/build.ninja ]; then
  cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DZENTRY_TESTS=OFF -DZENTRY_BENCH=OFF \
    || { echo "run.sh: configuring the build failed" >&2; exit 1; }
fi
cmake --build build-release -j "$jobs" || { echo "run.sh: the build failed" >&2; exit 1; }

if [ -x build-release/app/Zentry8 ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: there is no display; starting the program on a virtual one (xvfb-run)" >&2
    exec xvfb-run -a build-release/app/Zentry8 "$@"
  fi
  exec build-release/app/Zentry8 "$@"
fi
echo "run.sh: the trading client is not part of this tree yet; built:"
find build-release -maxdepth 2 -type f \( -name '*.a' -o -perm -u+x \) ! -name '*.sh' \
  ! -path '*/CMakeFiles/*' | sed 's|^build-release/|  |' | sort
