#!/usr/bin/env bash
# What a match costs its host: the real server on the horde map (/Game/Maps/Sample_Horde) with 4
# headless clients on 127.0.0.1 that play Content/PlayerInputRecords/PIR_SampleHordeStand (stand, aim,
# fire bursts, reload) while the map's nests send their walkers and fighters at them. Once all clients
# joined and a warm-up passed, each server is measured for the run's seconds:
#   CPU      the share of one core, from the server process's own CPU time (/proc/<pid>/stat, user
#            and system) over the wall time it was measured
#   RSS      its resident memory at the end (and the peak, VmHWM)
#   sent     the bytes its net driver sent its clients per second, from the server's own status lines
#            ("AI world status: ... net bytes sent B", -AIWorldStatusInterval) at the start and the end
# A round runs N matches side by side (each server with its own 4 clients), so that the cost per match
# shows whether it stays flat as the machine fills.
#
#   Scripts/match-cost.sh [seconds=60] [rounds="1 4 8"]
#
# One line per round:
#   matches N: CPU per match mean a max b (of a core), RSS mean c MiB max d MiB (peak e MiB), sent mean f KiB/s, AI alive g
# and, last, the line of the biggest round once more as
#   per match: CPU a of a core, RSS c MiB, sent f KiB/s (N matches side by side)
# It exits 1 when a server ended during its round, logged no status line or no client joined it; 2
# for a usage error or a missing executable.
#
# DAV_BIN picks the executable (default build/bin/DAVadiDevezo), DAV_MATCH_PORT the first port (17887;
# match k of a round listens on port + k), DAV_MATCH_WARMUP the seconds between the last join and the
# start of the measure (30: the nests have their horde out by then), DAV_MATCH_CPUS a CPU list every process of the run is pinned to (taskset
# -c; unset: not pinned).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${DAV_BIN:-$ROOT/build/bin/DAVadiDevezo}"
SECONDS_TO_RUN="${1:-60}"
ROUNDS="${2:-1 4 8}"
PORT="${DAV_MATCH_PORT:-17887}"
WARMUP="${DAV_MATCH_WARMUP:-30}"
CPUS="${DAV_MATCH_CPUS:-}"
MAP=/Game/Maps/Sample_Horde
RECORD=/Game/PlayerInputRecords/PIR_SampleHordeStand
CLIENTS_PER_MATCH=4
STATUS_SECONDS=1
[[ "$SECONDS_TO_RUN" =~ ^[0-9]+$ ]] && (( SECONDS_TO_RUN > 0 )) || { echo "seconds must be a whole number above 0" >&2; exit 2; }
[[ "$WARMUP" =~ ^[0-9]+$ ]] || { echo "DAV_MATCH_WARMUP must be a whole number of seconds" >&2; exit 2; }
for n in $ROUNDS; do [[ "$n" =~ ^[0-9]+$ ]] && (( n > 0 )) || { echo "rounds must be whole numbers above 0: '$ROUNDS'" >&2; exit 2; }; done
[ -x "$BIN" ] || { echo "no server at $BIN (build first)" >&2; exit 2; }
pin=()
[ -n "$CPUS" ] && pin=(taskset -c "$CPUS")
TICKS="$(getconf CLK_TCK)"

work="$(mktemp -d)"
servers=()
clients=()
stop_all() {
    local p
    for p in "${clients[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
    for p in "${clients[@]}"; do wait "$p" 2>/dev/null || true; done
    for p in "${servers[@]}"; do kill -INT "$p" 2>/dev/null || true; done
    for p in "${servers[@]}"; do wait "$p" 2>/dev/null || true; done
    clients=()
    servers=()
}
cleanup() {
    stop_all
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "$1" >&2; [ -n "${2:-}" ] && tail -20 "$2" >&2; exit 1; }

# waits (at most $3 seconds) until file $1 holds at least $2 lines matching $4
wait_count() {
    local file="$1" want="$2" seconds="$3" pattern="$4" i
    for ((i = 0; i < seconds * 10; ++i)); do
        (( $(grep -c -- "$pattern" "$file" 2>/dev/null || true) >= want )) && return 0
        sleep 0.1
    done
    fail "timed out waiting for $want of '$pattern' in $file" "$file"
}

# the process's CPU time in clock ticks (user and system; the fields after the command's parentheses)
cpu_ticks() { sed -E 's/^.*\) //' "/proc/$1/stat" | awk '{print $12 + $13}'; }
status_kib() { awk -v key="$2:" '$1 == key {print $2}' "/proc/$1/status"; }
# "world_seconds bytes_sent ai_alive" of the server's latest status line
last_status() {
    grep -o 'AI world status: .*' "$1" | tail -1 |
        sed -nE 's/.*time ([0-9.]+), AI alive ([0-9]+),.*net bytes sent ([0-9]+),.*/\1 \3 \2/p'
}

