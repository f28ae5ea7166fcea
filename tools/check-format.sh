#!/usr/bin/env bash
# Checks that the C and C++ lines changed since BASE follow .clang-format, with the clang-format that
# set-up installs (clang-format-16); lines nobody changed are left as they are. Prints the reformatting
# the changed lines need and exits 1 when they need any.
#
#   tools/check-format.sh [BASE]
#
# BASE (or FORMAT_BASE) is a commit; by default the merge base with main, or the last commit when the
# checked-out commit is main's own. Uncommitted changes count as changed. To reformat the changed lines
# in place instead: git diff -U0 --no-color BASE -- '*.h' '*.cpp' | clang-format-diff-16 -p1 -i
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

FORMAT_DIFF=clang-format-diff-16
if ! command -v "$FORMAT_DIFF" >/dev/null 2>&1; then
    echo "check-format: $FORMAT_DIFF is missing (tools/bootstrap.sh installs clang-format-16)" >&2
    exit 1
fi

base="${1:-${FORMAT_BASE:-}}"
if [ -z "$base" ]; then
    if git rev-parse --verify -q main >/dev/null; then
        base="$(git merge-base HEAD main)"
    fi
    if [ -z "$base" ] || [ "$base" = "$(git rev-parse HEAD)" ]; then
        base="HEAD~1"
    fi
fi
if ! git rev-parse --verify -q "$base^{commit}" >/dev/null; then
    echo "check-format: $base is not a commit" >&2
    exit 1
fi

changes="$(git diff -U0 --no-color --no-ext-diff --diff-filter=d "$base" -- '*.h' '*.hpp' '*.c' '*.cc' '*.cpp' |
    "$FORMAT_DIFF" -p1 -binary clang-format-16)"
if [ -n "$changes" ]; then
    printf '%s\n' "$changes"
    echo "check-format: the lines above, changed since $(git rev-parse --short "$base"), do not follow .clang-format" >&2
    exit 1
fi
echo "check-format: the lines changed since $(git rev-parse --short "$base") follow .clang-format"
