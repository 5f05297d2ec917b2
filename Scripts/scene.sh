#!/usr/bin/env bash
# Scenes as a user would see them: the real server and headless clients on 127.0.0.1, the server's
# log on standard output.
#
#   Scripts/scene.sh horde [seconds=60]
#
# horde: the server on the sample combat area with the horde nests (/Game/Maps/Sample_Horde), two
# headless clients whose input record (PIR_SampleHordeStand) stands, aims, fires and reloads; the
# nests send walkers and rifle fighters, who see the players, go for them and fight. At the end the
# server's session totals, as the last line:
#   players P, AI spawned S, AI killed K, damage to players D
# and the exit status is nonzero when nobody fought (K or D is 0).
#
# DAV_BIN picks the executable (default build/bin/DAVadiDevezo), DAV_SCENE_PORT the port (17787).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${DAV_BIN:-$ROOT/build/bin/DAVadiDevezo}"
SCENE="${1:-}"
SECONDS_TO_RUN="${2:-60}"
PORT="${DAV_SCENE_PORT:-17787}"
[ "$SCENE" = horde ] || { echo "usage: $0 horde [seconds]" >&2; exit 2; }
[[ "$SECONDS_TO_RUN" =~ ^[0-9]+$ ]] && (( SECONDS_TO_RUN > 0 )) || { echo "seconds must be a positive whole number" >&2; exit 2; }
[ -x "$BIN" ] || { echo "no server at $BIN (build first)" >&2; exit 1; }

work="$(mktemp -d)"
server=""
clients=()
cleanup() {
    local c
    for c in "${clients[@]}"; do kill -TERM "$c" 2>/dev/null || true; done
    for c in "${clients[@]}"; do wait "$c" 2>/dev/null || true; done
    if [ -n "$server" ]; then kill -INT "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# waits (at most $2 seconds) until file $1 has a line matching $3
wait_for() {
    local file="$1" seconds="$2" pattern="$3" i
    for ((i = 0; i < seconds * 20; ++i)); do
        grep -q -- "$pattern" "$file" 2>/dev/null && return 0
        sleep 0.05
    done
    echo "timed out waiting for '$pattern' in $file" >&2
    tail -20 "$file" >&2
    return 1
}

mkdir -p "$work/server" "$work/clients"
DAV_SAVED_DIR="$work/server" "$BIN" /Game/Maps/Sample_Horde -port="$PORT" -NoLogFile \
    -LogCmds="LogQAISpawn Log, LogQAI Log, LogQTrait Log" >"$work/server.out" 2>&1 &
server=$!
tail -n +1 -f "$work/server.out" --pid="$server" &
tailer=$!
wait_for "$work/server.out" 60 "LoadMap(/Game/Maps/Sample_Horde)"
for name in HordeA HordeB; do
    mkdir -p "$work/clients/$name"
    DAV_SAVED_DIR="$work/clients/$name" "$BIN" "127.0.0.1:$PORT" -game -Name="$name" -NoLogFile \
        -ExecCmds="PlayInputRecord /Game/PlayerInputRecords/PIR_SampleHordeStand" >"$work/clients/$name.out" 2>&1 &
    clients+=($!)
done
sleep "$SECONDS_TO_RUN"
for c in "${clients[@]}"; do kill -TERM "$c" 2>/dev/null || true; wait "$c" 2>/dev/null || true; done
clients=()
kill -INT "$server"
wait "$server" || true
server=""
wait "$tailer" 2>/dev/null || true

totals="$(grep -o 'Session totals: .*' "$work/server.out" | tail -1 | sed 's/^Session totals: //')"
if [ -z "$totals" ]; then
    echo "the server logged no session totals" >&2
    exit 1
fi
echo "$totals"
read -r killed damage < <(sed -E 's/.*AI killed ([0-9]+), damage to players ([0-9]+).*/\1 \2/' <<<"$totals")
(( killed > 0 && damage > 0 ))
