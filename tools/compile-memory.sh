#!/usr/bin/env bash
# Builds one of the project's builds cold, in a folder of its own, with every
# compile and link run under /usr/bin/time, and prints the largest peak
# resident memory of one compile with the unit it belongs to (and the ten
# largest). ccache is left out, so every unit is compiled.
#   tools/compile-memory.sh [release|test] [build folder]
# release is ./run.sh's build (gcc, optimised), test is ./test.sh's (clang,
# sanitised). The build runs tools/build-jobs.sh's job count (ZENTRY_JOBS
# overrides it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

# As the compiler launcher: runs the compile and appends
# "<peak KiB> <seconds> <output>" to ZENTRY_COMPILE_LOG.
if [ "${1:-}" = --measure ]; then
  shift
  out=unknown
  prev=
  for arg in "$@"; do
    [ "$prev" = -o ] && out=$arg
    prev=$arg
  done
  stats=$(mktemp)
  status=0
  /usr/bin/time -f '%M %e' -o "$stats" "$@" || status=$?
  read -r kib secs < <(tail -n 1 "$stats") || true
  rm -f "$stats"
  printf '%s %s %s\n' "${kib:-0}" "${secs:-0}" "$out" >> "$ZENTRY_COMPILE_LOG"
  exit "$status"
fi

kind=${1:-release}
cd "$here/.."
"$here/setup.sh"
case "$kind" in
  release) dir=${2:-build-memory-release}
           options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DZENTRY_TESTS=OFF -DZENTRY_BENCH=OFF) ;;
  test)    dir=${2:-build-memory-test}
           options=(-DCMAKE_BUILD_TYPE=Debug -DZENTRY_SANITIZE=ON -DZENTRY_BENCH=OFF
                    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++) ;;
  *) echo "usage: tools/compile-memory.sh [release|test] [build folder]" >&2; exit 2 ;;
esac
[ -x /usr/bin/time ] || { echo "compile-memory: /usr/bin/time is missing (Debian package time)" >&2; exit 1; }

launcher="$here/compile-memory.sh;--measure"
rm -rf "$dir"
cmake -S . -B "$dir" -G Ninja "${options[@]}" -DZENTRY_CCACHE=OFF \
  "-DCMAKE_C_COMPILER_LAUNCHER=$launcher" "-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher" \
  "-DCMAKE_CXX_LINKER_LAUNCHER=$launcher" >/dev/null
case "$dir" in
  /*) log=$dir/compile-memory.log ;;
  *) log=$PWD/$dir/compile-memory.log ;;
esac
: > "$log"
jobs=$("$here/build-jobs.sh")
start=$(date +%s)
ZENTRY_COMPILE_LOG=$log cmake --build "$dir" -j "$jobs" >/dev/null
elapsed=$(( $(date +%s) - start ))

echo "compile-memory: $kind build, $(wc -l < "$log") compiles and links in ${elapsed} s with $jobs jobs"
echo "largest peak resident memory (MiB, seconds, unit):"
sort -n -r "$log" | head -n 10 | awk '{ printf "  %6.0f %6.1f %s\n", $1 / 1024, $2, $3 }'
sort -n -r "$log" | head -n 1 | awk '{ printf "compile-memory: largest %.0f MiB in %s\n", $1 / 1024, $3 }'
