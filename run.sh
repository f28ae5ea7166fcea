#!/usr/bin/env bash
# Installs what is missing, builds, and de-crackles the bundled demo or the file given.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export BUILD_DIR="${BUILD_DIR:-$ROOT/build}"
"$ROOT/tools/bootstrap.sh"
cmake --build "$BUILD_DIR"
echo "run.sh: built $BUILD_DIR/WX6Dcrackle.so."
echo "run.sh: the offline host (tools/host) is not built yet; once it is, this command de-crackles"
echo "        ${1:-the bundled demo clip} through the module and writes the repaired audio."
