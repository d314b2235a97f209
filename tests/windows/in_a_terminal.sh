#!/usr/bin/env bash
# Runs a command on a pseudo-terminal of its own, where Wine gives a Windows
# console program a real console, and exits with the command's status. What
# the console draws is shown without its cursor movements.
# Usage: in_a_terminal.sh COMMAND [ARGUMENT...]
set -euo pipefail
command -v script >/dev/null || { echo "SKIP: script (util-linux) is not installed"; exit 77; }
script --quiet --return --command "$(printf '%q ' "$@")" /dev/null |
  sed 's/\x1b\[1C/ /g; s/\x1b\[[0-9;?]*[A-Za-z]//g; s/\r//g'
