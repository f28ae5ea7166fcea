#!/usr/bin/env bash
# Installs what is missing, builds the offline host with the module and the demo clip, and de-crackles
# the file given (or the demo clip): ./run.sh [IN [OUT]] [options]; ./run.sh --help lists the options.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
"$ROOT/tools/bootstrap.sh"
cmake --build "$BUILD_DIR" --target vendaro_host
exec "$BUILD_DIR/tools/host/vendaro_host" "$@"
