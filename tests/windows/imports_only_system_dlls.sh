#!/usr/bin/env bash
# A Windows program must run from anywhere on its own: it may import only
# DLLs that every Windows has, never a compiler runtime (libstdc++-6.dll,
# libgcc_s_seh-1.dll, libwinpthread-1.dll).
# Usage: imports_only_system_dlls.sh OBJDUMP EXECUTABLE
set -euo pipefail
objdump=$1 executable=$2
system='^(kernel32|msvcrt|shell32|user32|gdi32|comctl32|comdlg32|advapi32|ntdll|ws2_32|bcrypt|ucrtbase|api-ms-win-.*)\.dll$'
mapfile -t imports < <("$objdump" -p "$executable" | sed -n 's/^\s*DLL Name: //p')
[ ${#imports[@]} -gt 0 ] || { echo "FAIL: no imports found in $executable"; exit 1; }
for dll in "${imports[@]}"; do
  if ! [[ ${dll,,} =~ $system ]]; then
    echo "FAIL: $executable needs $dll beside it"
    exit 1
  fi
done
echo "imports: ${imports[*]}"
