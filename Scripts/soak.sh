#!/usr/bin/env bash
# AI soak: the real server on the horde map (/Game/Maps/Sample_Horde) with its whole AI loop running
# for a while, and two headless clients that play Content/PlayerInputRecords/PIR_SampleHordeStand
# (stand, aim, fire short bursts, reload and ask to respawn, for 120 s) from their start-up commands,
# leave when it ends and join again at once, all on 127.0.0.1. The map's nests behind the back wall
# send walkers and rifle fighters in waves while a player is near; they come to the players, fight
# them and each other, and the players' bursts kill some. Once no player is left the nests send none
# and the director despawns those out of combat, so the map empties between the rounds we measure.
# It is a measurement outside the test run, not a test.
#
#   Scripts/soak.sh [minutes=10]
#
# Its last line:
#   minutes M, joins J, AI spawned S, AI despawned D, AI killed K, damage to players P, objects start A end B,
#   alloc start X MiB end Y MiB, RSS start X MiB end Y MiB
# joins, spawns and despawns counted from the server's log ("Join succeeded: ", the AI world's
# "successful spawn via spawn director", the director's "DespawnAI - ... despawned") after the start;
# kills and damage to players from the server's session totals ("Session totals so far at ...");
# objects and the allocator's bytes from the AI world's status lines (-AIWorldStatusInterval), RSS of
# the server process. The start is taken after one warm-up round (both clients joined, played and left
# once), the end after the last players left; at both, once no AI is alive and a collection period
# has passed, so that both count the same empty map.
#
# Bound: it exits 1 when the live objects grew by more than 4 a join and 4 a spawn since the start
# (what stays for good: a leaving player's state kept for a while, pooled AI), the allocator's bytes
# by more than 8 MiB or the resident memory by more than 16 MiB, or when no AI spawned, no player
# took damage or no AI was killed; 2 when the run itself failed (no server, a timeout).
#
# DAV_BIN picks the executable (default build/bin/DAVadiDevezo), DAV_SOAK_PORT the port (17787),
# DAV_SOAK_GC_SECONDS the collection period (10).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${DAV_BIN:-$ROOT/build/bin/DAVadiDevezo}"
MINUTES="${1:-10}"
PORT="${DAV_SOAK_PORT:-17787}"
GC_SECONDS="${DAV_SOAK_GC_SECONDS:-10}"
MAP=/Game/Maps/Sample_Horde
RECORD=/Game/PlayerInputRecords/PIR_SampleHordeStand
RECORD_SECONDS=121  # the record's end and a second to spare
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
count_after() { tail -n +"$(( $2 + 1 ))" "$work/server.out" | grep -c -- "$1" || true; }
rss_mib() { awk '/^VmRSS:/ {print int($2 / 1024)}' "/proc/$server/status"; }
last_status() { grep 'AI world status: ' "$work/server.out" | tail -1; }
totals_field() { grep -o 'Session totals so far at .*' "$work/server.out" | tail -1 | sed -nE "s/.*$1 ([0-9]+).*/\1/p"; }

start_client() {
    local slot="$1"
    mkdir -p "$work/client$slot"
    DAV_SAVED_DIR="$work/client$slot" "$BIN" "127.0.0.1:$PORT" -game -Name="Soak$slot" -NoLogFile \
        "-ExecCmds=PlayInputRecord $RECORD" >>"$work/client$slot.out" 2>&1 &
    clients[$slot]=$!
    started[$slot]=$SECONDS
}

stop_clients() {
    local slot
    for slot in 0 1; do
        [ -n "${clients[$slot]}" ] || continue
        kill -TERM "${clients[$slot]}" 2>/dev/null || true
        wait "${clients[$slot]}" 2>/dev/null || true
        clients[$slot]=""
    done
}

