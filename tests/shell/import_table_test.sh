#!/usr/bin/env bash
# The program must run with the system's own DLLs: its import table may name only these.
# ADVAPI32 tells the owner of a leftover file beside the catalogue; COMDLG32 loads it anyway, and
# SHELL32, which finds the user's Documents for a save that fails.
set -euo pipefail
objdump=$1
program=$2
allowed="ADVAPI32.DLL COMDLG32.DLL GDI32.DLL KERNEL32.DLL MSVCRT.DLL SHELL32.DLL USER32.DLL"

headers=$("$objdump" -p "$program")
names=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers" | tr '[:lower:]' '[:upper:]' | sort -u |
  tr '\n' ' ')
names=${names% }
if [ "$names" != "$allowed" ]; then
  echo "import table of $program names: $names"
  echo "expected exactly: $allowed"
  exit 1
fi
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || {
  echo "$program is not a Windows GUI program"
  exit 1
}
echo "imports: $names"
