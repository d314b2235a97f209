#!/usr/bin/env bash
# The publisher's identity: a maintainer made of the holder follows a new
# holder when a build folder is configured again, and a value that would
# break the C strings or the XML it goes into is refused.
# Usage: identity_test.sh SOURCE_DIR CMAKE
set -euo pipefail
source_dir=$1 cmake=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/tarnwick-identity-XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/project"
cat >"$work/project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(identity NONE)
set(TARNWICK_GENERATED_DIR \${CMAKE_BINARY_DIR})
include("$source_dir/cmake/Identity.cmake")
file(WRITE \${CMAKE_BINARY_DIR}/maintainer.txt "\${TARNWICK_MAINTAINER}")
CMAKE

configure() { "$cmake" -S "$work/project" -B "$work/build" "$@" >"$work/log" 2>&1; }
fail() { echo "FAIL: $*" >&2; cat "$work/log" >&2; exit 1; }

configure -DTARNWICK_COPYRIGHT_HOLDER="First Holder" || fail "first configure"
[ "$(cat "$work/build/maintainer.txt")" = "First Holder <developers@example.org>" ] || fail "first maintainer"
configure -DTARNWICK_COPYRIGHT_HOLDER="Second Holder" || fail "second configure"
[ "$(cat "$work/build/maintainer.txt")" = "Second Holder <developers@example.org>" ] \
  || fail "maintainer kept the old holder: $(cat "$work/build/maintainer.txt")"
configure -DTARNWICK_MAINTAINER="Packager <packager@example.net>" || fail "maintainer given"
[ "$(cat "$work/build/maintainer.txt")" = "Packager <packager@example.net>" ] || fail "maintainer given is kept"

# Each refused value, with the words that name it.
while IFS='|' read -r variable value words; do
  rm -rf "$work/build"
  if configure -D"$variable=$value"; then
    fail "$variable=$value was taken"
  fi
  grep -qF "$words" "$work/log" || fail "$variable=$value: no \"$words\""
done <<'CASES'
TARNWICK_COPYRIGHT_HOLDER|A <b|TARNWICK_COPYRIGHT_HOLDER may hold no double quote, backslash, &, < or >
TARNWICK_HOMEPAGE|http://example.org/?a&b|TARNWICK_HOMEPAGE may hold no double quote
TARNWICK_BUG_ADDRESS|bugs>@example.org|TARNWICK_BUG_ADDRESS may hold no double quote
TARNWICK_MAINTAINER|Packager packager@example.net|TARNWICK_MAINTAINER must read Name <address>
TARNWICK_MAINTAINER|Pack<ager <p@example.net>|TARNWICK_MAINTAINER must read Name <address>
CASES
echo "identity: all cases passed"
