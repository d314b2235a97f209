#!/usr/bin/env bash
# tarnwick-cli.exe under Wine against the Linux build: images of every
# catalogue kind, both ways, must come out byte for byte the same. Names hold
# non-ASCII letters and spaces; some are given as C:\... names in the Wine
# prefix's drive, some as /-style names relative to the working folder; every
# output already exists. The same file under another name, a hard link made
# by CreateHardLinkW included, is refused with the window's text.
# Refused and interrupted conversions keep an existing output and leave
# nothing beside it, also when the process is killed outright; read-only
# firmware converts.
# Usage: cli_matches_linux.sh WINE_RUN WINDOWS_CLI LINUX_CLI CATALOGUE_HEADER
set -euo pipefail
wine_run=$1 windows_cli=$2 linux_cli=$3 catalogue=$4

if [ ! -x "$linux_cli" ]; then
  echo "no Linux build of tarnwick-cli at $linux_cli (build the release preset first)"
  exit 77
fi

fail() { echo "FAIL: $*"; exit 1; }
windows() { "$wine_run" "$windows_cli" "$@"; }

# The Windows name and the Linux path of a folder on the prefix's drive C:.
drive_c=$("$wine_run" winepath -u 'C:\')
c_name='tarnwick test Ä'
c_folder="$drive_c/$c_name"
work=$(mktemp -d)
trap 'rm -rf "$work" "$c_folder"' EXIT
here="$work/Прошивки grüße"
mkdir -p "$here/linux" "$here/windows" "$c_folder"
cd "$here"

kinds=(j5 j6 j7 z5 z7 full)
mapfile -t sizes < <(sed -n '/BINSizes{/,/}/p' "$catalogue" | grep -o '0x[0-9A-Fa-f]*')
[ ${#sizes[@]} -eq ${#kinds[@]} ] || fail "cannot read the image sizes from $catalogue"

for i in "${!kinds[@]}"; do
  kind=${kinds[$i]}
  image="образ $kind.bin"
  # A full flash image is written whole, as one run of records.
  options=()
  [ "$kind" = full ] && options=(--ignore-format)
  head -c $((sizes[i])) /dev/urandom >"$image"
  "$linux_cli" bin2sre "$image" "linux/$kind.sre" --quiet "${options[@]}"
  "$linux_cli" sre2bin "linux/$kind.sre" "linux/$kind.bin" --quiet

  # An output that exists already, longer than the new one.
  head -c $((sizes[i] + 4096)) /dev/zero >"windows/$kind.sre"
  head -c $((sizes[i] + 4096)) /dev/zero >"windows/$kind.bin"
  if ((i % 2 == 0)); then
    windows bin2sre "$image" "windows/$kind.sre" "${options[@]}"
    windows sre2bin "windows/$kind.sre" "windows/$kind.bin"
  else
    cp "$image" "$c_folder/$image"
    cp "windows/$kind.sre" "windows/$kind.bin" "$c_folder/"
    windows bin2sre "C:\\$c_name\\$image" "C:\\$c_name\\$kind.sre" "${options[@]}"
    windows sre2bin "C:\\$c_name\\$kind.sre" "C:\\$c_name\\$kind.bin"
    mv "$c_folder/$kind.sre" "$c_folder/$kind.bin" windows/
  fi
  cmp "linux/$kind.sre" "windows/$kind.sre" || fail "$kind: the S-record files differ"
  cmp "linux/$kind.bin" "windows/$kind.bin" || fail "$kind: the binary images differ"
  echo "$kind: $((sizes[i])) bytes both ways, as on Linux"
done

# The same file, named differently or through a hard link, is refused and kept.
cp "образ j5.bin" "$c_folder/same.bin"
"$wine_run" cmd /c mklink /H "C:\\$c_name\\link.bin" "C:\\$c_name\\same.bin" >/dev/null
for output in "C:\\$c_name\\.\\SAME.BIN" "C:\\$c_name\\link.bin" "${c_folder}/same.bin"; do
  status=0
  errors=$(windows bin2sre "C:\\$c_name\\same.bin" "$output" 2>&1 >/dev/null) || status=$?
  [ "$status" -eq 1 ] || fail "$output: exit status $status, not 1"
  [ "$errors" = "tarnwick-cli: C:\\$c_name\\same.bin: Input and output must be different files." ] ||
    fail "$output: said '$errors'"
done
cmp "образ j5.bin" "$c_folder/same.bin" || fail "a refused conversion changed its input"
echo "the same file under three other names is refused"

# "-" is standard input and output, here files that Wine hands over.
windows bin2sre - windows/stdin.sre -k j5 <"образ j5.bin"
cmp linux/j5.sre windows/stdin.sre || fail "bin2sre from standard input differs"
windows sre2bin linux/j5.sre - -k j5 >windows/stdout.bin
cmp linux/j5.bin windows/stdout.bin || fail "sre2bin to standard output differs"
echo "standard input and output as on Linux"

# The checks before flashing say the same as on Linux, word for word.
cp linux/z5.bin changed.bin
printf '\x5A' | dd of=changed.bin bs=1 seek=4660 conv=notrunc status=none
for command in "info --json linux/j5.sre linux/j5.bin linux/z5.sre" "verify linux/z7.sre" \
               "diff linux/z5.sre linux/z5.bin" "diff linux/z5.sre changed.bin"; do
  read -ra words <<<"$command"
  expected_status=0 status=0
  expected=$("$linux_cli" "${words[@]}" 2>&1) || expected_status=$?
  said=$(windows "${words[@]}" 2>&1) || status=$?
  [ "$status" -eq "$expected_status" ] || fail "$command: exit status $status, on Linux $expected_status"
  [ "$said" = "$expected" ] || fail "$command: said '$said', on Linux '$expected'"
done
# Standard input, read once, gives what the file gives.
expected=$("$linux_cli" verify -k z5 - <linux/z5.sre 2>&1)
said=$(windows verify -k z5 - <linux/z5.sre 2>&1)
[ "$said" = "$expected" ] || fail "verify from standard input: said '$said', on Linux '$expected'"
echo "info, verify and diff as on Linux"

# What happens to the user's files, as on Linux: a refused conversion keeps
# the existing output, leaves nothing beside it and says the same; firmware
# with the read-only attribute converts.
mkdir keep
head -c $((sizes[5] + 1)) /dev/zero >big.bin
for input in missing.bin big.bin; do
  printf keep >keep/out.sre
  expected=$("$linux_cli" bin2sre "$input" keep/out.sre -k unknown --ignore-format 2>&1) && fail "$input converted on Linux"
  status=0
  said=$(windows bin2sre "$input" keep/out.sre -k unknown --ignore-format 2>&1) || status=$?
  [ "$status" -eq 1 ] || fail "$input: exit status $status, not 1"
  [ "$said" = "$expected" ] || fail "$input: said '$said', on Linux '$expected'"
  [ "$(cat keep/out.sre)" = keep ] || fail "$input: the existing output changed"
  [ "$(ls -A keep)" = out.sre ] || fail "$input: left $(ls -A keep)"
done
# Interrupted while it waits for its input: Wine turns SIGINT into Ctrl+C;
# SIGTERM, SIGHUP and SIGKILL end the process outright, as End task does.
mkfifo input.fifo
for signal in INT TERM HUP KILL; do
  printf keep >keep/out.sre
  "$wine_run" "$windows_cli" bin2sre - keep/out.sre -k j5 <input.fifo 2>/dev/null &
  converter=$!
  exec 3>input.fifo
  printf part >&3
  for _ in $(seq 100); do [ "$(ls -A keep | wc -l)" -gt 1 ] && break; sleep 0.1; done
  [ "$(ls -A keep | wc -l)" -gt 1 ] || fail "SIG$signal: no fresh file beside the output"
  kill -"$signal" "$converter"
  status=0
  wait "$converter" 2>/dev/null || status=$?
  exec 3>&-
  [ "$status" -ne 0 ] || fail "SIG$signal: an interrupted conversion reported success"
  [ "$(cat keep/out.sre)" = keep ] || fail "SIG$signal: an interruption changed the existing output"
  # The system removes the fresh file as it closes the dead process's handles.
  for _ in $(seq 100); do [ "$(ls -A keep)" = out.sre ] && break; sleep 0.1; done
  [ "$(ls -A keep)" = out.sre ] || fail "SIG$signal: an interruption left $(ls -A keep)"
done
cp "образ j5.bin" readonly.bin
"$wine_run" cmd /c attrib +r readonly.bin
windows bin2sre readonly.bin windows/readonly.sre
cmp linux/j5.sre windows/readonly.sre || fail "firmware with the read-only attribute converts otherwise"
echo "a refused or interrupted conversion keeps the output; read-only firmware converts"
