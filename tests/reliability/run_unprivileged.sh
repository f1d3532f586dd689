#!/usr/bin/env bash
# Runs a test program as the unprivileged user nobody, so that file permissions stop it as
# they stop an ordinary user (root writes through them). Run by a non-root user, it runs the
# program as that user. Exits 77 (a skip for CTest) when no unprivileged user can be had.
#
# Usage: run_unprivileged.sh <program> [arguments...]
set -uo pipefail

if [ "$(id -u)" -ne 0 ]; then
  exec "$@"
fi
if ! command -v setpriv >/dev/null 2>&1; then
  echo "run_unprivileged: setpriv is missing; the permission cases need an unprivileged user" >&2
  exit 77
fi
if ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
  echo "run_unprivileged: cannot become the user nobody here; permission cases skipped" >&2
  exit 77
fi
if ! setpriv --reuid=nobody --regid=nogroup --clear-groups test -x "$1" 2>/dev/null; then
  echo "run_unprivileged: nobody cannot reach $1 (a folder on its way is closed to others);" \
    "permission cases skipped" >&2
  exit 77
fi
# A temporary folder that nobody can write in, and no home of root's.
exec setpriv --reuid=nobody --regid=nogroup --clear-groups \
  env HOME=/tmp TMPDIR=/tmp "$@"
