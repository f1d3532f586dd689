# shellcheck shell=bash
# Waiting for an X window, for every script and test that needs one. Sourced.
#
# Debian 12's xdotool ends with an X error (BadWindow) when a window is destroyed while
# "xdotool search" looks at it, and Wine makes and destroys several windows as it starts: one
# failed search says nothing about the window that is awaited. So the search is asked again
# until the deadline, whatever the reason it failed, and at the deadline the message tells a
# real absence of the window from a search that kept failing, with the search's last error.

# wait_for_x_window SECONDS DESCRIPTION SEARCH-ARGUMENTS...
# Prints the id of the first window that "xdotool search SEARCH-ARGUMENTS..." finds within
# SECONDS. Otherwise returns 1 and says on standard error whether the window was not there
# (some search ran through and found none) or the search itself failed every time.
wait_for_x_window() {
  local seconds=$1 description=$2
  shift 2
  local deadline=$((SECONDS + seconds)) tries=0 errors=0 last_error="" found left status
  local error_file
  error_file=$(mktemp) || return 1
  while :; do
    left=$((deadline - SECONDS))
    [ "$left" -gt 0 ] || left=1
    # A search that hangs (a display that no longer answers) ends at the deadline too.
    status=0
    found=$(timeout "$left" xdotool search "$@" 2>"$error_file") || status=$?
    found=${found%%$'\n'*}
    tries=$((tries + 1))
    if [ "$status" -eq 0 ] && [ -n "$found" ]; then
      rm -f "$error_file"
      echo "$found"
      return 0
    fi
    # Without an error, a search that finds nothing exits 1; anything else is a failure.
    if [ -s "$error_file" ] || [ "$status" -gt 1 ]; then
      errors=$((errors + 1))
      last_error="exit status $status: $(tr '\n' ' ' <"$error_file")"
    fi
    [ $SECONDS -lt "$deadline" ] || break
    sleep 0.1
  done
  rm -f "$error_file"
  if [ "$errors" -eq "$tries" ]; then
    echo "no $description: all $tries window searches of $seconds s failed; the last: $last_error" >&2
  elif [ "$errors" -gt 0 ]; then
    echo "no $description within $seconds s ($errors of $tries window searches failed;" \
      "the last failure: $last_error)" >&2
  else
    echo "no $description within $seconds s ($tries window searches)" >&2
  fi
  return 1
}

# process_ended PID
# True once the process has ended: gone, or a zombie that has not been waited for yet (a
# program that closes ends before its parent's "wait", and "kill -0" still finds a zombie).
process_ended() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 0
  stat=${stat##*) }
  [[ $stat == Z* ]]
}

# close_x_window SECONDS WINDOW CONDITION...
# Closes WINDOW as a person does, with Alt+F4 once it has the focus, and waits until the
# command CONDITION succeeds (the program has ended, its files are written). The keys reach a
# window only once it takes them, which a window just shown may not yet do: they are pressed
# again every few seconds until then (a closed window takes no more keys). Returns 1, with a
# message, when CONDITION still fails after SECONDS.
close_x_window() {
  local seconds=$1 window=$2
  shift 2
  local deadline=$((SECONDS + seconds)) next_press=0
  until "$@"; do
    if [ $SECONDS -ge "$deadline" ]; then
      echo "window $window: not closed with Alt+F4 within $seconds s" >&2
      return 1
    fi
    if [ $SECONDS -ge $next_press ]; then
      xdotool windowfocus "$window" key alt+F4 >/dev/null 2>&1 || true
      next_press=$((SECONDS + 5))
    fi
    sleep 0.1
  done
}
