#!/usr/bin/env bash
# The shared wait for an X window (scripts/x-window.sh), on a virtual display of its own
# where another client makes and destroys windows all the time, so that xdotool's searches
# now and then end with BadWindow: the awaited window is still found when it comes; without it
# the wait lasts its whole time and says the window was not there; with no display at all
# it says the search kept failing, with xdotool's own error.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/x-window.sh
source "$here/../../scripts/x-window.sh"

work=$(mktemp -d)
pids=()
finish() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT

check_name=x_window_wait
# shellcheck source=tests/support/checks.sh
source "$here/checks.sh"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 300); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "x_window_wait: the virtual display did not start" >&2; exit 1; }
DISPLAY=":$(head -n 1 "$work/display")"
export DISPLAY

# One window made and one destroyed every 20 ms: about one search in four fails.
python3 "$here/x_windows.py" churn 0.02 &
pids+=($!)

echo "== x_window_wait: the passing windows break single searches"
# Or the cases below prove nothing.
broken_search() {
  ! xdotool search --onlyvisible --name '^awaited window$' >/dev/null 2>"$work/single.err" &&
    grep -q BadWindow "$work/single.err"
}
deadline=$((SECONDS + 60))
until broken_search || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
check "no single search failed with BadWindow within 60 s beside the passing windows" \
  grep -q BadWindow "$work/single.err"

echo "== x_window_wait: the window comes after 3 s, among windows coming and going"
python3 "$here/x_windows.py" show "awaited window" 3 &
pids+=($!)
start=$SECONDS
if window=$(wait_for_x_window 60 "awaited window" --onlyvisible --name '^awaited window$' \
  2>"$work/found.err"); then
  check "the wait ended before the window existed" [ $((SECONDS - start)) -ge 2 ]
  check "the window found is not the awaited one" \
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "awaited window" ]
else
  check "the window was not found: $(cat "$work/found.err")" false
fi

echo "== x_window_wait: a window that never comes"
start=$SECONDS
if wait_for_x_window 4 "absent window" --onlyvisible --name '^absent window$' \
  2>"$work/absent.err"; then
  check "a window was found where none is" false
fi
message=$(cat "$work/absent.err")
check "the wait ended early, after $((SECONDS - start)) s" [ $((SECONDS - start)) -ge 4 ]
check "the message does not say the window was not there: $message" \
  grep -q '^no absent window within 4 s (' "$work/absent.err"

echo "== x_window_wait: no display to search"
start=$SECONDS
if (
  export DISPLAY=:nowhere
  wait_for_x_window 2 "window on no display" --name x 2>"$work/nowhere.err"
); then
  check "a window was found on no display" false
fi
message=$(cat "$work/nowhere.err")
check "the wait on no display ended early, after $((SECONDS - start)) s" [ $((SECONDS - start)) -ge 2 ]
check "the message does not say the search kept failing, with its error: $message" \
  grep -qE "^no window on no display: all [0-9]+ window searches of 2 s failed; the last: .*display" \
  "$work/nowhere.err"

checks_end passed
