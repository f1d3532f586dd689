#!/usr/bin/env bash
# Runs a test program as the unprivileged user nobody, so that file permissions stop it as
# they stop an ordinary user (root writes through them). Run by a non-root user, it runs the
# program as that user. The program is copied where that user can reach it and run there,
# with a home and a temporary folder of its own (see unprivileged.sh). Exits 77 (a skip for
# CTest) only when root finds no user nobody to become.
#
# Usage: run_unprivileged.sh [--with NAME=FILE]... <program> [arguments...]
#   --with copies FILE too (another program the test runs, say) and hands the program its copy's
#   path in the environment variable NAME.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/unprivileged.sh"

companions=()
while [ "${1:-}" = "--with" ]; do
  companions+=("$2")
  shift 2
done
program=$1
shift
take_unprivileged_user
make_run_folder
trap remove_run_folder EXIT
copy_for_the_user "$program"
settings=(HOME="$run_folder/home" TMPDIR="$run_folder/home")
for companion in ${companions[@]+"${companions[@]}"}; do
  copy_for_the_user "${companion#*=}"
  settings+=("${companion%%=*}=$run_folder/$(basename "${companion#*=}")")
done
cd "$run_folder" || exit 1
"${unprivileged[@]}" env "${settings[@]}" "$run_folder/$(basename "$program")" "$@"
