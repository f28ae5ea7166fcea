#!/usr/bin/env bash
# Runs test programs as a user would by hand: outside CTest, from a folder of their own, with the home
# folder, the XDG folders and the temporary folder pointed at empty sentinel folders and none of the
# variables CTest might set. Every sentinel must be empty afterwards: no settings, presets, history,
# pictures or scratch folders, and nothing left in the working folder. Usage: PROGRAM...
set -u
SENTINEL="$(mktemp -d "${TMPDIR:-/tmp}/vendaro-sentinel-XXXXXX")"
trap 'rm -rf "$SENTINEL"' EXIT
mkdir -p "$SENTINEL/home" "$SENTINEL/config" "$SENTINEL/data" "$SENTINEL/tmp" "$SENTINEL/work"
status=0
for program in "$@"; do
    program="$(realpath "$program")"
    (cd "$SENTINEL/work" &&
        env -u VENDARO_SETTINGS_DB -u VENDARO_SOURCE_DIR -u VENDARO_PICTURES_DIR -u VENDARO_TEST_ROOT \
            -u VENDARO_KEEP_PICTURES -u XDG_CACHE_HOME -u XDG_STATE_HOME \
            HOME="$SENTINEL/home" XDG_CONFIG_HOME="$SENTINEL/config" XDG_DATA_HOME="$SENTINEL/data" \
            TMPDIR="$SENTINEL/tmp" "$program" --gtest_brief=1 >"$SENTINEL/output.txt" 2>&1)
    result=$?
    if [ "$result" -ne 0 ]; then
        echo "$program failed when run from another folder (status $result):"
        tail -n 40 "$SENTINEL/output.txt"
        status=1
    fi
    for folder in home config data tmp work; do
        left="$(find "$SENTINEL/$folder" -mindepth 1 | head -n 20)"
        if [ -n "$left" ]; then
            echo "$program left files in the sentinel $folder folder:"
            echo "$left"
            status=1
            rm -rf "${SENTINEL:?}/$folder"/* "${SENTINEL:?}/$folder"/.[!.]* 2>/dev/null
        fi
    done
done
exit "$status"
