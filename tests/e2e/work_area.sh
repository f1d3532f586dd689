#!/usr/bin/env bash
# Runs the driver's work-area cases on a desktop with a panel at the top and a taskbar at the
# bottom: a virtual display of its own whose root window names its work area, as a desktop
# environment does (_NET_WORKAREA), and a Wine prefix of its own, since Wine takes the work
# area from the display on which the prefix's server started its desktop.
# Every wait is a poll with a time limit; every process started here is ended.
#
# Usage: work_area.sh <korvalith_e2e_test.exe> <korvalith_wine_ready.exe> <wine-prepare.sh>
set -uo pipefail
driver=$1
probe=$2
prepare=$3

# x, y, width, height as the root window gives it; the driver takes left, top, right, bottom.
work_area="0, 40, 1024, 688"
work_area_edges="0 40 1024 728"

work=$(mktemp -d)
xvfb_pid=""
export WINEPREFIX=$work/prefix HOME=$work/home WINEARCH=win32 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree=;mshtml="
mkdir -p "$HOME"

finish() {
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
  fi
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "work_area.sh: $*" >&2
  exit 1
}

# The server must not reset when the last client leaves: the work area would go with it.
Xvfb -displayfd 3 -noreset -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" \
  2>"$work/xvfb.log" &
xvfb_pid=$!
deadline=$((SECONDS + 60))
until [ -s "$work/display" ]; do
  [ $SECONDS -lt $deadline ] || fail "no virtual display within 60 s: $(cat "$work/xvfb.log")"
  sleep 0.05
done
export DISPLAY=":$(head -n 1 "$work/display")"
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "$work_area" ||
  fail "the work area could not be set"
xprop -root _NET_WORKAREA | grep -qF "$work_area" || fail "the display kept no work area"

bash "$prepare" "$probe" || fail "the Wine prefix could not be made ready"
KORVALITH_WORK_AREA=$work_area_edges wine "$driver" --gtest_filter='E2eWorkArea.*'
