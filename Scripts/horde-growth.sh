#!/usr/bin/env bash
# How the horde's server frame grows from 50 to 250 AI. Two kinds of run of the same fights:
#   warm   BM_ServerFrameHorde: what the clients' worlds, run between two server frames in the
#          benchmark's process, leave of the server's data in the cache stays there
#   cold   BM_ServerFrameHordeCold: every cache emptied before each timed frame, as on a host packed
#          with matches, whose other matches' frames run between two of this one's
# Each kind at 50, 150 and 250 AI, RUNS times by turns, pinned to one core. One line per run and kind:
#   warm run 1: 50 AI 0.59 ms, 150 AI 1.68 ms, 250 AI 2.92 ms; each added AI 10.8 us then 12.5 us (x1.16)
# where the last figure is the cost of an AI added from 150 to 250 over one added from 50 to 150 (1 for
# linear growth); last, the medians of each kind.
#
#   Scripts/horde-growth.sh [runs=3] [core=the last one]
#
# DAV_BENCH_BIN picks the benchmark program (default build/bin/RKGameBench). Exits 1 when a run fails.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BIN="${DAV_BENCH_BIN:-$ROOT/build/bin/RKGameBench}"
RUNS="${1:-3}"
CORE="${2:-$(( $(nproc) - 1 ))}"
[[ "$RUNS" =~ ^[0-9]+$ ]] && (( RUNS > 0 )) || { echo "runs must be a whole number above 0" >&2; exit 2; }
[[ "$CORE" =~ ^[0-9]+$ ]] || { echo "core must be a processor number" >&2; exit 2; }
[ -x "$BIN" ] || { echo "no benchmark program at $BIN (build first)" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$ROOT"
for run in $(seq "$RUNS"); do
    for kind in warm cold; do
        name=BM_ServerFrameHorde
        [ "$kind" = cold ] && name=BM_ServerFrameHordeCold
        out="$work/$kind-$run.json"
        if ! taskset -c "$CORE" "$BIN" --benchmark_filter="^$name/ai:(50|150|250)/clients:4/cheap:0/" \
                --benchmark_format=json >"$out" 2>"$work/$kind-$run.err"; then
            echo "$kind run $run failed:" >&2
            tail -5 "$work/$kind-$run.err" >&2
            exit 1
        fi
    done
done
python3 - "$work" "$RUNS" <<'EOF'
import json, statistics, sys
work, runs = sys.argv[1], int(sys.argv[2])
failed = False
for kind in ("warm", "cold"):
    rows = []
    for run in range(1, runs + 1):
        data = json.load(open(f"{work}/{kind}-{run}.json"))
        frame = {}
        for bench in data["benchmarks"]:
            if bench.get("error_occurred"):
                print(f"{kind} run {run}: {bench['name']}: {bench.get('error_message')}", file=sys.stderr)
                failed = True
            frame[int(bench["ai"])] = bench["server_frame_ms"]
        if sorted(frame) != [50, 150, 250]:
            print(f"{kind} run {run}: not every count ran", file=sys.stderr)
            failed = True
            continue
        first = (frame[150] - frame[50]) * 10.0  # us per AI: 100 AI a step, ms to us
        second = (frame[250] - frame[150]) * 10.0
        rows.append((frame[50], frame[150], frame[250], first, second, second / first if first > 0 else float("nan")))
        print(f"{kind} run {run}: 50 AI {frame[50]:.2f} ms, 150 AI {frame[150]:.2f} ms, 250 AI {frame[250]:.2f} ms; "
              f"each added AI {first:.1f} us then {second:.1f} us (x{rows[-1][5]:.2f})")
    if rows:
        m = [statistics.median(column) for column in zip(*rows)]
        print(f"{kind} median: 50 AI {m[0]:.2f} ms, 150 AI {m[1]:.2f} ms, 250 AI {m[2]:.2f} ms; "
              f"each added AI {m[3]:.1f} us then {m[4]:.1f} us (x{m[5]:.2f})")
sys.exit(1 if failed else 0)
EOF
