#!/usr/bin/env bash
# Runs the driver's kill cases: each time the driver asks (a <token>.kill file in a folder of
# ours), the Korvalith process started with that token on its command line is sent SIGKILL,
# as a crash or the system would end it. Only a process carrying the token is ever signalled.
#
# Usage: kill.sh <the build's wine-run> <korvalith_reliability_outside_driver.exe>
set -uo pipefail
wine_run=$1
driver=$2

requests=$(mktemp -d)
listener=""
finish() {
  if [ -n "$listener" ]; then kill "$listener" 2>/dev/null; wait "$listener" 2>/dev/null; fi
  rm -rf "$requests"
}
trap finish EXIT

# The process whose command line holds the token, or nothing. Read with builtins alone: two
# programs started for each of a loaded machine's processes made every look take seconds.
pid_of_token() {
  local token=$1 entry arguments
  for entry in /proc/[0-9]*; do
    mapfile -d '' arguments 2>/dev/null <"$entry/cmdline" || continue
    if [[ "${arguments[*]}" == *"$token"* ]]; then
      echo "${entry#/proc/}"
      return
    fi
  done
}

listen() {
  local request token pid
  while true; do
    for request in "$requests"/*.kill; do
      [ -e "$request" ] || continue
      # The name, not the content: a request just created may still be empty, and an empty
      # token is found in every command line.
      token=$(basename "$request" .kill)
      [ -n "$token" ] || continue
      pid=$(pid_of_token "$token")
      if [ -n "$pid" ]; then
        kill -KILL "$pid" 2>/dev/null
        echo "kill.sh: SIGKILL sent to process $pid ($token)"
        # The driver removes the request once it has seen the end; it may be first.
        mv "$request" "$request.done" 2>/dev/null || true
      fi
    done
    sleep 0.05
  done
}
listen &
listener=$!

KORVALITH_KILL_FOLDER=$requests "$wine_run" "$driver" --gtest_filter='ReliabilityKilled.*'
