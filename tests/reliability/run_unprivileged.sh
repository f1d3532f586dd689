#!/usr/bin/env bash
# Runs a test program as the unprivileged user nobody, so that file permissions stop it as
# they stop an ordinary user (root writes through them). Run by a non-root user, it runs the
# program as that user. The program is copied where that user can reach it and run there,
# with a home and a temporary folder of its own (see unprivileged.sh). Exits 77 (a skip for
# CTest) only when root finds no user nobody to become.
#
# Usage: run_unprivileged.sh <program> [arguments...]
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/unprivileged.sh"

program=$1
shift
take_unprivileged_user
make_run_folder
trap remove_run_folder EXIT
copy_for_the_user "$program"
cd "$run_folder" || exit 1
"${unprivileged[@]}" env HOME="$run_folder/home" TMPDIR="$run_folder/home" \
  "$run_folder/$(basename "$program")" "$@"
