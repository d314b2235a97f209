#!/usr/bin/env bash
# Takes the README's picture of the real window on a virtual display, with a
# J5 S-record file chosen through the input dialog and an output name typed.
# Needs Xvfb, xdotool, ImageMagick's import, and openbox for the title bar.
# Usage: take_screenshot.sh TARNWICK FIXTURE_GENERATOR OUTPUT.png
set -euo pipefail
program=$(realpath "$1")
fixture=$2
output=$(realpath "$3")
source "${BASH_SOURCE[0]%/*}/XvfbSession.sh"

work=$(mktemp -d)
firmware=/tmp/tarnwick-demo  # a short name that reads well in the picture
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  stop_xvfb
  rm -rf "$work" "$firmware"
}
trap cleanup EXIT

"$fixture" "$work"
mkdir "$firmware"
mv "$work/j5.sre" "$firmware/j5-firmware.sre"
start_xvfb "$work"
start_window_manager "$work"  # for the title bar

cd "$firmware"
"$program" &
pids+=($!)
window=$(find_window '^Tarnwick, Version 2.0 Stable$')
xdotool windowactivate --sync "$window"

xdotool key Tab space  # the "..." button of the input name
dialog=$(find_window '^Open Sony SRE File$')
xdotool windowactivate --sync "$dialog"
xdotool type --delay 5 "$firmware/j5-firmware.sre"
xdotool key Return
find_window ' - \[J5 Firmware\]$' >/dev/null
xdotool windowactivate --sync "$window"
xdotool key Tab
xdotool type --delay 5 "$firmware/j5-firmware.bin"
sleep 0.5  # the last repaint

import -frame -window "$window" "$output"
echo "wrote $output"
