#!/usr/bin/env bash
# tools/check-format.sh in a repository of its own: lines a branch changes must follow .clang-format,
# lines nobody changed may stay as they are. Argument: the project's source folder.
set -euo pipefail
SOURCE="$1"
REPO="$(mktemp -d "${TMPDIR:-/tmp}/vendaro-format-XXXXXX")"
trap 'rm -rf "$REPO"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cd "$REPO"
git init -q -b main
git config user.email test@example.invalid
git config user.name test
mkdir tools
cp "$SOURCE/tools/check-format.sh" tools/
cp "$SOURCE/.clang-format" .
printf 'int  Old( ){return 1;}\n' > old.cpp
printf 'int New()\n{\n    return 2;\n}\n' > new.cpp
git add -A && git commit -q -m base

# A branch that adds one badly formatted line beside old code that was never formatted.
git checkout -q -b work
printf 'int New()\n{\n    return 2;\n}\nint  Added( ){return 3;}\n' > new.cpp
git commit -q -am added
if output="$(tools/check-format.sh 2>&1)"; then fail "a badly formatted changed line passed: $output"; fi
grep -q 'Added' <<<"$output" || fail "the changed line is not shown: $output"
! grep -q 'Old' <<<"$output" || fail "an unchanged line is judged: $output"

# Formatted, it passes though old.cpp still is not.
printf 'int New()\n{\n    return 2;\n}\nint Added()\n{\n    return 3;\n}\n' > new.cpp
git commit -q -am formatted
tools/check-format.sh >/dev/null || fail "formatted changes failed"

# On main itself the last commit is the change judged.
git checkout -q main
printf 'int  Old( ){return 1;}\nint  Worse( ){return 4;}\n' > old.cpp
git commit -q -am worse
if tools/check-format.sh >/dev/null 2>&1; then fail "main's last commit was not judged"; fi
echo "check-format behaves"
