# shellcheck shell=bash
# Checks for the tests written in shell: each failed check is told and counted, and the test
# goes on to its other checks. Sourced; the test sets check_name first.
#   check MESSAGE COMMAND...   tells "<check_name>: FAILED: MESSAGE" when COMMAND fails
#   checks_end SUMMARY         exits 1 when a check failed, else prints SUMMARY
: "${check_name:?the test names itself in check_name before it sources checks.sh}"
failures=0

check() {
  local message=$1
  shift
  if "$@"; then return 0; fi
  echo "$check_name: FAILED: $message" >&2
  failures=$((failures + 1))
}

checks_end() {
  if [ "$failures" -gt 0 ]; then
    echo "$check_name: $failures check(s) failed" >&2
    exit 1
  fi
  echo "$check_name: $1"
}
