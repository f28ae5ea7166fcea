#!/usr/bin/env bash
# Installs what is missing, builds the offline host with the module and the demo clip, and de-crackles
# the file given (or the demo clip): ./run.sh [IN [OUT]] [options]; ./run.sh --help lists the options.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
# Set-up and build talk on standard error: standard output is the host's alone.
"$ROOT/tools/bootstrap.sh" --run >&2
cmake --build "$BUILD_DIR" --target vendaro_host lv2_bundle >&2
exec "$BUILD_DIR/tools/host/vendaro_host" "$@"
