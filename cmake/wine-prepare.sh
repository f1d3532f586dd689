#!/usr/bin/env bash
# Makes the Wine prefix $WINEPREFIX whole and its server ready for programs with windows:
# the prefix is made on first use (or made again when its making was cut short), and a new
# server gets its service processes and its desktop before any other program may use it.
# The caller keeps other users of the prefix waiting meanwhile (the Wine runner holds a lock).
#
# Usage: wine-prepare.sh <korvalith_wine_ready.exe>
set -uo pipefail
probe=$1
made_mark=$WINEPREFIX/.made-whole
attempts=3

fail() {
  echo "wine-prepare: $*" >&2
  exit 1
}

make_prefix() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || fail "wineboot could not make the prefix $WINEPREFIX"
  wineserver -w
  touch "$made_mark"
}

# The service processes and the desktop process keep the standard streams of the program that
# started them, so whoever reads that program's output would wait for them until the server
# ends (CTest's test discovery waited out the server's whole idle time for every executable):
# they are started here, on /dev/null and a file.
ready_server() {
  wine cmd.exe /c exit </dev/null >/dev/null 2>&1 || true
  timeout 120 wine "$probe" </dev/null >/dev/null 2>"$WINEPREFIX.ready.log"
}

[ -f "$probe" ] || fail "the probe $probe is missing; build the tests first"
[ -f "$made_mark" ] || make_prefix
for attempt in $(seq "$attempts"); do
  # A server that outlives each process for a while spares every test the start of a new
  # one; it ends by itself once the prefix has been idle that long. One already running was
  # made ready by whoever started it.
  wineserver -p30 >/dev/null 2>&1 || exit 0
  ready_server && exit 0
  echo "wine-prepare: server not ready (attempt $attempt of $attempts):" \
    "$(cat "$WINEPREFIX.ready.log" 2>/dev/null)" >&2
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
done
fail "no server of the prefix $WINEPREFIX became ready for windows"
