#!/usr/bin/env bash
# Runs the driver's permission cases as the unprivileged user nobody, with a Wine prefix of
# that user's in a folder it owns: root writes through read-only files (and under Wine too),
# an ordinary user does not. It also prepares a folder of root's that nobody can read but
# not write in. Exits 77 (skipped) when it cannot become nobody or has no display.
#
# Usage: as_nobody.sh <korvalith_reliability_outside_driver.exe> <folder for nobody's home>
set -uo pipefail
driver=$1
home=$2

skip() {
  echo "as_nobody.sh: $*; permission cases skipped" >&2
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "not root, so no other user can be taken"
[ -n "${DISPLAY:-}" ] || skip "no display"
command -v setpriv >/dev/null 2>&1 || skip "setpriv is missing"
as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
"${as_nobody[@]}" true 2>/dev/null || skip "cannot become nobody"
"${as_nobody[@]}" test -r "$driver" 2>/dev/null ||
  skip "nobody cannot read $driver (a folder on its way is closed to others)"

mkdir -p "$home"
chown nobody:nogroup "$home"
"${as_nobody[@]}" test -w "$home" 2>/dev/null || skip "nobody cannot reach its home $home"
if [ -n "${XAUTHORITY:-}" ] && [ -f "$XAUTHORITY" ]; then
  cp "$XAUTHORITY" "$home/Xauthority"
  chown nobody:nogroup "$home/Xauthority"
fi

folder=$(mktemp -d)
finish() {
  "${as_nobody[@]}" env HOME="$home" WINEPREFIX="$home/wineprefix" wineserver -k >/dev/null 2>&1
  rm -rf "$folder"
}
trap finish EXIT
# The settings and a catalogue of two CDs, in the program's formats.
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
chmod 755 "$folder"
chmod 644 "$folder/QZT.ini" "$folder/QZT.cdd"

environment=(env -i PATH="$PATH" HOME="$home" WINEPREFIX="$home/wineprefix" WINEARCH=win32
  WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml=" DISPLAY="$DISPLAY"
  XAUTHORITY="$home/Xauthority" KORVALITH_AS_ORDINARY_USER=1
  KORVALITH_READ_ONLY_FOLDER="$folder")
if [ ! -f "$home/wineprefix/system.reg" ]; then
  "${as_nobody[@]}" "${environment[@]}" wineboot -i >/dev/null 2>&1
  "${as_nobody[@]}" "${environment[@]}" wineserver -w
fi
"${as_nobody[@]}" "${environment[@]}" wine "$driver" --gtest_filter='AsOrdinaryUser.*'
