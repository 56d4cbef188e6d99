#!/usr/bin/env bash
# Every shell script of the tree through shellcheck, following the files
# each one sources: a warning or an error fails the check (its notes and
# style hints are left to the author).
# Usage: check_shell_scripts.sh SOURCE_DIR
set -uo pipefail
source=$(cd "$1" && pwd)
cd "$source" || exit 1
command -v shellcheck >/dev/null || { echo "check_shell_scripts: shellcheck is not installed" >&2; exit 1; }
# shellcheck source=tests/style/tracked_files.sh
. "$source/tests/style/tracked_files.sh"
mapfile -t scripts < <(tracked_files '*.sh')
shellcheck -x --severity=warning "${scripts[@]}" || exit 1
echo "${#scripts[@]} scripts, no warning"
