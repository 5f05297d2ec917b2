#!/usr/bin/env bash
# AI soak: the real server on the sample map with its whole AI loop running for a while, and two
# headless clients that play Content/PlayerInputRecords/PIR_SampleSoakWalk (walk out 12 s along the
# view of their start, stand 6 s, walk back 12 s) from their start-up commands, leave when it ends and
# join again at once, all on 127.0.0.1. Each start's way ends by a spawn position or nest hidden behind
# a wall or building (Content/Maps/Sample_Nests.json), which spawns walkers out of the players' sight;
# the walkers perceive, chase and fight them; the director despawns those no player is near (40 m)
# and respawns them when players come back.
# It is a measurement outside the test run, not a test.
#
#   Scripts/soak.sh [minutes=10]
#
# Its last line:
#   minutes M, joins J, AI spawned S, AI despawned D, objects start A end B, RSS start X MiB end Y MiB
# joins, spawns and despawns counted from the server's log ("Join succeeded: ", the AI world's
# "successful spawn via spawn director", the director's "DespawnAI - ... despawned"); objects from the
# AI world's status lines (-AIWorldStatusInterval), the first one after both clients joined first and
# the last one; RSS of the server process at the same two moments.
#
# Bound: it exits 1 when the live objects grew by more than 10 % + 2000 of the start, or the resident
# memory by more than 25 % + 64 MiB of the start (a steady loop levels off well inside both); 2 when
# the run itself failed (no server, a timeout).
#
# DAV_BIN picks the executable (default build/bin/DAVadiDevezo), DAV_SOAK_PORT the port (17787),
# DAV_SOAK_GC_SECONDS the collection period (10).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${DAV_BIN:-$ROOT/build/bin/DAVadiDevezo}"
MINUTES="${1:-10}"
PORT="${DAV_SOAK_PORT:-17787}"
GC_SECONDS="${DAV_SOAK_GC_SECONDS:-10}"
RECORD=/Game/PlayerInputRecords/PIR_SampleSoakWalk
RECORD_SECONDS=34  # the record's end and a second to spare
STATUS_SECONDS=5
[ -x "$BIN" ] || { echo "no server at $BIN (build first)" >&2; exit 2; }
[[ "$MINUTES" =~ ^[0-9]+$ ]] && (( MINUTES > 0 )) || { echo "minutes must be a whole number above 0" >&2; exit 2; }

work="$(mktemp -d)"
server=""
clients=("" "")
started=(0 0)
cleanup() {
    local c
    for c in "${clients[@]}"; do
        [ -n "$c" ] || continue
        kill -TERM "$c" 2>/dev/null
        wait "$c" 2>/dev/null || true
    done
    if [ -n "$server" ]; then kill -INT "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "$1" >&2; tail -20 "$work/server.out" >&2; exit 2; }

# waits (at most $3 seconds) until file $1 holds at least $2 lines matching $4
wait_count() {
    local file="$1" want="$2" seconds="$3" pattern="$4" i
    for ((i = 0; i < seconds * 20; ++i)); do
        (( $(grep -c -- "$pattern" "$file" 2>/dev/null || true) >= want )) && return 0
        sleep 0.05
    done
    fail "timed out waiting for '$pattern' in $file"
}

count() { grep -c -- "$1" "$work/server.out" 2>/dev/null || true; }
rss_mib() { awk '/^VmRSS:/ {print int($2 / 1024)}' "/proc/$server/status"; }
last_objects() { grep -o 'AI world status: .*objects [0-9]*' "$work/server.out" | tail -1 | sed 's/.*objects //'; }

start_client() {
    local slot="$1"
    mkdir -p "$work/client$slot"
    DAV_SAVED_DIR="$work/client$slot" "$BIN" "127.0.0.1:$PORT" -game -Name="Soak$slot" -NoLogFile \
        "-ExecCmds=PlayInputRecord $RECORD" >>"$work/client$slot.out" 2>&1 &
    clients[$slot]=$!
    started[$slot]=$SECONDS
}

mkdir -p "$work/server/Config"
printf '[/Script/Engine.Engine]\nTimeBetweenPurgingPendingKillObjects=%s\n' "$GC_SECONDS" >"$work/server/Config/Engine.ini"
DAV_SAVED_DIR="$work/server" "$BIN" /Game/Maps/Sample -port="$PORT" -NoLogFile -AIWorldStatusInterval="$STATUS_SECONDS" \
    "-LogCmds=LogQAISpawn Log" >"$work/server.out" 2>&1 &
server=$!
wait_count "$work/server.out" 1 60 "LoadMap(/Game/Maps/Sample)"

start_client 0
start_client 1
wait_count "$work/server.out" 2 60 "Join succeeded: "
# the start: the first status line after both joined
status_before=$(count "AI world status: ")
wait_count "$work/server.out" $((status_before + 1)) $((STATUS_SECONDS * 4)) "AI world status: "
objects_start=$(last_objects)
rss_start=$(rss_mib)

end=$((SECONDS + MINUTES * 60))
while ((SECONDS < end)); do
    for slot in 0 1; do
        pid="${clients[$slot]}"
        if ! kill -0 "$pid" 2>/dev/null || ((SECONDS - started[slot] >= RECORD_SECONDS)); then
            kill -TERM "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            ((SECONDS < end)) && start_client "$slot"
        fi
    done
    kill -0 "$server" 2>/dev/null || fail "the server ended during the soak"
    sleep 1
done
for slot in 0 1; do
    kill -TERM "${clients[$slot]}" 2>/dev/null || true
    wait "${clients[$slot]}" 2>/dev/null || true
    clients[$slot]=""
done
# the end: a status line after the last players left
status_before=$(count "AI world status: ")
wait_count "$work/server.out" $((status_before + 1)) $((STATUS_SECONDS * 4)) "AI world status: "
objects_end=$(last_objects)
rss_end=$(rss_mib)

joins=$(count "Join succeeded: ")
spawned=$(count "successful spawn via spawn director")
despawned=$(count "DespawnAI - .* despawned")
echo "minutes $MINUTES, joins $joins, AI spawned $spawned, AI despawned $despawned, objects start $objects_start end $objects_end, RSS start $rss_start MiB end $rss_end MiB"
(( objects_end <= objects_start + objects_start / 10 + 2000 )) || exit 1
(( rss_end <= rss_start + rss_start / 4 + 64 )) || exit 1
