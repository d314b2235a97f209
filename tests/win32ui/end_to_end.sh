#!/usr/bin/env bash
# tarnwick.exe under Wine on a virtual display, driven as a user would:
# Ctrl+C with no names gives the error box; names typed into both fields and
# Ctrl+C convert a J5 S-record file exactly as the Linux tarnwick-cli does;
# Ctrl+X ends the program, which leaves its position in the registry. A second
# run chooses the files through the dialogs: a name typed without extension
# gets the dialog's, a file dropped on the window meanwhile is ignored, and
# an existing output is replaced only after the dialog's question; Esc in an
# edit field ends it. A third takes dropped files (the caption names the
# input's kind) and converts them with Enter; minimised while it converts and
# restored afterwards, it has the focus where it was. Convert keeps its
# default look once the focus has passed a push button. Then the position: a
# window closed while minimised stores where it stood, and opens there again;
# started minimised, it takes the stored position when restored, and stores
# it again when closed before; logging off stores it; a stored position off
# every screen opens on it. Then a binary named on the command line turns the
# window to "BIN to SRE", and Enter converts it; --help shows the usage in a
# message box. Last, two conversions that fail keep the output the user had,
# byte for byte, with nothing beside it, and say so in the window's words: a
# binary cut short after the window recognised it, and a full disk (a 1 MiB
# tmpfs; skipped where none can be mounted).
# Usage: end_to_end.sh WINE_RUN TARNWICK_EXE WINDOW_PROBE_EXE NATIVE_CLI
set -euo pipefail
wine_run=$1
program=$2
probe=$3
native_cli=$4
source "$(dirname "$0")/../ui/XvfbSession.sh"

work=$(mktemp -d)
app_pid=""
small=""
cleanup() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  if [ -n "$small" ]; then umount "$small" 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "$*" >&2; exit 1; }

# Wine answers slowly on a busy machine: windows are waited for up to a
# minute, and other states are polled as long.
wine_window() {
  timeout 60 xdotool search --sync --onlyvisible --name "$1" 2>/dev/null | head -n1 || true
}
eventually() {
  for _ in $(seq 120); do
    "$@" && return 0
    sleep 0.5
  done
  return 1
}

# A name as the Windows program sees it: Wine's drive Z: is the Linux root.
windows_name() { echo "Z:${1//\//\\}"; }
main_title='^Tarnwick, Version 2.0 Stable$'
registry_key='HKCU\Software\Tarnwick'

start_tarnwick() {
  "$wine_run" "$program" "$@" &
  app_pid=$!
  window=$(wine_window "$main_title")
  [ -n "$window" ] || fail "the window did not appear"
  # No window manager here: hand the window the keyboard ourselves.
  xdotool windowfocus --sync "$window"
}

wait_for_tarnwick() {
  wait_for_exit "$app_pid" 120 || fail "tarnwick.exe did not end ($1)"
  wait "$app_pid" || fail "tarnwick.exe failed ($1)"
  app_pid=""
}

# The texts of the controls of the window titled $1, without Windows' CRs.
control_texts() { "$wine_run" "$probe" texts "$1" | tr -d '\r'; }

# The texts of the two name fields, one a line.
name_fields() { control_texts "$1" | sed -n '1p;3p'; }
# Whether the window titled $1 holds the names $2 and $3.
fields_hold() { [ "$(name_fields "$1")" = "$(windows_name "$2")"$'\n'"$(windows_name "$3")" ]; }

# The J5 input, from a random image through the Linux tool, and what the
# Linux tool makes of it again: the reference for the window's output.
head -c 3630488 /dev/urandom >"$work/image.bin"
"$native_cli" bin2sre "$work/image.bin" "$work/j5.sre" >/dev/null
"$native_cli" sre2bin "$work/j5.sre" "$work/expected.bin" >/dev/null

start_xvfb "$work"
"$wine_run" reg delete "$registry_key" /f >/dev/null 2>&1 || true

