#!/usr/bin/env bash
# Builds the libFuzzer programs with clang (address and undefined-behaviour sanitizers) in build-fuzz/,
# writes the seeds, runs each fuzz target for a while on its saved inputs, then minimizes what it
# found into Fuzz/Corpus/<Target>/ and copies every crash, hang or sanitizer report into
# Fuzz/Crashes/<Target>/, where the normal test build replays it.
#
#   FUZZ_SECONDS=600   how long each target runs
#   FUZZ_JOBS=2        fuzzing processes per target
#   FUZZ_TARGETS="..." which targets (default: all of them)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
PACKAGES+=(clang libclang-rt-dev)
install_missing

FUZZ_SECONDS="${FUZZ_SECONDS:-600}"
FUZZ_JOBS="${FUZZ_JOBS:-2}"
FUZZ_TARGETS="${FUZZ_TARGETS:-ArchiveReaders TaggedProperties ProfileBlob Join RemoteCall TelemetryValues FeatStrings NimbrelReplies}"
OUT="$ROOT/build-fuzz"

build_tree build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAV_FUZZ=ON -DDAV_BUILD_TESTS=OFF -DDAV_BUILD_BENCH=OFF \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
"$OUT/bin/FuzzSeedWriter" "$ROOT/Fuzz/Seeds"

export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
for target in $FUZZ_TARGETS; do
    fuzzer="$OUT/bin/${target}Fuzzer"
    seeds="$ROOT/Fuzz/Seeds/$target"
    corpus="$ROOT/Fuzz/Corpus/$target"
    crashes="$ROOT/Fuzz/Crashes/$target"
    work="$OUT/work/$target"
    artifacts="$OUT/artifacts/$target"
    mkdir -p "$corpus" "$crashes" "$work" "$artifacts"
    echo "== $target: $FUZZ_SECONDS s, $FUZZ_JOBS jobs"
    # new finds go to the work folder; crashes are kept and fuzzing goes on. Each run covers much of
    # the server, so the entropic schedule's per-feature bookkeeping would cost more than the run.
    (cd "$OUT" && "$fuzzer" -fork="$FUZZ_JOBS" -max_total_time="$FUZZ_SECONDS" -timeout=20 -rss_limit_mb=2048 -entropic=0 \
        -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 -artifact_prefix="$artifacts/" \
        "$work" "$corpus" "$seeds") || true
    # the saved corpus: what the seeds do not already reach, minimized
    merged="$OUT/merged/$target"
    rm -rf "$merged" && mkdir -p "$merged"
    cp "$seeds"/* "$merged"/
    "$fuzzer" -merge=1 -timeout=20 -rss_limit_mb=2048 "$merged" "$corpus" "$work" > "$OUT/merge-$target.log" 2>&1 || true
    rm -rf "$corpus" && mkdir -p "$corpus"
    for file in "$merged"/*; do
        [ -e "$seeds/$(basename "$file")" ] || cp "$file" "$corpus"/
    done
    for file in "$artifacts"/*; do
        [ -e "$file" ] || continue
        cp -n "$file" "$crashes"/
        echo "   found: $(basename "$file") (kept in Fuzz/Crashes/$target)"
    done
    echo "   corpus: $(ls "$corpus" | wc -l) inputs beyond $(ls "$seeds" | wc -l) seeds"
done
