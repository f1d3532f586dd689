#!/usr/bin/env bash
# Builds Korvalith and starts it under Wine, in a data folder of the user's that lasts between
# runs (the program keeps QZT.ini and QZT.cdd in its current folder).
#
# With a display ($DISPLAY set) the program runs there until it is closed. Without one it runs
# on a virtual screen of 1024 x 768: the script takes a screenshot, closes the program as a
# user would (Alt+F4, so that it saves), and says where the picture is.
#
# KORVALITH_HOME (default ~/.local/share/korvalith) holds the data folder, the Wine prefix and
# the screenshot; KORVALITH_SCREENSHOT names another file for the picture.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/korvalith-home.sh
source "$root/scripts/korvalith-home.sh"
# shellcheck source=scripts/x-window.sh
source "$root/scripts/x-window.sh"
home=$(korvalith_home)
data=$(korvalith_data_folder "$home")
screenshot=${KORVALITH_SCREENSHOT:-$home/screenshot.png}
build="$root/build/windows"
title="Korvalith Version 1.00"

fail() {
  echo "run: $*" >&2
  exit 1
}

bash "$root/scripts/setup.sh" || fail "installing the required packages failed"

echo "run: building the Windows program in $build"
mkdir -p "$root/build"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >"$root/build/windows.configure.log" 2>&1 ||
  { tail -n 40 "$root/build/windows.configure.log" >&2; fail "configuring the build failed"; }
cmake --build "$build" --target Korvalith >"$root/build/windows.run-build.log" 2>&1 ||
  { tail -n 40 "$root/build/windows.run-build.log" >&2; fail "building Korvalith failed"; }
program="$build/shell/Korvalith.exe"
[ -f "$program" ] || fail "the build made no $program"

mkdir -p "$data"
korvalith_use_wine "$home"
echo "run: data folder (QZT.ini, QZT.cdd): $data"

xvfb_pid=""
program_pid=""
cleanup() {
  if [ -n "$program_pid" ] && kill -0 "$program_pid" 2>/dev/null; then kill "$program_pid" || true; fi
  if [ -n "$xvfb_pid" ]; then
    wineserver -k >/dev/null 2>&1 || true
    kill "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

start_virtual_display() {
  local fd_file
  fd_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  local waited=0
  until [ -s "$fd_file" ]; do
    kill -0 "$xvfb_pid" 2>/dev/null || fail "the virtual display (Xvfb) did not start"
    [ "$waited" -lt 100 ] || fail "the virtual display (Xvfb) did not answer within 10 s"
    sleep 0.1
    waited=$((waited + 1))
  done
  export DISPLAY=":$(head -n 1 "$fd_file")"
  rm -f "$fd_file"
  echo "run: no display: using a virtual one ($DISPLAY, 1024 x 768)"
}

prepare_prefix() {
  korvalith_prepare_prefix run || fail "making the Wine prefix failed"
}

# The window is drawn once its area is no longer all black.
wait_until_drawn() {
  local window=$1 drawn waited=0
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$window")"
  while :; do
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" "$screenshot" 2>/dev/null || true
    drawn=$(convert "$screenshot" -format '%[fx:mean>0.05]' info: 2>/dev/null || echo 0)
    [ "$drawn" = 1 ] && return 0
    [ "$waited" -lt 100 ] || return 1
    sleep 0.1
    waited=$((waited + 1))
  done
}

run_with_display() {
  echo "run: starting Korvalith; close its window to end (it saves then)"
  local code=0
  (cd "$data" && wine "$program") || code=$?
  [ "$code" -eq 0 ] || fail "Korvalith ended with exit code $code"
  echo "run: Korvalith closed; its files are in $data"
}

run_on_virtual_display() {
  start_virtual_display
  prepare_prefix
  (cd "$data" && exec wine "$program") &
  program_pid=$!
  local window
  window=$(wait_for_x_window 60 "Korvalith window" --onlyvisible --name "$title") ||
    fail "the Korvalith window did not appear"
  mkdir -p "$(dirname "$screenshot")"
  wait_until_drawn "$window" || fail "the Korvalith window was not drawn within 10 s"
  import -window root "$screenshot" || fail "taking the screenshot failed"
  echo "run: screenshot of the screen: $screenshot"
  close_x_window 60 "$window" process_ended "$program_pid" || fail "closing the Korvalith window failed"
  local code=0
  wait "$program_pid" || code=$?
  program_pid=""
  [ "$code" -eq 0 ] || fail "Korvalith ended with exit code $code"
  [ -f "$data/QZT.ini" ] || fail "Korvalith closed without writing $data/QZT.ini"
  echo "run: Korvalith closed and saved its files in $data"
}

if [ -n "${DISPLAY:-}" ]; then
  prepare_prefix
  run_with_display
else
  run_on_virtual_display
fi
