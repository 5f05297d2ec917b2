#!/usr/bin/env bash
# Scenes as a user would see them: the real server and headless clients on 127.0.0.1, the server's
# log on standard output.
#
#   Scripts/scene.sh horde [seconds=60]
#   Scripts/scene.sh drive [seconds=30]
#   Scripts/scene.sh quest [seconds=12]
#   Scripts/scene.sh dialogue [seconds=16]
#
# horde: the server on the sample combat area with the horde nests (/Game/Maps/Sample_Horde), two
# headless clients whose input record (PIR_SampleHordeStand) stands, aims, fires and reloads; the
# nests, out of the players' sight behind the back wall, send walkers and rifle fighters in waves, who
# come to the players, fight them and each other. At the end, the AI killed and the damage the AI dealt
# in each third of the run:
#   thirds: kills a/b/c, damage x/y/z
# and the server's session totals, as the last line:
#   players P, AI spawned S, AI killed K, damage to players D, AI shots fired N, damage by walkers W, damage by fighters F,
#   loot dropped L (the loot the killed AI dropped through the loot pools)
# The exit status is nonzero when any of K, D, N, W and F is 0, or when the last two thirds of the run
# have no kill or the last third no damage.
#
# drive: the server on the sample map (/Game/Maps/Sample) and two headless clients. The first, Driver,
# plays PIR_SampleWalkToCarAndDrive from his start (PlayerStart_2, the first start the server's fixed
# start-spot stream gives): he walks round the yard wall to the parked car, presses X (E) at its side,
# takes the wheel and drives (the record PIR_SampleDrive's keys: W, D, the handbrake). The second,
# Watcher, stands at his start and sees it. The server logs the entering and, as the car's drive
# ends (here at the server's end), "<driver> drove Vehicle_ParkingLot <m> m"; the exit status is
# nonzero without the entering or with less than 5 m driven. The seconds cover the whole scene
# (at least 20: the record takes 16.5 s from the join).
#
# quest: the server on the sample map (/Game/Maps/Sample, achievements on) and two headless clients.
# The first, Walker, plays PIR_SampleQuestPostWalk from his start (PlayerStart_2): he steps west through
# the quest post QuestPost_Crossing, which takes up its quest for him as he walks in (every action kind
# of QD_Sample_Rewards: shells, experience, ASP, serum points, healing, a toast and a movie sent to him,
# the errand set, state values, an event, an achievement, a server command) and completes it as he
# walks out (the shells and serum points taken back, the errand reset). The second, Watcher, stands at
# his start. The exit status is nonzero unless the server logs the event, the achievement, the
# command and the completion for the walker, the walker's machine hears the event once and the watcher's never, and no
# quest call of theirs is refused.
#
# dialogue: the server on the sample map (/Game/Maps/Sample) and two headless clients. The first,
# Talker, plays PIR_SampleHarbormasterTalk from his start (PlayerStart_2): he walks south-west into the
# harbormaster's sphere, which starts DLG_SampleHarbormaster on his machine while the server runs it
# beside it, and when the four sentences are offered presses 3, "Have you seen a radio?". The server's
# run takes his choice and carries out its branch: two shells, experience, ASP, healing (logged only
# when he was hurt), his shed search completed and the global state harbor_radio_hint set, each logged
# as "Dialogue DLG_SampleHarbormaster for Talker: ...". The second, Watcher, stands at his start. The
# exit status is nonzero unless the server logs the choice and the five other effects for the talker,
# none for the watcher, and refuses no dialogue call of theirs.
#
# DAV_BIN picks the executable (default build/bin/DAVadiDevezo), DAV_SCENE_PORT the port (17787).
# DAV_SCENE_AGENT_STATUS=<seconds> switches the per-agent status lines on (the server's console variable
# ai.AgentStatusInterval, lines "AI status ..." on LogQAIAgentStatus): what each AI does, at that interval.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${DAV_BIN:-$ROOT/build/bin/DAVadiDevezo}"
SCENE="${1:-}"
case "$SCENE" in drive) SECONDS_TO_RUN="${2:-30}" ;; quest) SECONDS_TO_RUN="${2:-12}" ;; dialogue) SECONDS_TO_RUN="${2:-16}" ;; *) SECONDS_TO_RUN="${2:-60}" ;; esac
PORT="${DAV_SCENE_PORT:-17787}"
AGENT_STATUS="${DAV_SCENE_AGENT_STATUS:-0}"
[ "$SCENE" = horde ] || [ "$SCENE" = drive ] || [ "$SCENE" = quest ] || [ "$SCENE" = dialogue ] ||
    { echo "usage: $0 horde|drive|quest|dialogue [seconds]" >&2; exit 2; }
