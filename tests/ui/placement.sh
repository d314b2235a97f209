#!/usr/bin/env bash
# The real tarnwick under a reparenting window manager (openbox), which adds
# the frame only after the window is shown. The first start, with nothing
# stored, opens the window centred on the screen, frame included, and the
# About window centred over it, both as whole windows. Then the program is
# started and closed again and again without being moved: each time its
# frame stands exactly at the stored position, and the stored position never
# changes.
# Usage: placement.sh TARNWICK [STARTS]
set -euo pipefail
program=$1
starts=${2:-20}
source "${BASH_SOURCE[0]%/*}/XvfbSession.sh"
require_tools xwininfo

open_session

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Prints "left top width height" of window $1's frame, once the window
# manager has framed it.
frame_of() {
  { xprop -id "$1" _NET_FRAME_EXTENTS; xwininfo -id "$1"; } | awk '
    /^_NET_FRAME_EXTENTS.* = / { split($0, e, / = |, /); l = e[2]; r = e[3]; t = e[4]; b = e[5]; framed = 1 }
    /Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
    /Width:/ { w = $2 } /Height:/ { h = $2 }
    END { if (!framed) exit 1; print x - l, y - t, w + l + r, h + t + b }'
}

# Waits (up to 10 s) until "$2" holds for window $1's frame, given as the
# variables left, top, width and height; prints the frame either way.
wait_for_frame() {
  local window=$1 condition=$2 frame=""
  for _ in $(seq 100); do
    if frame=$(frame_of "$window"); then
      read -r left top width height <<<"$frame"
      if eval "$condition"; then
        echo "$frame"
        return 0
      fi
    fi
    sleep 0.1
  done
  echo "${frame:-unframed}"
  return 1
}

# Whether two spans of lengths $2 and $4 starting at $1 and $3 share their
# centre, to the half pixel that odd lengths leave.
same_centre() {
  local difference=$(( (2 * $1 + $2) - (2 * $3 + $4) ))
  [ "${difference#-}" -le 1 ]
}

stored_position() {
  grep -E '^(Left|Top)=' "$XDG_CONFIG_HOME/Tarnwick.conf" | sort | tr '\n' ' '
}

start_program() {
  "$program" &
  app_pid=$!
  window=$(find_window '^Tarnwick, Version 2.0 Stable')
  [ -n "$window" ] || fail "the window did not appear"
}

close_program() {
  xdotool windowactivate --sync "$window"
  xdotool key Escape
  wait_for_exit "$app_pid" 10 || fail "tarnwick did not end on Esc"
  wait "$app_pid" || fail "tarnwick exited with status $?"
  app_pid=""
}

start_xvfb "$work"
start_window_manager "$work"
read -r screen_width screen_height < <(xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }')

# First start: nothing stored.
start_program
centred='same_centre "$left" "$width" 0 "$screen_width" && same_centre "$top" "$height" 0 "$screen_height"'
main_frame=$(wait_for_frame "$window" "$centred") || fail "not centred on the ${screen_width}x${screen_height} screen, frame at $main_frame"
read -r main_left main_top main_width main_height <<<"$main_frame"

xdotool windowactivate --sync "$window"
xdotool key ctrl+a
about=$(find_window '^About Tarnwick$')
[ -n "$about" ] || fail "the About window did not appear"
over_main='same_centre "$left" "$width" "$main_left" "$main_width" && same_centre "$top" "$height" "$main_top" "$main_height"'
about_frame=$(wait_for_frame "$about" "$over_main") || fail "About frame at $about_frame, not centred over the main frame at $main_frame"
xdotool key Escape
close_program

stored=$(stored_position)
[ "$stored" = "Left=$main_left Top=$main_top " ] || fail "stored $stored for a frame at $main_left, $main_top"

# Each further start: the frame where it is stored, and nothing stored anew.
for start in $(seq 2 "$starts"); do
  start_program
  at_stored='[ "$left" = "$main_left" ] && [ "$top" = "$main_top" ]'
  frame=$(wait_for_frame "$window" "$at_stored") || fail "start $start: frame at $frame, stored $stored"
  xdotool windowactivate --sync "$window"
  # The stored position is applied on activation: still there afterwards.
  frame=$(wait_for_frame "$window" "$at_stored") || fail "start $start: frame at $frame after activation, stored $stored"
  close_program
  [ "$(stored_position)" = "$stored" ] || fail "start $start: stored $(stored_position), was $stored"
done
echo "$starts starts: frame at the stored ${stored}each time; About centred over the main window"
