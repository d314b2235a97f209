#!/usr/bin/env bash
# Takes the README's picture of tarnwick.exe under Wine on a virtual display,
# with a J5 S-record file given on the command line and an output name typed.
# Wine draws the window's own frame (Decorated=N), as Windows does. Uses a
# prefix of its own, so the test prefix keeps its settings.
# Usage: take_screenshot.sh WINE_RUN TARNWICK_EXE NATIVE_CLI OUTPUT.png
set -euo pipefail
wine_run=$(realpath "$1")
program=$(realpath "$2")
native_cli=$(realpath "$3")
output=$(realpath "$4")
source "$(dirname "$0")/../ui/XvfbSession.sh"

work=$(mktemp -d)
firmware=/tmp/tarnwick-demo  # a short name that reads well in the picture
export WINEPREFIX="$work/prefix"
app_pid=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  "$wine_run" --stop
  stop_xvfb
  rm -rf "$work" "$firmware"
}
trap cleanup EXIT

mkdir -p "$firmware"
head -c 3630488 /dev/urandom >"$work/image.bin"
"$native_cli" bin2sre "$work/image.bin" "$firmware/j5-firmware.sre" >/dev/null
start_xvfb "$work"
"$wine_run" --start
"$wine_run" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >/dev/null

"$wine_run" "$program" 'Z:\tmp\tarnwick-demo\j5-firmware.sre' &
app_pid=$!
window=$(find_window '^Tarnwick, Version 2.0 Stable - \[J5 Firmware\]$')
xdotool windowfocus --sync "$window"
xdotool key Tab Tab
xdotool type --delay 5 'Z:\tmp\tarnwick-demo\j5-firmware.bin'
sleep 1  # the last repaint

import -window "$window" "$output"
echo "wrote $output"
