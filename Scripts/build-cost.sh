#!/usr/bin/env bash
# What the README's test command costs from cold: a fresh clone of this checkout's HEAD, an empty
# compiler cache, both trees and both suites, timed by /usr/bin/time. Prints CPU minutes (user +
# system), wall minutes, the compile job-minutes of each tree and the ten longest build jobs.
#   CPUS=0-7 Scripts/build-cost.sh     pins the run to those cores (nproc, and so the job count, follows)
#   KEEP=1                             keeps the clone and its cache (path printed at the end)
set -euo pipefail

SRC="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
WORK="$(mktemp -d "${TMPDIR:-/tmp}/dav-build-cost.XXXXXX")"
trap '[ "${KEEP:-0}" = 1 ] || rm -rf "$WORK"' EXIT

command -v /usr/bin/time >/dev/null 2>&1 || { echo "build-cost: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

git clone -q "$SRC" "$WORK/clone"
export CCACHE_DIR="$WORK/ccache"
mkdir -p "$CCACHE_DIR"

pin=()
[ -n "${CPUS:-}" ] && pin=(taskset -c "$CPUS")

started=$(date -u +%FT%TZ)
rc=0
"${pin[@]}" /usr/bin/time -v -o "$WORK/time.txt" "$WORK/clone/Scripts/run-tests.sh" >"$WORK/run.log" 2>&1 || rc=$?

field() { awk -F': ' -v k="$1" '$1 ~ k {print $2}' "$WORK/time.txt"; }
user=$(field "User time")
sys=$(field "System time")
wall=$(field "Elapsed \\(wall clock\\)")
peak=$(field "Maximum resident set size")

echo "build-cost: commit $(git -C "$WORK/clone" rev-parse --short HEAD), started $started, $("${pin[@]}" nproc) cores, $(awk '/MemTotal/ {printf "%.0f GB", $2/1048576}' /proc/meminfo)"
echo "build-cost: exit $rc, wall $wall, CPU $(awk -v u="$user" -v s="$sys" 'BEGIN {printf "%.0f minutes (user %.0f s, system %.0f s)", (u+s)/60, u, s}'), largest process $((peak / 1024)) MB"
for tree in build build-asan; do
    log="$WORK/clone/$tree/.ninja_log"
    [ -f "$log" ] || continue
    # .ninja_log: start ms, end ms, mtime, output, hash; a later line for the same output wins
    awk -v t="$tree" 'NR > 1 {d[$4] = $2 - $1} END {s = 0; n = 0; for (o in d) {s += d[o]; n++}
        printf "build-cost: %s: %d jobs, %.0f job-minutes\n", t, n, s / 60000}' "$log"
done
echo "build-cost: ten longest jobs (seconds, tree, output)"
for tree in build build-asan; do
    log="$WORK/clone/$tree/.ninja_log"
    [ -f "$log" ] && awk -v t="$tree" 'NR > 1 {d[$4] = $2 - $1} END {for (o in d) printf "%8.1f  %-10s %s\n", d[o] / 1000, t, o}' "$log"
done | sort -rn | head -10 || true  # head ends the pipe early
grep -E "Total Test time|tests passed|tests failed" "$WORK/run.log" | sed 's/^/build-cost: /' || true
[ "${KEEP:-0}" = 1 ] && echo "build-cost: kept $WORK"
exit "$rc"
