#!/usr/bin/env bash
# Makes the Wine prefix $WINEPREFIX whole and a server of it ready for the program that the
# Wine runner starts next: the prefix is made on first use (or made again when its making was
# cut short); then a keeper (korvalith_wine_ready.exe) holds a server that it found ready,
# until no program has been started for a while.
#
# Why a keeper: the server's service processes and its desktop process are started by the
# first program that needs them, they keep that program's standard streams (whoever reads its
# output waits for them: a test of a second took minutes), and a desktop process that is late
# leaves a desktop window that no process serves. The desktop ends a second after its last
# program, and the server some time later, so a server that merely exists says nothing: the
# server and desktop the program will use are the keeper's, started here on streams of their
# own and checked before any program may use them.
#
# With a display the server is made ready for windows; without one only the prefix and the
# server are needed (a console program such as korvalith-cdd.exe).
#
# The caller holds the lock $WINEPREFIX.lock meanwhile, and so does the keeper's supervisor
# whenever it decides to end the keeper: a runner never counts on a keeper that is going.
#
# Usage: wine-prepare.sh <korvalith_wine_ready.exe>; exits non-zero, with the reason, when the
# prefix or a ready server cannot be had.
set -uo pipefail
probe=$1
made_mark=$WINEPREFIX/.made-whole
keeper_file=$WINEPREFIX.keeper # "<process id> <windows|console>" of the keeper
lease=$WINEPREFIX.lease        # touched at every start of a program
ready_log=$WINEPREFIX.ready.log
lock=$WINEPREFIX.lock
lease_seconds=30
ready_seconds=120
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

if [ -n "${DISPLAY:-}" ]; then wanted=windows; else wanted=console; fi

# 0 when a keeper holds a server ready for this program, 2 when it holds one for console
# programs only, 1 when there is none.
keeper_state() {
  local pid kind
  read -r pid kind 2>/dev/null <"$keeper_file" || return 1
  kill -0 "$pid" 2>/dev/null || return 1
  grep -qa korvalith_wine_ready "/proc/$pid/cmdline" 2>/dev/null || return 1
  [ "$kind" = windows ] || [ "$wanted" = console ] || return 2
}

lease_age() {
  echo $(($(date +%s) - $(stat -c %Y "$lease" 2>/dev/null || echo 0)))
}

# Keeps the keeper's standard input open until no program has been started for
# lease_seconds, or the keeper has gone (a killed server). Runs in the background.
supervise() {
  local keeper=$1
  while kill -0 "$keeper" 2>/dev/null; do
    sleep 1
    (
      flock 9
      [ "$(lease_age)" -lt "$lease_seconds" ] && exit 0
      local pid kind
      read -r pid kind 2>/dev/null <"$keeper_file"
      if [ "${pid:-}" = "$keeper" ]; then rm -f "$keeper_file"; fi
      exit 1
    ) 9>"$lock" || return 0
  done
}

# Starts a keeper and waits until it says whether its server is ready.
start_keeper() {
  local input=$WINEPREFIX.keeper-input keeper arguments=()
  [ "$wanted" = console ] || arguments=(windows)
  rm -f "$input" "$ready_log"
  mkfifo "$input" || return 1
  wine "$probe" "${arguments[@]}" <"$input" >"$ready_log" 2>&1 &
  keeper=$!
  supervise "$keeper" >"$input" </dev/null 2>/dev/null &
  local deadline=$((SECONDS + ready_seconds))
  # The C run-time's text mode ends the line with CR LF.
  until grep -q '^ready' "$ready_log" 2>/dev/null; do
    if ! kill -0 "$keeper" 2>/dev/null || [ $SECONDS -ge $deadline ]; then
      kill "$keeper" 2>/dev/null
      rm -f "$input"
      [ -s "$ready_log" ] || echo "no answer within $ready_seconds s" >"$ready_log"
      return 1
    fi
    sleep 0.05
  done
  rm -f "$input"
  echo "$keeper $wanted" >"$keeper_file"
}

[ -f "$probe" ] || fail "the probe $probe is missing; build the tests first"
[ -f "$made_mark" ] || make_prefix
touch "$lease"
keeper_state
case $? in
  0) exit 0 ;;
  # Its desktop was made without a display, and no program can show a window there.
  2) wineserver -k >/dev/null 2>&1 && wineserver -w >/dev/null 2>&1 ;;
esac
for attempt in $(seq "$attempts"); do
  # A server that outlives its last process for a while spares a new keeper the start of a
  # new one; when a server is already running this does nothing.
  wineserver -p30 >/dev/null 2>&1
  start_keeper && exit 0
  echo "wine-prepare: server not ready (attempt $attempt of $attempts):" \
    "$(cat "$ready_log" 2>/dev/null)" >&2
  wineserver -k >/dev/null 2>&1
  wineserver -w >/dev/null 2>&1
done
if [ "$wanted" = windows ]; then
  fail "no server of the prefix $WINEPREFIX became ready for windows on the display $DISPLAY"
fi
fail "no server of the prefix $WINEPREFIX became ready"
