#!/usr/bin/env bash
# Runs the driver's permission cases as the unprivileged user nobody (as the user running it,
# when that is not root), with a Wine prefix of that user's: root writes through read-only
# files (and under Wine too), an ordinary user does not. It also prepares two folders that the
# user can read but not write in, one of them with a data file that the user cannot read. The
# driver and the program are copied where the user can reach them (see
# tests/support/unprivileged.sh), with what makes the user's prefix and server ready.
# Exits 77 (skipped) only when root finds no user nobody.
#
# Usage: as_nobody.sh <korvalith_reliability_outside_driver.exe> <Korvalith.exe>
#                     <korvalith_wine_ready.exe>
set -uo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../support/unprivileged.sh"
driver=$1
program=$2
probe=$3

if [ -z "${DISPLAY:-}" ]; then
  echo "as_nobody.sh: no display; run it under xvfb-run" >&2
  exit 1
fi
take_unprivileged_user
make_run_folder
home=$run_folder/home
environment=(env -i PATH="$PATH" HOME="$home" WINEPREFIX="$home/wineprefix" WINEARCH=win32
  WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" DISPLAY="$DISPLAY"
  XAUTHORITY="$home/Xauthority" KORVALITH_AS_ORDINARY_USER=1
  KORVALITH_PROGRAM="$run_folder/$(basename "$program")"
  KORVALITH_READ_ONLY_FOLDER="$run_folder/read-only"
  KORVALITH_UNREADABLE_FOLDER="$run_folder/unreadable")
finish() {
  "${unprivileged[@]}" "${environment[@]}" wineserver -k >/dev/null 2>&1
  remove_run_folder
}
trap finish EXIT

copy_for_the_user "$driver" "$program" "$probe" "$here/../../../cmake/wine-prepare.sh"
if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
  cp "$XAUTHORITY" "$home/Xauthority"
  [ ${#unprivileged[@]} -eq 0 ] || chown nobody: "$home/Xauthority"
fi

# The settings and a catalogue of two CDs, in the program's formats, in a folder where the
# user cannot write (root's, or closed to its owner's writing).
folder=$run_folder/read-only
mkdir "$folder"
printf ';====================================\r\n;                QZT.INI pour QZT v1.00\r\n;               Prepared by a test\r\n;====================================\r\n\r\n[POSITION]\r\nPosX=40\r\nPosY=30\r\n\r\n[CONFIG]\r\nDataCD=QZT.cdd\r\n' >"$folder/QZT.ini"
python3 - "$folder/QZT.cdd" <<'PY'
import struct, sys
data = b"[QZT]\0\0\0" + b"\x00\x00\x80\x3f" + struct.pack("<i", 2)
for number in (1, 2):
    image = struct.pack("<ii", 1, number % 2)
    for field in range(10):
        text = ("CD %d champ %d" % (number, field)).encode()
        image += text + b"\0" * (256 - len(text))
    data += image
open(sys.argv[1], "wb").write(data)
PY
chmod 644 "$folder/QZT.ini" "$folder/QZT.cdd"
# The same, with a data file that the user may not read.
unreadable=$run_folder/unreadable
mkdir "$unreadable"
cp "$folder/QZT.ini" "$folder/QZT.cdd" "$unreadable"
chmod 644 "$unreadable/QZT.ini"
chmod 000 "$unreadable/QZT.cdd"
chmod 555 "$folder" "$unreadable"

"${unprivileged[@]}" "${environment[@]}" bash "$run_folder/wine-prepare.sh" \
  "$run_folder/$(basename "$probe")" || exit 1
"${unprivileged[@]}" "${environment[@]}" wine "$run_folder/$(basename "$driver")" \
  --gtest_filter='ReliabilityAsOrdinaryUser.*'
