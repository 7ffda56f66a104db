#!/usr/bin/env bash
# Checks the runner of every test (tools/run-isolated-test): the program sees
# user folders of its own; writing into the real ones, leaving files in its
# working folder or failing itself fails the run.
# Usage: IsolatedTestRunnerCheck.sh <runner> <scratch folder>
set -u
runner=$1
real=$2
rm -rf "$real" && mkdir -p "$real/config" || exit 1
trap 'rm -rf "$real"' EXIT
export XDG_CONFIG_HOME="$real/config"
# The runner watches the real folders itself here (./test.sh lets it leave
# that to one listing around the whole run).
unset ZENTRY_REAL_FOLDERS_WATCHED

# Private folders: another configuration home, an existing home folder.
REAL="$real/config" "$runner" sh -c '
  test "$XDG_CONFIG_HOME" != "$REAL" && test -d "$HOME" && test -d "$XDG_RUNTIME_DIR" &&
  mkdir -p "$XDG_CONFIG_HOME/Zentry8" && touch "$XDG_CONFIG_HOME/Zentry8/ToolsOptions.cfg"' ||
  { echo "the program did not get private folders" >&2; exit 1; }
test -z "$(ls -A "$real/config")" || { echo "a private file reached the real folder" >&2; exit 1; }

for command in 'touch "$REAL/stray"' 'touch left-behind' 'exit 3'; do
  if REAL="$real/config" "$runner" sh -c "$command" 2>/dev/null; then
    echo "the run of '$command' passed" >&2
    exit 1
  fi
done

# The listing the whole run compares shows what a program left there.
before=$("$runner" --list-real-folders)
touch "$real/config/left-by-a-run"
after=$("$runner" --list-real-folders)
test "$before" != "$after" || { echo "the real folders' listing missed a new file" >&2; exit 1; }
exit 0
