#!/usr/bin/env bash
# Runs a Windows test program under Wine on a virtual display of its own,
# for tests that create windows.
# Usage: on_a_display.sh WINE_RUN PROGRAM [ARGUMENT]...
set -euo pipefail
source "$(dirname "$0")/../ui/XvfbSession.sh"
open_session
start_xvfb "$work"
"$@"
