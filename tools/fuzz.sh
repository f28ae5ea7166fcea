#!/usr/bin/env bash
# Builds the fuzz build (clang, libFuzzer, ASan, UBSan) and runs every fuzz target at once, one process
# each, for the given seconds (30 by default). Each target starts from its seed corpus in fuzz/corpus/
# and the fixtures named below; what it finds goes to a scratch folder outside the tree, which is kept
# (and named) when a target fails. Exits non-zero when a target crashed, leaked, timed out or failed a
# check. Environment: FUZZ_BUILD_DIR (build-fuzz), FUZZ_NICE (a niceness for the targets), FUZZ_WORK
# (the scratch folder, a fresh temporary one by default), FUZZ_OPTIONS (more libFuzzer options).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SECONDS_EACH="${1:-30}"
BUILD="${FUZZ_BUILD_DIR:-$ROOT/build-fuzz}"

BUILD_DIR="$BUILD" CMAKE_EXTRA_ARGS="-DCMAKE_C_COMPILER=clang-16 -DCMAKE_CXX_COMPILER=clang++-16 \
    -DVENDARO_FUZZ=ON -DVENDARO_BUILD_TESTS=OFF -DVENDARO_BUILD_BENCH=OFF ${CMAKE_EXTRA_ARGS:-}" \
    "$ROOT/tools/bootstrap.sh"
cmake --build "$BUILD"

# Target name, then the fixtures it also starts from.
TARGETS=(
    "state_chunk"
    "history"
    "layout $ROOT/resources/UI/Layout $ROOT/tests/data/canvas/layout/UI/Layout"
    "preset"
    "style_sheet $ROOT/resources/UI"
    "settings"
    "string_width_cache"
    "analytics_endpoint"
    "lv2_state"
    "audio_file"
    "command_line"
)

WORK="${FUZZ_WORK:-$(mktemp -d "${TMPDIR:-/tmp}/vendaro-fuzz-run-XXXXXX")}"
mkdir -p "$WORK"
echo "fuzz: ${#TARGETS[@]} targets for ${SECONDS_EACH} s each, scratch folder $WORK"
pids=()
for entry in "${TARGETS[@]}"; do
    read -r name seeds <<<"$entry"
    # A target without generated seeds starts from its fixtures alone.
    [ -d "$ROOT/fuzz/corpus/$name" ] && seeds="$ROOT/fuzz/corpus/$name $seeds"
    mkdir -p "$WORK/$name/corpus" "$WORK/$name/findings"
    # shellcheck disable=SC2086 # the fixture folders are separate words
    (cd "$WORK/$name" && exec nice -n "${FUZZ_NICE:-0}" "$BUILD/fuzz/fuzz_$name" -max_total_time="$SECONDS_EACH" \
        -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$WORK/$name/findings/" \
        ${FUZZ_OPTIONS:-} "$WORK/$name/corpus" $seeds >"$WORK/$name/log" 2>&1) &
    pids+=($!)
done

failed=0
for i in "${!TARGETS[@]}"; do
    read -r name _ <<<"${TARGETS[$i]}"
    if wait "${pids[$i]}"; then status="ok"; else status="FAILED"; failed=1; fi
    runs=$(grep -ao 'stat::number_of_executed_units: *[0-9]*' "$WORK/$name/log" | grep -o '[0-9]*$' || true)
    rate=$(grep -ao 'stat::average_exec_per_sec: *[0-9]*' "$WORK/$name/log" | grep -o '[0-9]*$' || true)
    cov=$(grep -ao 'cov: [0-9]* ft: [0-9]*' "$WORK/$name/log" | tail -1 || true)
    printf 'fuzz: %-20s %-6s %10s runs %7s exec/s  %s\n' "$name" "$status" "${runs:-?}" "${rate:-?}" "${cov:-}"
    if [ "$status" != ok ]; then
        tail -40 "$WORK/$name/log"
        ls -l "$WORK/$name/findings"
    fi
done
if [ "$failed" -ne 0 ]; then
    echo "fuzz: findings kept in $WORK"
    exit 1
fi
[ -n "${FUZZ_WORK:-}" ] || rm -rf "$WORK"