start_tarnwick
xdotool key ctrl+c
box=$(wine_window '^Error$')
[ -n "$box" ] || fail "Ctrl+C with no names showed no error box"
texts=$(control_texts Error)
grep -qx 'Please enter input file name.' <<<"$texts" || fail "the error box said: $texts"
xdotool windowfocus --sync "$box" key Return
xdotool windowfocus --sync "$window"

xdotool type --delay 5 "$(windows_name "$work/j5.sre")"
xdotool key Tab Tab  # past the "..." button, which Enter would press meanwhile
xdotool type --delay 5 "$(windows_name "$work/out.bin")"
eventually fields_hold "Tarnwick, Version 2.0 Stable" "$work/j5.sre" "$work/out.bin" ||
  fail "the typed names gave: $(name_fields "Tarnwick, Version 2.0 Stable")"
default_button=$("$wine_run" "$probe" default-button "Tarnwick, Version 2.0 Stable" | tr -d '\r')
[ "$default_button" = "&Convert" ] || fail "in the output field the default button is '$default_button'"
xdotool key ctrl+c ctrl+x
wait_for_tarnwick "after Ctrl+C and Ctrl+X"
cmp "$work/expected.bin" "$work/out.bin"
echo "converted through the window: $(stat -c %s "$work/out.bin") bytes as the Linux tool gives"

for edge in Top Left; do
  "$wine_run" reg query "$registry_key\\Position" /v "$edge" | tr -d '\r' |
    grep -Eq "^ +$edge +REG_SZ +-?[0-9]+$" || fail "no position $edge in the registry"
done
echo "the registry holds Position\\Top and Position\\Left"

replace_question() { control_texts "Save Binary File" | grep -q "replace"; }
j5_title='Tarnwick, Version 2.0 Stable - [J5 Firmware]'
j5_pattern='^Tarnwick, Version 2.0 Stable - \[J5 Firmware\]$'

start_tarnwick
xdotool key Tab space  # the input field's "..." button
dialog=$(wine_window '^Open Sony SRE File$')
[ -n "$dialog" ] || fail "no input dialog"
# A J5 binary dropped behind the dialog would turn the direction to
# "BIN to SRE", and j5.sre then chosen would be refused.
"$wine_run" "$probe" drop "Tarnwick, Version 2.0 Stable" "$(windows_name "$work/expected.bin")" 4 4
xdotool windowfocus --sync "$dialog" type --delay 5 "$(windows_name "$work/j5")"
xdotool key Return
window=$(wine_window "$j5_pattern")
[ -n "$window" ] || fail "the name chosen without extension was not taken as j5.sre"
control_texts "$j5_title" | grep -qxF ' Input File Name (*.sre) ' ||
  fail "a file dropped behind the dialog changed the direction"
xdotool windowfocus --sync "$window" key Tab Tab space  # the output field's "..." button
dialog=$(wine_window '^Save Binary File$')
[ -n "$dialog" ] || fail "no output dialog"
xdotool windowfocus --sync "$dialog" type --delay 5 "$(windows_name "$work/out")"
xdotool key Return
eventually replace_question || fail "no question before replacing out.bin"
xdotool key y
eventually fields_hold "$j5_title" "$work/j5.sre" "$work/out.bin" ||
  fail "the dialogs gave: $(name_fields "$j5_title")"
xdotool windowfocus --sync "$window" key shift+Tab Escape  # from the output field
wait_for_tarnwick "after the dialogs and Esc"
echo "the dialogs added the extension and asked before replacing; Esc ended the program"

start_tarnwick
# Beside the fields the file goes to the input field; on the output field, there.
"$wine_run" "$probe" drop "Tarnwick, Version 2.0 Stable" "$(windows_name "$work/j5.sre")" 4 4
window=$(wine_window "$j5_pattern")
[ -n "$window" ] || fail "the dropped file did not set the caption"
"$wine_run" "$probe" drop "$j5_title" "$(windows_name "$work/dropped.bin")" 100 92
eventually fields_hold "$j5_title" "$work/j5.sre" "$work/dropped.bin" ||
  fail "the dropped files gave: $(name_fields "$j5_title")"
