#!/usr/bin/env bash
# Runs the driver's full-disk cases with the program's folders on a small tmpfs of their own,
# which the driver fills almost to the brim before the program's exit save. Mounting needs
# root; without it the cases are skipped (exit 77) with a message.
#
# Usage: small_disk.sh <the build's wine-run> <korvalith_reliability_outside_driver.exe>
set -uo pipefail
wine_run=$1
driver=$2

disk=$(mktemp -d)
if ! mount -t tmpfs -o size=1m korvalith-small-disk "$disk" 2>/dev/null; then
  echo "small_disk.sh: cannot mount a tmpfs here (needs root); full-disk cases skipped" >&2
  rmdir "$disk"
  exit 77
fi
finish() {
  umount "$disk" 2>/dev/null || umount -l "$disk" 2>/dev/null
  rmdir "$disk" 2>/dev/null
}
trap finish EXIT

KORVALITH_SMALL_DISK=$disk "$wine_run" "$driver" --gtest_filter='ReliabilitySmallDisk.*'
