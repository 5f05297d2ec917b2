#!/usr/bin/env bash
# Installs what is missing, builds the server and runs it on the bundled sample world.
# Extra arguments go to the server, e.g. Scripts/run-server.sh -port=7777
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"
install_missing
build_tree build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDAV_BUILD_TESTS=OFF
exec "$ROOT/build/bin/DAVadiDevezo" "$@"
