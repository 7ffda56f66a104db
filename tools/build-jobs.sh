#!/usr/bin/env bash
# Prints how many compile jobs a build may run at once: the cores this process
# may use, and no more jobs than the memory available holds at the peak of one
# compile. ZENTRY_JOBS, when set, is printed as it is.
#   tools/build-jobs.sh [peak MiB of one compile]
# The default peak is the largest compile or link of the release and the test
# build as tools/compile-memory.sh measured it (1.4 GiB), with some room.
set -euo pipefail
if [ -n "${ZENTRY_JOBS:-}" ]; then echo "$ZENTRY_JOBS"; exit 0; fi
peak_mib=${1:-1600}

cores=$(nproc 2>/dev/null || echo 2)
# The control groups of this process, unified (v2) or per controller (v1).
group_of() { sed -n "s/^[0-9]*:$1:\(.*\)$/\1/p" /proc/self/cgroup 2>/dev/null | head -n 1; }
v2=/sys/fs/cgroup$(group_of "")
[ -r "$v2/cgroup.controllers" ] || v2=
v1_cpu=/sys/fs/cgroup/cpu$(group_of "[^:]*cpu[^:]*")
v1_memory=/sys/fs/cgroup/memory$(group_of memory)

# A control group may give the process less processor time than it has cores.
quota=max period=0
if [ -n "$v2" ] && [ -r "$v2/cpu.max" ]; then
  read -r quota period < "$v2/cpu.max" || true
elif [ -r "$v1_cpu/cpu.cfs_quota_us" ]; then
  quota=$(cat "$v1_cpu/cpu.cfs_quota_us") period=$(cat "$v1_cpu/cpu.cfs_period_us")
  [ "$quota" -lt 0 ] && quota=max
fi
if [ "$quota" != max ] && [ "$period" -gt 0 ]; then
  quota_cores=$(( (quota + period - 1) / period ))
  [ "$quota_cores" -lt "$cores" ] && cores=$quota_cores
fi

# Memory the system can give without swapping, and, under a memory limit of a
# control group (systemd-run -p MemoryMax=..., a container), what is left
# below the tightest limit on the way up the hierarchy (the group's page
# cache that can be dropped counts as left).
avail_kib=$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo 2>/dev/null || true)
avail_kib=${avail_kib:-$(( 2 * peak_mib * 1024 ))}
limit_left() { # limit, usage, reclaimable (bytes)
  local left_kib=$(( ($1 - $2 + $3) / 1024 ))
  [ "$left_kib" -lt "$avail_kib" ] && avail_kib=$left_kib
  return 0
}
if [ -n "$v2" ]; then
  dir=$v2
  while [ "${#dir}" -gt ${#/sys/fs/cgroup} ]; do
    if [ -r "$dir/memory.max" ] && [ "$(cat "$dir/memory.max")" != max ]; then
      limit_left "$(cat "$dir/memory.max")" "$(cat "$dir/memory.current")" \
        "$(awk '$1 == "inactive_file" { print $2 }' "$dir/memory.stat")"
    fi
    dir=$(dirname "$dir")
  done
elif [ -r "$v1_memory/memory.limit_in_bytes" ]; then
  # A v1 group's hierarchical limit already holds its parents' limits.
  limit=$(awk '$1 == "hierarchical_memory_limit" { print $2 }' "$v1_memory/memory.stat")
  if [ -n "$limit" ] && [ "$limit" -lt $(( 1 << 60 )) ]; then
    limit_left "$limit" "$(cat "$v1_memory/memory.usage_in_bytes")" \
      "$(awk '$1 == "total_inactive_file" { print $2 }' "$v1_memory/memory.stat")"
  fi
fi

jobs=$(( avail_kib / (peak_mib * 1024) ))
[ "$jobs" -gt "$cores" ] && jobs=$cores
[ "$jobs" -lt 1 ] && jobs=1
echo "$jobs"
