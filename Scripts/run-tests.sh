#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the normal build,
# then the address and undefined-behaviour sanitizer build.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo
(cd "$ROOT/build" && ctest --output-on-failure -j "$TEST_JOBS")
build_tree build-asan -DCMAKE_BUILD_TYPE=Debug -DDAV_SANITIZE=ON -DDAV_BUILD_BENCH=OFF
(cd "$ROOT/build-asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --output-on-failure -j "$TEST_JOBS")
