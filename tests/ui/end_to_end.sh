#!/usr/bin/env bash
# The real tarnwick on a virtual display: both names are typed into the
# fields, Ctrl+C converts (the Convert button is still disabled, since no
# file was chosen through the dialog), Ctrl+X right after asks to close,
# which waits for the conversion. The output must equal the expected bytes.
# A second run gets both names on its command line: the input is recognised
# at start, so Enter converts. A third gets a binary image while the window
# starts in "SRE to BIN": the direction follows the file, and Ctrl+C writes
# the S-record file it came from. Then two conversions that fail keep the
# output the user had, byte for byte, with nothing left beside it: a binary
# cut short after the window recognised it ("Incorrect file format."), and a
# disk that fills up (a 1 MiB tmpfs; skipped where none can be mounted).
# Each shows an error box (its words are the window tests' to check: Qt's
# box on Linux gives its text to no other program).
# Usage: end_to_end.sh TARNWICK FIXTURE_GENERATOR
set -euo pipefail
program=$1
fixture=$2
source "${BASH_SOURCE[0]%/*}/XvfbSession.sh"

open_session
small=""
trap 'if [ -n "$small" ]; then umount "$small" 2>/dev/null || true; fi; close_session' EXIT

# Waits for the program to end by itself after the conversion, successfully.
wait_for_tarnwick() {
  if ! wait_for_exit "$app_pid" 120; then
    echo "tarnwick did not end after the conversion (an error box?)" >&2
    exit 1
  fi
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || { echo "tarnwick exited with status $status" >&2; exit 1; }
}

"$fixture" "$work"
start_xvfb "$work"

"$program" &
app_pid=$!
window=$(find_window '^Tarnwick, Version 2.0 Stable$')
[ -n "$window" ] || { echo "the window did not appear" >&2; exit 1; }
# No window manager here: hand the window the keyboard ourselves.
xdotool windowfocus --sync "$window"

xdotool type --delay 2 "$work/j5.sre"
xdotool key Tab Tab
xdotool type --delay 2 "$work/out.bin"
xdotool key ctrl+c ctrl+x
wait_for_tarnwick

cmp "$work/expected.bin" "$work/out.bin"
echo "converted through the window: $(stat -c %s "$work/out.bin") bytes as expected"

"$program" "$work/j5.sre" "$work/named.bin" &
app_pid=$!
window=$(find_window '^Tarnwick, Version 2.0 Stable - \[J5 Firmware\]$')
[ -n "$window" ] || { echo "the input named on the command line was not recognised" >&2; exit 1; }
xdotool windowfocus --sync "$window"
xdotool key Return ctrl+x
wait_for_tarnwick

cmp "$work/expected.bin" "$work/named.bin"
echo "converted the names given on the command line"

"$program" "$work/expected.bin" "$work/named.sre" &
app_pid=$!
window=$(find_window '^Tarnwick, Version 2.0 Stable - \[J5 Firmware\]$' || true)
[ -n "$window" ] || { echo "the binary named on the command line was not taken" >&2; exit 1; }
xdotool windowfocus --sync "$window"
xdotool key ctrl+c ctrl+x
wait_for_tarnwick

cmp "$work/j5.sre" "$work/named.sre"
echo "converted a binary named on the command line in the direction it needs"

# Closes the error box now shown; fails when there is none.
close_error_box() {
  local box
  box=$(find_window '^Error$' || true)
  [ -n "$box" ] || { echo "no error box ($1)" >&2; exit 1; }
  xdotool windowfocus --sync "$box" key Return
}

# Fails unless output $1 still holds $2 and no fresh file was left beside it.
expect_kept() {
  [ "$(cat "$1")" = "$2" ] || { echo "$1 was changed" >&2; exit 1; }
  local left
  left=$(find "$(dirname "$1")" -maxdepth 1 -name '*.tarnwick-*')
  [ -z "$left" ] || { echo "left behind: $left" >&2; exit 1; }
}

# Starts the window on input $1 and output $2, which holds an earlier output;
# once the input is recognised runs the command $3 (if any) and presses
# Enter. An error box must show, and the output be kept.
expect_output_kept() {
  local input=$1 output=$2 before_enter=${3:-}
  printf 'the earlier output' >"$output"
  "$program" "$input" "$output" &
  app_pid=$!
  window=$(find_window '^Tarnwick, Version 2.0 Stable - \[J5 Firmware\]$' || true)
  [ -n "$window" ] || { echo "$input was not taken" >&2; exit 1; }
  [ -z "$before_enter" ] || $before_enter
  xdotool windowfocus --sync "$window" key Return
  close_error_box "$input to $output"
  xdotool windowfocus --sync "$window" key ctrl+x
  wait_for_tarnwick
  expect_kept "$output" "the earlier output"
}

cp "$work/expected.bin" "$work/cut.bin"
expect_output_kept "$work/cut.bin" "$work/kept.sre" "truncate -s 1000 $work/cut.bin"
echo "a binary cut short was refused; the earlier output was kept"

mkdir "$work/small"
if mount -t tmpfs -o size=1m tmpfs "$work/small" 2>/dev/null; then
  small="$work/small"
  expect_output_kept "$work/j5.sre" "$small/out.bin"
  echo "a full disk was reported; the earlier output was kept"
else
  echo "SKIP (full disk): no small tmpfs can be mounted here (needs root)"
fi
