#!/usr/bin/env bash
# A Windows program must start on every Windows from 7 SP1 on: each function
# it imports must be one that Windows 7 SP1 exports from the named DLL. The
# list holds the functions the programs import, each with the first Windows
# version that has it, from Microsoft's documentation of the function; a
# function not on the list fails until someone has looked it up and added it.
# Functions of later versions are looked up at run time instead.
# Usage: imports_in_windows7.sh OBJDUMP FUNCTION_LIST EXECUTABLE
set -euo pipefail
objdump=$1 list=$2 executable=$3

# "dll function" for each import; an import by ordinal as "dll @ordinal".
"$objdump" -p "$executable" | awk '
  /^The / { dll = "" }
  /DLL Name:/ { dll = tolower($3); next }
  dll != "" && /^\t[0-9a-f]+\t/ { print dll, (NF >= 3 ? $3 : "@" $2) }' |
  awk -v list="$(basename "$list")" -v program="$(basename "$executable")" '
    # Whether version a (such as 6.0 or 10.0.14393) comes after version b.
    function later(a, b,    x, y, i, n) {
      n = split(a, x, "."); if (split(b, y, ".") > n) n = split(b, y, ".")
      for (i = 1; i <= n; i++) if (x[i] + 0 != y[i] + 0) return x[i] + 0 > y[i] + 0
      return 0
    }
    NR == FNR { if ($0 !~ /^#/ && NF >= 3) minimum[tolower($1) " " $2] = $3; next }
    {
      imports++
      key = $1 " " $2
      if (!(key in minimum)) {
        print "FAIL: " $2 " from " $1 " is not on " list ": look up the first Windows that has it"; failed = 1
      } else if (later(minimum[key], "6.1")) {
        print "FAIL: " $2 " from " $1 " needs Windows " minimum[key] ": look it up at run time"; failed = 1
      }
    }
    END {
      if (imports == 0) { print "FAIL: no imports found in " program; exit 1 }
      if (failed) exit 1
      print program ": " imports " imports, each in Windows 7 SP1"
    }' "$list" -
