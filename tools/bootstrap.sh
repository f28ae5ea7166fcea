#!/usr/bin/env bash
# Installs the Debian packages that are missing and configures build/: tools/bootstrap.sh installs what
# building, running and testing need (./test.sh, CI); tools/bootstrap.sh --run only what building and
# running the offline host and the LV2 bundle need (./run.sh), and configures a new build folder without
# the tests and benchmarks, which a later full set-up adds to it.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"

MODE=all
case "${1:-}" in
    "") ;;
    --run) MODE=run ;;
    *) echo "usage: $0 [--run]" >&2; exit 1 ;;
esac

# Building and running: compilers and build tools, the libraries the module, the offline host and the
# LV2 bundle link, the editor's fonts and the file dialogs' zenity.
RUN_PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache
    libfreetype-dev libagg-dev libpng-dev zlib1g-dev libtinyxml2-dev libjsoncpp-dev
    libsqlite3-dev libfftw3-dev libcurl4-openssl-dev libx11-dev libxext-dev libfontconfig-dev
    libsndfile1-dev lv2-dev fonts-dejavu-core zenity
)
# Testing: GoogleTest and Google Benchmark, the X server, XTest and the window manager of the editor
# tests, the LV2 hosts the bundle is tried in, the second compiler with its fuzzing runtime, and the
# code formatter CI checks with.
TEST_PACKAGES=(
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb libxtst-dev openbox
    liblilv-dev lilv-utils jalv jackd2 serdi sordi ffmpeg ardour
    clang-16 libclang-rt-16-dev clang-format-16
)

PACKAGES=("${RUN_PACKAGES[@]}")
if [ "$MODE" = all ]; then PACKAGES+=("${TEST_PACKAGES[@]}"); fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if ((${#missing[@]})); then
    echo "bootstrap: installing ${missing[*]}"
    SUDO=""
    if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
    export DEBIAN_FRONTEND=noninteractive
    $SUDO apt-get update -qq
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Rebuilds of the same sources (the sanitizer and second-compiler builds, a new clone) come from ccache.
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
    LAUNCHER=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# A folder that --run configures is marked, so that a later full set-up adds the tests and benchmarks
# to it once their packages are there.
RUN_ONLY_MARK="$BUILD_DIR/.configured-to-run-only"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    TESTS=ON
    if [ "$MODE" = run ]; then TESTS=OFF; fi
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "${LAUNCHER[@]}" \
        -DVENDARO_BUILD_TESTS="$TESTS" -DVENDARO_BUILD_BENCH="$TESTS" ${CMAKE_EXTRA_ARGS:-}
    if [ "$MODE" = run ]; then touch "$RUN_ONLY_MARK"; fi
elif [ "$MODE" = all ] && [ -f "$RUN_ONLY_MARK" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -DVENDARO_BUILD_TESTS=ON -DVENDARO_BUILD_BENCH=ON
    rm -f "$RUN_ONLY_MARK"
fi
