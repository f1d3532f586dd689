#!/usr/bin/env bash
# korvalith-cdd.exe through the build's Wine runner as a user runs it from a terminal, with a
# copy of the runner that uses a new prefix of its own (its server can be ended here without
# harm to other tests): without a display and without a server, it runs and gives its own
# exit code, and its output can be read as soon as it ends; with a display afterwards the
# runner still makes a server ready for windows; and a runner that cannot prepare Wine says
# so with exit code 125, which korvalith-cdd never uses.
#
# Usage: wine_run_test.sh <the build's wine-run> <korvalith-cdd.exe>
set -uo pipefail
wine_run=$1
cdd=$2

work=$(mktemp -d)
prefix=$work/wineprefix
finish() {
  WINEPREFIX=$prefix wineserver -k >/dev/null 2>&1
  WINEPREFIX=$prefix wineserver -w >/dev/null 2>&1
  rm -rf "$work"
}
trap finish EXIT

check_name=wine_run
# shellcheck source=tests/support/checks.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/checks.sh"

sed -e "s|^export WINEPREFIX=.*|export WINEPREFIX=\"$prefix\"|" \
  -e "s|^export HOME=.*|export HOME=\"$work/home\"|" "$wine_run" >"$work/wine-run"
chmod +x "$work/wine-run"
grep -q "WINEPREFIX=\"$prefix\"" "$work/wine-run" || {
  echo "wine_run: the runner names no prefix this test can replace" >&2
  exit 1
}

# The runner's keeper holds the prefix's server while programs come: an output read while it
# is still there was not held by a process that the program's start left running.
keeper_runs() {
  local pid
  read -r pid _ 2>/dev/null <"$prefix.keeper" && kill -0 "$pid" 2>/dev/null
}

# lacks PATTERN TEXT: the text has no line that the extended pattern matches.
lacks() { ! grep -qiE "$1" <<<"$2"; }

echo "== wine_run: no display, no server, a new prefix"
status=0
output=$(env -u DISPLAY "$work/wine-run" "$cdd" 2>&1) || status=$?
check "korvalith-cdd without a command did not give its usage code 2 (got $status): $output" \
  [ "$status" -eq 2 ]
check "the runner spoke of windows or a display: $output" \
  lacks "wine-prepare|wine-run|display|windows" "$output"
check "the output was read only once the prefix's server had ended" keeper_runs

status=0
output=$(env -u DISPLAY "$work/wine-run" "$cdd" --help 2>&1) || status=$?
check "korvalith-cdd --help exited $status: $output" [ "$status" -eq 0 ]
check "korvalith-cdd --help printed no help: $output" grep -q "korvalith-cdd" <<<"$output"

if [ -n "${DISPLAY:-}" ]; then
  echo "== wine_run: with a display after the console program"
  status=0
  output=$("$work/wine-run" "$cdd" --help 2>&1) || status=$?
  check "with a display korvalith-cdd --help exited $status: $output" [ "$status" -eq 0 ]
  check "the server was not made ready for windows at once: $output" lacks "not ready" "$output"
fi

echo "== wine_run: the runner itself fails"
sed -e "s|korvalith_wine_ready.exe\"|korvalith_wine_ready_missing.exe\"|" "$work/wine-run" \
  >"$work/broken-wine-run"
status=0
output=$(env -u DISPLAY bash "$work/broken-wine-run" "$cdd" --help 2>&1) || status=$?
check "a failed runner exited $status, not 125" [ "$status" -eq 125 ]
check "a failed runner did not say that it failed: $output" \
  grep -q "^wine-run: .*125: the runner failed, the program did not run" <<<"$output"
check "a failed runner ran the program: $output" lacks "usage|utilisation|korvalith-cdd " "$output"

checks_end passed
