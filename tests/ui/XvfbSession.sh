# Shared by the scripts that run the real program on a virtual display.
# Sourcing it exits with 77 (skipped) when Xvfb or xdotool is missing;
# start_xvfb FOLDER starts Xvfb on a free display and exports DISPLAY, with
# the program's settings kept in FOLDER; stop_xvfb ends it (and the window
# manager that start_window_manager started).

# Exits with 77 (skipped) when one of the named tools is missing.
require_tools() {
  local tool
  for tool in "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool is not installed" >&2
      exit 77
    fi
  done
}
require_tools Xvfb xdotool

xvfb_pid=""
window_manager_pid=""
# Sanitizer builds: the X11 platform's system libraries keep a little memory.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "${BASH_SOURCE[0]%/*}" && pwd)/lsan.supp"

start_xvfb() {
  local folder=$1
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$folder/display" 2>"$folder/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$folder/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$folder/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$folder/xvfb.log" >&2
    return 1
  fi
  export DISPLAY=":$(head -n1 "$folder/display")"
  export QT_QPA_PLATFORM=xcb
  export XDG_CONFIG_HOME="$folder/config"  # the position memory of this run only
  export XDG_RUNTIME_DIR="$folder/runtime"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
}

# Makes a scratch folder $work and arranges that, when the script exits, the
# program started as $app_pid is ended, the display stopped and $work removed.
open_session() {
  work=$(mktemp -d)
  app_pid=""
  trap close_session EXIT
}

close_session() {
  if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; fi
  stop_xvfb
  rm -rf "$work"
}

# start_window_manager FOLDER starts openbox, a reparenting window manager,
# with its messages in FOLDER, and waits (up to 30 s) until it manages the
# display.
start_window_manager() {
  require_tools openbox xprop
  openbox --sm-disable >"$1/openbox.log" 2>&1 &
  window_manager_pid=$!
  for _ in $(seq 300); do
    case "$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" in
      *"window id"*) return 0 ;;
    esac
    kill -0 "$window_manager_pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "openbox did not start:" >&2
  cat "$1/openbox.log" >&2
  return 1
}

stop_xvfb() {
  if [ -n "$window_manager_pid" ]; then
    kill "$window_manager_pid" 2>/dev/null || true
    wait "$window_manager_pid" 2>/dev/null || true
    window_manager_pid=""
  fi
  [ -n "$xvfb_pid" ] || return 0
  kill "$xvfb_pid" 2>/dev/null || true
  wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=""
window_manager_pid=""
}

# Waits (up to 20 s) for the visible window titled $1 and prints its id.
find_window() {
  timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n1
}

# Waits up to $2 seconds for process $1 to end.
wait_for_exit() {
  for _ in $(seq $(($2 * 10))); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}