# restarts each client whose record ended; stops at second $1, or once $2 joins were logged
play_until() {
    local until="$1" joins="${2:-0}" slot pid
    while ((SECONDS < until)); do
        (( joins > 0 && $(count "Join succeeded: ") >= joins )) && return 0
        for slot in 0 1; do
            pid="${clients[$slot]}"
            if ! kill -0 "$pid" 2>/dev/null || ((SECONDS - started[slot] >= RECORD_SECONDS)); then
                kill -TERM "$pid" 2>/dev/null || true
                wait "$pid" 2>/dev/null || true
                ((SECONDS < until)) && start_client "$slot"
            fi
        done
        kill -0 "$server" 2>/dev/null || fail "the server ended during the soak"
        sleep 1
    done
}

# once no AI is alive (at most $1 seconds) and a collection period later: "objects alloc_mib rss_mib"
settled() {
    local seconds="$1" i line
    for ((i = 0; i < seconds; i += STATUS_SECONDS)); do
        last_status | grep -q 'AI alive 0,' && break
        sleep "$STATUS_SECONDS"
    done
    last_status | grep -q 'AI alive 0,' || fail "AI still alive $seconds s after the players left"
    sleep "$(( ${GC_SECONDS%.*} + STATUS_SECONDS + 1 ))"
    line=$(last_status)
    echo "$(sed 's/.*objects \([0-9]*\).*/\1/' <<<"$line") $(( $(sed 's/.*alloc bytes \([0-9]*\).*/\1/' <<<"$line") / 1048576 )) $(rss_mib)"
}

mkdir -p "$work/server/Config"
printf '[/Script/Engine.Engine]\nTimeBetweenPurgingPendingKillObjects=%s\n' "$GC_SECONDS" >"$work/server/Config/Engine.ini"
DAV_SAVED_DIR="$work/server" "$BIN" "$MAP" -port="$PORT" -NoLogFile -QDemoType=nodemo -AIWorldStatusInterval="$STATUS_SECONDS" \
    -SessionTotalsInterval="$STATUS_SECONDS" "-LogCmds=LogQAISpawn Log, LogQTeamGame Log" >"$work/server.out" 2>&1 &
server=$!
wait_count "$work/server.out" 1 60 "LoadMap($MAP)"

# the warm-up round: both clients join, play and leave once
start_client 0
start_client 1
wait_count "$work/server.out" 2 60 "Join succeeded: "
play_until $((SECONDS + RECORD_SECONDS * 3)) 4
stop_clients
(( $(count "Join succeeded: ") >= 4 )) || fail "the warm-up round did not end in $((RECORD_SECONDS * 3)) s"
read -r objects_start alloc_start rss_start < <(settled 120)
start_line=$(wc -l <"$work/server.out")
killed_start=$(totals_field "AI killed"); damage_start=$(totals_field "damage to players")

start_client 0
start_client 1
play_until $((SECONDS + MINUTES * 60))
stop_clients
read -r objects_end alloc_end rss_end < <(settled 120)

joins=$(count_after "Join succeeded: " "$start_line")
spawned=$(count_after "successful spawn via spawn director" "$start_line")
despawned=$(count_after "DespawnAI - .* despawned" "$start_line")
killed=$(( $(totals_field "AI killed") - ${killed_start:-0} ))
damage=$(( $(totals_field "damage to players") - ${damage_start:-0} ))
echo "minutes $MINUTES, joins $joins, AI spawned $spawned, AI despawned $despawned, AI killed $killed, damage to players $damage," \
    "objects start $objects_start end $objects_end, alloc start $alloc_start MiB end $alloc_end MiB, RSS start $rss_start MiB end $rss_end MiB"
status=0
(( objects_end <= objects_start + 4 * joins + 4 * spawned )) || { echo "live objects grew past the bound" >&2; status=1; }
(( alloc_end <= alloc_start + 8 )) || { echo "allocator bytes grew past the bound" >&2; status=1; }
(( rss_end <= rss_start + 16 )) || { echo "resident memory grew past the bound" >&2; status=1; }
(( spawned > 0 && killed > 0 && damage > 0 )) || { echo "nothing fought: spawns, kills or damage to players is 0" >&2; status=1; }
exit "$status"