run_round() {
    local matches="$1" k c dir port
    local -a out cpu0 wall0 status0
    for ((k = 0; k < matches; ++k)); do
        dir="$work/round$matches/match$k"
        port=$((PORT + k))
        mkdir -p "$dir/server"
        out[k]="$dir/server.out"
        DAV_SAVED_DIR="$dir/server" "${pin[@]}" "$BIN" "$MAP" -port="$port" -NoLogFile -QDemoType=nodemo -AIWorldStatusInterval="$STATUS_SECONDS" \
            >"${out[k]}" 2>&1 &
        servers+=($!)
    done
    for ((k = 0; k < matches; ++k)); do wait_count "${out[k]}" 1 120 "LoadMap($MAP)"; done
    for ((k = 0; k < matches; ++k)); do
        for ((c = 0; c < CLIENTS_PER_MATCH; ++c)); do
            dir="$work/round$matches/match$k/client$c"
            mkdir -p "$dir"
            DAV_SAVED_DIR="$dir" "${pin[@]}" "$BIN" "127.0.0.1:$((PORT + k))" -game -Name="Match${k}Player$c" -NoLogFile \
                "-ExecCmds=PlayInputRecord $RECORD" >"$dir.out" 2>&1 &
            clients+=($!)
        done
    done
    for ((k = 0; k < matches; ++k)); do wait_count "${out[k]}" "$CLIENTS_PER_MATCH" 120 "Join succeeded: "; done
    sleep "$WARMUP"
    for ((k = 0; k < matches; ++k)); do
        kill -0 "${servers[k]}" 2>/dev/null || fail "match $k of $matches ended during the warm-up" "${out[k]}"
        status0[k]="$(last_status "${out[k]}")"
        [ -n "${status0[k]}" ] || fail "match $k of $matches logged no status line" "${out[k]}"
        cpu0[k]="$(cpu_ticks "${servers[k]}")"
        wall0[k]="$(date +%s.%N)"
    done
    sleep "$SECONDS_TO_RUN"
    local lines="" status1 cpu1 wall1 rss hwm
    for ((k = 0; k < matches; ++k)); do
        kill -0 "${servers[k]}" 2>/dev/null || fail "match $k of $matches ended during the measure" "${out[k]}"
        cpu1="$(cpu_ticks "${servers[k]}")"
        wall1="$(date +%s.%N)"
        rss="$(status_kib "${servers[k]}" VmRSS)"
        hwm="$(status_kib "${servers[k]}" VmHWM)"
        status1="$(last_status "${out[k]}")"
        # cpu share, rss MiB, peak MiB, KiB/s sent, AI alive
        lines+="$(awk -v c0="${cpu0[k]}" -v c1="$cpu1" -v w0="${wall0[k]}" -v w1="$wall1" -v t="$TICKS" -v rss="$rss" -v hwm="$hwm" \
            -v s0="${status0[k]}" -v s1="$status1" 'BEGIN {
                split(s0, a, " "); split(s1, b, " ")
                seconds = b[1] - a[1]
                sent = 0
                if (seconds > 0) sent = (b[2] - a[2]) / 1024 / seconds
                printf "%.4f %.1f %.1f %.2f %d\n", (c1 - c0) / t / (w1 - w0), rss / 1024, hwm / 1024, sent, b[3]
            }')"$'\n'
    done
    stop_all
    awk -v n="$matches" 'NF == 5 {
            cpu += $1; if ($1 > cpuMax) cpuMax = $1
            rss += $2; if ($2 > rssMax) rssMax = $2
            if ($3 > peak) peak = $3
            sent += $4; alive += $5; ++count
        }
        END {
            printf "matches %d: CPU per match mean %.3f max %.3f (of a core), RSS mean %.0f MiB max %.0f MiB (peak %.0f MiB), sent mean %.1f KiB/s, AI alive %.1f\n",
                n, cpu / count, cpuMax, rss / count, rssMax, peak, sent / count, alive / count
        }' <<<"$lines" | tee "$work/round$matches.line"
}

last=""
biggest=0
for n in $ROUNDS; do
    run_round "$n"
    if (( n >= biggest )); then biggest=$n; last="$(cat "$work/round$n.line")"; fi
done
sed -nE 's/^matches ([0-9]+): CPU per match mean ([0-9.]+) .*RSS mean ([0-9]+) MiB .*sent mean ([0-9.]+) KiB\/s.*/per match: CPU \2 of a core, RSS \3 MiB, sent \4 KiB\/s (\1 matches side by side)/p' <<<"$last"
