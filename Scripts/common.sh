# Shared by the README's commands: install what is missing, configure and build one tree.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"

PACKAGES=(cmake ninja-build ccache g++ pkg-config zlib1g-dev libxxhash-dev xxhash python3 libssl-dev nlohmann-json3-dev
          librecast-dev libenet-dev libbullet-dev libcpp-httplib-dev libgtest-dev libgmock-dev libbenchmark-dev
          tshark socat mold)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if ((${#missing[@]})); then
        echo "Installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
    fi
}

# ccache keyed on paths relative to the checkout, so another clone hits the same cache.
export CCACHE_BASEDIR="$ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-time_macros,include_file_mtime,include_file_ctime}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
# as many jobs as cores, but no more than memory holds (a unity batch's compile takes up to 2.5 GB)
mem_mb=$(awk '/MemTotal/ {print int($2/1024)}' /proc/meminfo)
mem_jobs=$(( mem_mb / 2560 ))
cores=$(nproc)
JOBS="${JOBS:-$(( mem_jobs < 1 ? 1 : (mem_jobs < cores ? mem_jobs : cores) ))}"
# Test processes: most of the suite waits (loopback peers, real-time timers, child servers), so twice
# as many as cores, but no more than memory holds (a sanitizer test process takes up to about 1.5 GB)
mem_tests=$(( mem_mb / 1536 ))
TEST_JOBS="${TEST_JOBS:-$(( mem_tests < 1 ? 1 : (mem_tests < 2 * cores ? mem_tests : 2 * cores) ))}"

# build_tree DIR [cmake args...]
build_tree() {
    local dir="$1"; shift
    cmake -S "$ROOT" -B "$ROOT/$dir" -G Ninja "$@" >/dev/null
    cmake --build "$ROOT/$dir" -j "$JOBS"
}