[[ "$SECONDS_TO_RUN" =~ ^[0-9]+$ ]] && (( SECONDS_TO_RUN > 0 )) || { echo "seconds must be a positive whole number" >&2; exit 2; }
[[ "$AGENT_STATUS" =~ ^[0-9]+([.][0-9]+)?$ ]] || { echo "DAV_SCENE_AGENT_STATUS must be a number of seconds" >&2; exit 2; }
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

# stops the clients, then the server (SIGINT, as an operator would), and waits for the log's tail
stop_all() {
    local c
    for c in "${clients[@]}"; do kill -TERM "$c" 2>/dev/null || true; wait "$c" 2>/dev/null || true; done
    clients=()
    kill -INT "$server"
    wait "$server" || true
    server=""
    wait "$tailer" 2>/dev/null || true
}

# the sample map's server (its extra arguments: "$@" after the first two) with two headless clients
# for SECONDS_TO_RUN: $1 joins first, so he gets the first start, and plays input record $2; a
# Watcher stands at his start. Then everyone stops; the server's log is $work/server.out.
sample_scene() {
    local actor="$1" record="$2"
    shift 2
    DAV_SAVED_DIR="$work/server" "$BIN" /Game/Maps/Sample -port="$PORT" -NoLogFile "$@" >"$work/server.out" 2>&1 &
    server=$!
    tail -n +1 -f "$work/server.out" --pid="$server" &
    tailer=$!
    wait_for "$work/server.out" 60 "LoadMap(/Game/Maps/Sample)"
    mkdir -p "$work/clients/$actor" "$work/clients/Watcher"
    DAV_SAVED_DIR="$work/clients/$actor" "$BIN" "127.0.0.1:$PORT" -game -Name="$actor" -NoLogFile \
        -ExecCmds="PlayInputRecord /Game/PlayerInputRecords/$record" >"$work/clients/$actor.out" 2>&1 &
    clients+=($!)
    wait_for "$work/server.out" 30 "Join succeeded: $actor"
    DAV_SAVED_DIR="$work/clients/Watcher" "$BIN" "127.0.0.1:$PORT" -game -Name=Watcher -NoLogFile >"$work/clients/Watcher.out" 2>&1 &
    clients+=($!)
    sleep "$SECONDS_TO_RUN"
    stop_all
}

if [ "$SCENE" = drive ]; then
    (( SECONDS_TO_RUN >= 20 )) || { echo "the drive scene needs at least 20 seconds" >&2; exit 2; }
    sample_scene Driver PIR_SampleWalkToCarAndDrive -LogCmds="LogQVehicle Log"
    status=0
    grep -q "Driver entered Vehicle_ParkingLot as driver" "$work/server.out" || { echo "the driver never took the car's wheel" >&2; status=1; }
    metres="$(sed -nE 's/.*Driver drove Vehicle_ParkingLot ([0-9]+)(\.[0-9]+)? m.*/\1/p' "$work/server.out" | tail -1)"
    echo "driven: ${metres:-0} m"
    if [ "${metres:-0}" -lt 5 ]; then echo "the car went ${metres:-nowhere}: less than 5 m" >&2; status=1; fi
    exit "$status"
fi
if [ "$SCENE" = quest ]; then
    (( SECONDS_TO_RUN >= 8 )) || { echo "the quest scene needs at least 8 seconds" >&2; exit 2; }
    # nodemo: a demo run unlocks no achievements
    sample_scene Walker PIR_SampleQuestPostWalk -QDemoType=nodemo -LogCmds="LogQQuest Verbose, LogRKGame Log, LogQAchievements Log"
    status=0
    event="QuestPost_Crossing: quest QI_SampleRewards raised post_errand_taken for"
    grep -q "$event" "$work/server.out" || { echo "the post's quest raised no event on the server" >&2; status=1; }
    grep -q "unlocked Sample_PostErrand" "$work/server.out" || { echo "the walker got no achievement" >&2; status=1; }
    grep -q "UQQuestNodeActionCommand. Command for" "$work/server.out" || { echo "the server command was not run" >&2; status=1; }
    grep -q "Quest Change \[QI_SampleRewards\]: [^.]*. Activated: 0, Completed: 1" "$work/server.out" || { echo "the walker never walked out: the quest is not completed" >&2; status=1; }
    heard="$(grep -c "$event" "$work/clients/Walker.out" || true)"
    [ "$heard" = 1 ] || { echo "the walker's machine heard the event ${heard} times, not once" >&2; status=1; }
    ! grep -q "$event" "$work/clients/Watcher.out" || { echo "the watcher's machine heard the walker's event" >&2; status=1; }
    ! grep -q "LogQQuest: Warning: Rejected RPC" "$work/server.out" || { echo "the server refused a quest call of theirs" >&2; status=1; }
    echo "walker heard the post's event ${heard} time(s)"
    exit "$status"
