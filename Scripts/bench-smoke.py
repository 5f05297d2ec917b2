#!/usr/bin/env python3
"""The test command's smoke run of one benchmark program: every benchmark in it runs once, briefly
(DAV_BENCH_SMOKE=1: the frame benchmarks on their smallest case for a few frames, the others for a
millisecond's worth of iterations), a process per benchmark, DAV_BENCH_SMOKE_JOBS (2) at a time.
It fails when a benchmark errors, crashes, or measures nothing (no iterations or no time).

    bench-smoke.py build/bin/RKGameBench
"""
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile
import time


def families(binary, env):
    listed = subprocess.run([binary, "--benchmark_list_tests"], env=env, capture_output=True, text=True, check=True)
    names = []
    for line in listed.stdout.splitlines():
        name = line.strip().split("/")[0]
        if name and name not in names:
            names.append(name)
    return names


def run_family(binary, family, env):
    """(family, seconds, problems) of one benchmark's run."""
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    start = time.monotonic()
    try:
        run = subprocess.run([binary, f"--benchmark_filter=^{re.escape(family)}(/|$)", "--benchmark_min_time=0.001",
                              f"--benchmark_out={path}", "--benchmark_out_format=json"],
                             env=env, capture_output=True, text=True)
        seconds = time.monotonic() - start
        if run.returncode != 0:
            tail = "\n".join((run.stdout + run.stderr).splitlines()[-5:])
            return family, seconds, [f"exit status {run.returncode}\n{tail}"]
        try:
            with open(path) as f:
                report = json.load(f)
        except (OSError, ValueError) as error:
            return family, seconds, [f"no readable report: {error}"]
    finally:
        os.unlink(path)
    problems = []
    measured = [b for b in report.get("benchmarks", []) if b.get("run_type", "iteration") == "iteration"]
    if not measured:
        problems.append("ran no case")
    for case in measured:
        if case.get("error_occurred"):
            problems.append(f"{case['name']}: {case.get('error_message', 'error')}")
        elif case.get("iterations", 0) <= 0 or not case.get("real_time", 0) > 0:
            problems.append(f"{case['name']}: measured nothing")
    return family, seconds, problems


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    binary = sys.argv[1]
    env = dict(os.environ, DAV_BENCH_SMOKE="1")
    jobs = max(1, int(os.environ.get("DAV_BENCH_SMOKE_JOBS", "2")))
    names = families(binary, env)
    if not names:
        print(f"{binary}: no benchmark", file=sys.stderr)
        return 1
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        for family, seconds, problems in pool.map(lambda name: run_family(binary, name, env), names):
            print(f"{'FAIL' if problems else 'ok  '} {family} ({seconds:.1f} s)")
            for problem in problems:
                print(f"     {problem}")
            failed += 1 if problems else 0
    print(f"{len(names) - failed} of {len(names)} benchmarks ran and measured")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
