#!/usr/bin/env bash
# Session soak: the real server on the sample map, and headless clients that join and leave it one
# after another, all on 127.0.0.1; one client in DAV_SOAK_KILL_EVERY is killed (SIGKILL) instead of
# leaving, so the server closes it only when it stops hearing from it. After each session it prints the
# server's resident memory. After the warm-up and after the last session it waits a collection period
# and a margin, then takes the server's live objects and allocator bytes (the AI world's status line)
# and its resident memory; the last lines are the growth per session between the two. It is a
# measurement outside the test run, not a test.
#
#   Scripts/session-soak.sh [sessions=100] [warmup=10]
#
# Its last line:
#   per session: objects O, alloc bytes A, RSS R KiB
# Bound: it exits 1 when the objects grew by more than the 16 player states the game mode keeps for
# players who may come back, or the allocator bytes by more than DAV_SOAK_MAX_BYTES_PER_SESSION (10240)
# a session; 2 when the run itself failed.
#
# DAV_BIN picks the executable (default build/bin/DAVadiDevezo), DAV_SOAK_PORT the port (17777),
# DAV_SOAK_GC_SECONDS the collection period (default: the shipped one), DAV_SOAK_KILL_EVERY the share
# of killed clients (4; 0: none), DAV_SOAK_CONNECTION_TIMEOUT the server's ConnectionTimeout (default:
# the shipped one), DAV_SOAK_CENSUS=1 the server's changes of live objects by class in its log, kept
# in DAV_SOAK_LOG when that is set.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${DAV_BIN:-$ROOT/build/bin/DAVadiDevezo}"
SESSIONS="${1:-100}"
WARMUP="${2:-10}"
PORT="${DAV_SOAK_PORT:-17777}"
GC_SECONDS="${DAV_SOAK_GC_SECONDS:-}"
KILL_EVERY="${DAV_SOAK_KILL_EVERY:-4}"
CONNECTION_TIMEOUT="${DAV_SOAK_CONNECTION_TIMEOUT:-}"
MAX_BYTES="${DAV_SOAK_MAX_BYTES_PER_SESSION:-10240}"
STATUS_SECONDS=5
[ -x "$BIN" ] || { echo "no server at $BIN (build first)" >&2; exit 2; }
(( SESSIONS > WARMUP )) || { echo "sessions must exceed the warm-up" >&2; exit 2; }

work="$(mktemp -d)"
server=""
client=""
cleanup() {
    [ -n "$client" ] && kill "$client" 2>/dev/null && wait "$client" 2>/dev/null
    if [ -n "$server" ]; then kill -INT "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; fi
    [ -n "${DAV_SOAK_LOG:-}" ] && cp "$work/server.out" "$DAV_SOAK_LOG"
    rm -rf "$work"
}
trap cleanup EXIT

# waits (at most $3 seconds) until file $1 holds at least $2 lines matching $4
wait_count() {
    local file="$1" want="$2" seconds="$3" pattern="$4" i
    for ((i = 0; i < seconds * 20; ++i)); do
        (( $(grep -c -- "$pattern" "$file" 2>/dev/null || true) >= want )) && return 0
        sleep 0.05
    done
    echo "timed out waiting for '$pattern' in $file" >&2
    tail -20 "$file" >&2
    exit 2
}

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

# the engine's collection period and connection timeout the server runs with
engine_value() {
    local key="$1" fallback="$2" value
    value=$(sed -n "s/^$key=\([0-9.]*\).*/\1/p" "$ROOT/Config/DefaultEngine.ini" 2>/dev/null | tail -1 || true)
    echo "${value:-$fallback}"
}
gc_period="${GC_SECONDS:-$(engine_value TimeBetweenPurgingPendingKillObjects 60)}"
timeout_period="${CONNECTION_TIMEOUT:-$(engine_value ConnectionTimeout 30)}"

# waits a collection period and a margin, then prints "objects bytes rss" from the next status line
settled() {
    sleep "$(( ${gc_period%.*} + 15 ))"
    local before line
    before=$(grep -c "AI world status: " "$work/server.out" || true)
    wait_count "$work/server.out" $((before + 1)) $((STATUS_SECONDS * 4)) "AI world status: "
    line=$(grep "AI world status: " "$work/server.out" | tail -1)
    echo "$(sed 's/.*objects \([0-9]*\).*/\1/' <<<"$line") $(sed 's/.*alloc bytes \([0-9]*\).*/\1/' <<<"$line") $(rss_kib "$server")"
}

mkdir -p "$work/server/Config" "$work/client"
# the saved configuration layer of this run only
{
    [ -n "$GC_SECONDS" ] && printf '[/Script/Engine.Engine]\nTimeBetweenPurgingPendingKillObjects=%s\n' "$GC_SECONDS"
    [ -n "$CONNECTION_TIMEOUT" ] && printf '[/Script/Engine.NetDriver]\nConnectionTimeout=%s\n' "$CONNECTION_TIMEOUT"
    true
} >"$work/server/Config/Engine.ini"
census=()
[ "${DAV_SOAK_CENSUS:-0}" = 1 ] && census=(-AIWorldStatusCensus)
DAV_SAVED_DIR="$work/server" "$BIN" /Game/Maps/Sample -port="$PORT" -NoLogFile -AIWorldStatusInterval="$STATUS_SECONDS" \
    "${census[@]}" >"$work/server.out" 2>&1 &
server=$!
wait_count "$work/server.out" 1 60 "LoadMap(/Game/Maps/Sample)"
echo "collection every $gc_period s, connection timeout $timeout_period s, one client in $KILL_EVERY killed"
echo "session rss_kib"
echo "0 $(rss_kib "$server")"
for ((i = 1; i <= SESSIONS; ++i)); do
    DAV_SAVED_DIR="$work/client" "$BIN" "127.0.0.1:$PORT" -game -Name="Soak$i" -NoLogFile >"$work/client.out" 2>&1 &
    client=$!
    wait_count "$work/server.out" "$i" 30 "Join succeeded: "
    sleep 0.2  # a few frames of play
    if (( KILL_EVERY > 0 && i % KILL_EVERY == 0 )); then
        kill -KILL "$client"
        wait "$client" 2>/dev/null || true
        client=""
        wait_count "$work/server.out" "$i" "$(( ${timeout_period%.*} * 2 + 30 ))" "Player .* left"
    else
        kill -TERM "$client"
        wait "$client" || true
        client=""
        wait_count "$work/server.out" "$i" 30 "Player .* left"
    fi
    echo "$i $(rss_kib "$server")"
    if (( i == WARMUP )); then
        read -r warm_objects warm_bytes warm_rss < <(settled)
        echo "after the warm-up: objects $warm_objects, alloc bytes $warm_bytes, RSS $warm_rss KiB"
    fi
done
read -r end_objects end_bytes end_rss < <(settled)
echo "at the end: objects $end_objects, alloc bytes $end_bytes, RSS $end_rss KiB"
n=$(( SESSIONS - WARMUP ))
echo "growth over $n sessions: objects $(( end_objects - warm_objects )), alloc bytes $(( end_bytes - warm_bytes )), RSS $(( end_rss - warm_rss )) KiB"
echo "per session: objects $(( (end_objects - warm_objects) / n )), alloc bytes $(( (end_bytes - warm_bytes) / n )), RSS $(( (end_rss - warm_rss) / n )) KiB"
(( end_objects <= warm_objects + 16 )) || exit 1
(( end_bytes - warm_bytes <= MAX_BYTES * n )) || exit 1