xdotool windowfocus --sync "$window" key Return
eventually cmp -s "$work/expected.bin" "$work/dropped.bin" || fail "Enter did not convert the dropped files"
rm "$work/dropped.bin"
# The focus in the output field; minimised while converting, restored after it.
xdotool windowfocus --sync "$window" key Tab Tab
focus_is_output() { [ "$("$wine_run" "$probe" focus "$j5_title" | tr -d '\r')" = "$(windows_name "$work/dropped.bin")" ]; }
eventually focus_is_output || fail "the focus is not in the output field"
"$wine_run" "$probe" convert-and-minimise "$j5_title"
eventually cmp -s "$work/expected.bin" "$work/dropped.bin" || fail "Ctrl+C did not convert while minimised"
"$wine_run" "$probe" restore "$j5_title"
eventually focus_is_output ||
  fail "restored after the conversion, the focus is on '$("$wine_run" "$probe" focus "$j5_title" | tr -d '\r')'"
xdotool windowfocus --sync "$window" key ctrl+x
wait_for_tarnwick "after Enter and Ctrl+X"
echo "dropped files went to their fields and set the caption; Enter converted them; the focus came back after a minimised conversion"

# The frame's left and top edges, as the registry would hold them.
frame_corner() { "$wine_run" "$probe" frame "Tarnwick, Version 2.0 Stable" | tr -d '\r' | cut -d' ' -f1,2; }
stored_corner() {
  local edge value
  for edge in Left Top; do
    value=$("$wine_run" reg query "$registry_key\\Position" /v "$edge" 2>/dev/null | tr -d '\r' |
      sed -n "s/^ *$edge *REG_SZ *//p")
    printf '%s' "${value:-none}"
    [ "$edge" = Top ] || printf ' '
  done
  echo
}
store_corner() {
  "$wine_run" reg add "$registry_key\\Position" /v Left /t REG_SZ /d "$1" /f >/dev/null
  "$wine_run" reg add "$registry_key\\Position" /v Top /t REG_SZ /d "$2" /f >/dev/null
}
title="Tarnwick, Version 2.0 Stable"

store_corner 120 90
start_tarnwick
[ "$(frame_corner)" = "120 90" ] || fail "the stored position gave $(frame_corner)"
"$wine_run" "$probe" minimise "$title"
moved_off() { [ "$(frame_corner)" != "120 90" ]; }
eventually moved_off || fail "the window was not minimised"
"$wine_run" "$probe" close "$title"
wait_for_tarnwick "closed while minimised"
[ "$(stored_corner)" = "120 90" ] || fail "closed while minimised, it stored $(stored_corner)"

start_tarnwick
[ "$(frame_corner)" = "120 90" ] || fail "the window stored while minimised opened at $(frame_corner)"
"$wine_run" reg delete "$registry_key\\Position" /f >/dev/null
"$wine_run" "$probe" end-session "$title"
kill "$app_pid"  # as Windows ends a program when the user logs off
wait "$app_pid" 2>/dev/null || true
app_pid=""
[ "$(stored_corner)" = "120 90" ] || fail "logging off stored $(stored_corner)"
echo "minimised and closed, the window opened where it stood; logging off stored its position"

# Started minimised (as by a shortcut set to run minimised).
start_minimised() {
  "$wine_run" "$probe" run-minimised "$program" &
  app_pid=$!
  window_there() { "$wine_run" "$probe" frame "$title" >/dev/null 2>&1; }
  eventually window_there || fail "the window did not appear minimised"
}
store_corner 120 90
start_minimised
"$wine_run" "$probe" close "$title"
wait_for_tarnwick "started minimised and closed"
[ "$(stored_corner)" = "120 90" ] || fail "started minimised and closed, it stored $(stored_corner)"
start_minimised
"$wine_run" "$probe" restore "$title"
restored_there() { [ "$(frame_corner)" = "120 90" ]; }
eventually restored_there || fail "started minimised, it was restored at $(frame_corner)"
"$wine_run" "$probe" close "$title"
wait_for_tarnwick "started minimised and restored"
echo "started minimised, the window kept the stored position, restored and closed alike"

