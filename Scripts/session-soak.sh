#!/usr/bin/env bash
# Session soak: the real server on the sample map, and headless clients that join and leave it one
# after another, all on 127.0.0.1. After each session it prints the server's resident memory, and at
# the end the growth per session past the warm-up. It is a measurement, not a test.
#
#   Scripts/session-soak.sh [sessions=100] [warmup=10]
#
# DAV_BIN picks the executable (default build/bin/DAVadiDevezo), DAV_SOAK_PORT the port (17777),
# DAV_SOAK_GC_SECONDS the collection period (10: the shipped 60 s would mostly show what is not
# collected yet rather than what a player who left leaves behind).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${DAV_BIN:-$ROOT/build/bin/DAVadiDevezo}"
SESSIONS="${1:-100}"
WARMUP="${2:-10}"
PORT="${DAV_SOAK_PORT:-17777}"
GC_SECONDS="${DAV_SOAK_GC_SECONDS:-10}"
[ -x "$BIN" ] || { echo "no server at $BIN (build first)" >&2; exit 1; }
(( SESSIONS > WARMUP )) || { echo "sessions must exceed the warm-up" >&2; exit 1; }

work="$(mktemp -d)"
server=""
client=""
cleanup() {
    [ -n "$client" ] && kill "$client" 2>/dev/null && wait "$client" 2>/dev/null
    if [ -n "$server" ]; then kill -INT "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; fi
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
    return 1
}

rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }

mkdir -p "$work/server/Config" "$work/client"
# the saved configuration layer of this run only
printf '[/Script/Engine.Engine]\nTimeBetweenPurgingPendingKillObjects=%s\n' "$GC_SECONDS" >"$work/server/Config/Engine.ini"
DAV_SAVED_DIR="$work/server" "$BIN" /Game/Maps/Sample -port="$PORT" -NoLogFile >"$work/server.out" 2>&1 &
server=$!
wait_count "$work/server.out" 1 60 "LoadMap(/Game/Maps/Sample)"
echo "session rss_kib"
echo "0 $(rss_kib "$server")"
warm_rss=0
for ((i = 1; i <= SESSIONS; ++i)); do
    DAV_SAVED_DIR="$work/client" "$BIN" "127.0.0.1:$PORT" -game -Name="Soak$i" -NoLogFile >"$work/client.out" 2>&1 &
    client=$!
    wait_count "$work/server.out" "$i" 30 "Join succeeded: "
    sleep 0.2  # a few frames of play
    kill -TERM "$client"
    wait "$client" || true
    client=""
    wait_count "$work/server.out" "$i" 30 "Player .* left"
    rss=$(rss_kib "$server")
    echo "$i $rss"
    (( i == WARMUP )) && warm_rss=$rss
done
per=$(( (rss - warm_rss) / (SESSIONS - WARMUP) ))
echo "growth after session $WARMUP: $(( rss - warm_rss )) KiB over $(( SESSIONS - WARMUP )) sessions, $per KiB per session"
