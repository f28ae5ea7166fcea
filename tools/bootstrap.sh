#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing) and configures build/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"

PACKAGES=(
    build-essential cmake ninja-build pkg-config
    libfreetype-dev libagg-dev libpng-dev zlib1g-dev libtinyxml2-dev libjsoncpp-dev
    libsqlite3-dev libfftw3-dev libcurl4-openssl-dev libx11-dev libxext-dev libxtst-dev xvfb libfontconfig-dev
    libsndfile1-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core ccache zenity
    lv2-dev lilv-utils liblilv-dev jalv jackd2 serdi sordi ffmpeg ardour openbox
    clang-16 libclang-rt-16-dev
)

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

if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" "${LAUNCHER[@]}" ${CMAKE_EXTRA_ARGS:-}
fi