store_corner -32000 -32000
start_tarnwick
read -r left top right bottom < <("$wine_run" "$probe" frame "$title" | tr -d '\r')
screen=$(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*\)x\([0-9]*\) .*/\1 \2/p')
read -r screen_width screen_height <<<"$screen"
((left >= 0 && top >= 0 && right <= screen_width && bottom <= screen_height)) ||
  fail "stored at -32000, the window opened at $left,$top-$right,$bottom on a ${screen// /x} screen"
xdotool key ctrl+x
wait_for_tarnwick "after a position off the screen"
echo "a position off every screen opened on it"

"$wine_run" "$program" "$(windows_name "$work/expected.bin")" "$(windows_name "$work/named.sre")" &
app_pid=$!
window=$(wine_window "$j5_pattern")
[ -n "$window" ] || fail "the binary named on the command line was not taken"
xdotool windowfocus --sync "$window" key Return ctrl+x
wait_for_tarnwick "after a binary from the command line"
cmp "$work/j5.sre" "$work/named.sre"
echo "a binary named on the command line turned the direction, and Enter converted it"

"$wine_run" "$program" --help &
app_pid=$!
box=$(wine_window '^Tarnwick$')
[ -n "$box" ] || fail "--help showed no message box"
texts=$(control_texts Tarnwick)
grep -qxF 'Usage: tarnwick.exe [INPUT [OUTPUT]]' <<<"$texts" || fail "--help said: $texts"
xdotool windowfocus --sync "$box" key Return
wait_for_tarnwick "after --help"
echo "--help showed the usage in a message box"

# The text of the error box now shown, which is then closed with Enter.
error_box_text() {
  local box
  box=$(wine_window '^Error$')
  [ -n "$box" ] || fail "no error box ($1)"
  control_texts Error | grep -vx -e OK -e ''
  xdotool windowfocus --sync "$box" key Return
}

# Fails unless output $1 still holds $2 and nothing was left beside it.
expect_kept() {
  [ "$(cat "$1")" = "$2" ] || fail "$1 was changed"
  local left
  left=$(find "$(dirname "$1")" -maxdepth 1 -name '*.tarnwick-*')
  [ -z "$left" ] || fail "left behind: $left"
}

# Starts the window on input $1 and output $2, which holds an earlier output;
# once the input is recognised runs the command $4 (if any) and presses
# Enter. The error box must say $3, and the output be kept.
expect_output_kept() {
  local input=$1 output=$2 text=$3 before_enter=${4:-} said
  printf 'the earlier output' >"$output"
  "$wine_run" "$program" "$(windows_name "$input")" "$(windows_name "$output")" &
  app_pid=$!
  window=$(wine_window "$j5_pattern")
  [ -n "$window" ] || fail "$input was not taken"
  [ -z "$before_enter" ] || $before_enter
  xdotool windowfocus --sync "$window" key Return
  said=$(error_box_text "$text")
  [ "$said" = "$text" ] || fail "the box said '$said', not '$text'"
  xdotool windowfocus --sync "$window" key ctrl+x
  wait_for_tarnwick "after '$text'"
  expect_kept "$output" "the earlier output"
}

cp "$work/expected.bin" "$work/cut.bin"
expect_output_kept "$work/cut.bin" "$work/kept.sre" "Incorrect file format." "truncate -s 1000 $work/cut.bin"
echo "a binary cut short was refused in the window's words; the earlier output was kept"

# The last two records swapped: the image would end before the last one's data.
sed '111502{h;d};111503G' "$work/j5.sre" >"$work/swapped.sre"
expect_output_kept "$work/swapped.sre" "$work/kept.bin" "Incorrect file format."
echo "records out of order were refused in the window's words; the earlier output was kept"

mkdir "$work/small"
if mount -t tmpfs -o size=1m tmpfs "$work/small" 2>/dev/null; then
  small="$work/small"
  expect_output_kept "$work/j5.sre" "$small/out.bin" "File write error."
  echo "a full disk was reported in the window's words; the earlier output was kept"
else
  echo "SKIP (full disk): no small tmpfs can be mounted here (needs root)"
fi