fi
if [ "$SCENE" = dialogue ]; then
    (( SECONDS_TO_RUN >= 14 )) || { echo "the dialogue scene needs at least 14 seconds" >&2; exit 2; }
    sample_scene Talker PIR_SampleHarbormasterTalk -LogCmds="LogQDialogue Verbose"
    status=0
    grep -q 'Dialogue DLG_SampleHarbormaster: Talker chose "Have you seen a radio?"' "$work/server.out" ||
        { echo "the server's run never took the talker's choice" >&2; status=1; }
    for effect in "2 BP_SampleShotgunShellItem given" "60 experience given" "15 ASP given" "quest QI_Radio_SearchShed QDNAQT_SetComplete" \
                  "state harbor_radio_hint set to 1"; do
        grep -q "Dialogue DLG_SampleHarbormaster for Talker: $effect" "$work/server.out" || { echo "the server logged no '$effect' for the talker" >&2; status=1; }
    done
    ! grep -q "Dialogue DLG_SampleHarbormaster for Watcher" "$work/server.out" || { echo "the watcher got something of the talker's dialogue" >&2; status=1; }
    ! grep -q "LogQDialogue: Warning: Rejected RPC" "$work/server.out" || { echo "the server refused a dialogue call of theirs" >&2; status=1; }
    echo "talker's effects: $(grep -c "Dialogue DLG_SampleHarbormaster for Talker: " "$work/server.out" || true)"
    exit "$status"
fi
# nodemo: a demo run sets up no achievements or challenges, and the horde map's challenges are watched here
server_args=(/Game/Maps/Sample_Horde -port="$PORT" -NoLogFile -SessionTotalsInterval=1 -QDemoType=nodemo
             -LogCmds="LogQAISpawn Log, LogQAI Log, LogQTrait Log, LogQTeamGame Log")
if [ "$AGENT_STATUS" != 0 ]; then server_args+=(-ExecCmds="ai.AgentStatusInterval $AGENT_STATUS"); fi
DAV_SAVED_DIR="$work/server" "$BIN" "${server_args[@]}" >"$work/server.out" 2>&1 &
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
# the server's running totals (logged each second) at the start and at each third of the run
latest_totals() { grep -o 'Session totals so far at .*' "$work/server.out" | tail -1 | sed -E 's/^Session totals so far at [0-9]+ s: //' || true; }
third1=$(( SECONDS_TO_RUN / 3 ))
third2=$(( 2 * SECONDS_TO_RUN / 3 ))
at_start="$(latest_totals)"
sleep "$third1"
at_third1="$(latest_totals)"
sleep "$(( third2 - third1 ))"
at_third2="$(latest_totals)"
sleep "$(( SECONDS_TO_RUN - third2 ))"
stop_all

totals="$(grep -o 'Session totals: .*' "$work/server.out" | tail -1 | sed 's/^Session totals: //')"
if [ -z "$totals" ]; then
    echo "the server logged no session totals" >&2
    exit 1
fi
# the field after "$1 " in a totals text
field() { sed -nE "s/.*$1 ([0-9]+).*/\1/p" <<<"$2"; }
# the kills and the damage the AI dealt (by walkers and by fighters, to players and to AI) of a totals text
kills_of() { local k; k="$(field "AI killed" "$1")"; echo "${k:-0}"; }
damage_of() {
    local w f
    w="$(field "damage by walkers" "$1")"; f="$(field "damage by fighters" "$1")"
    echo $(( ${w:-0} + ${f:-0} ))
}

k0=$(kills_of "$at_start"); k1=$(kills_of "$at_third1"); k2=$(kills_of "$at_third2"); k3=$(kills_of "$totals")
d0=$(damage_of "$at_start"); d1=$(damage_of "$at_third1"); d2=$(damage_of "$at_third2"); d3=$(damage_of "$totals")
echo "thirds: kills $((k1 - k0))/$((k2 - k1))/$((k3 - k2)), damage $((d1 - d0))/$((d2 - d1))/$((d3 - d2))"
echo "$totals"

status=0
for name in "AI killed" "damage to players" "AI shots fired" "damage by walkers" "damage by fighters"; do
    value="$(field "$name" "$totals")"
    if [ "${value:-0}" -eq 0 ]; then echo "nobody fought: $name is ${value:-missing}" >&2; status=1; fi
done
# A kill is rarer than a hit (about two a third): a third without one happens by chance about one run in
# eight, so the kills are counted over the last two thirds and the damage over the last one.
if (( k3 - k1 <= 0 || d3 - d2 <= 0 )); then
    echo "the fight died out: the last two thirds have $((k3 - k1)) kills and the last third $((d3 - d2)) damage" >&2
    status=1
fi
exit "$status"
