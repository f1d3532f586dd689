#!/usr/bin/env bash
# Builds the programs a Windows user gets, from a new build folder, and writes
# dist/Korvalith-<version>-win32.zip: Korvalith.exe, korvalith-cdd.exe when the build has it,
# LISEZMOI.txt and LICENSE.txt. Prints the zip's path, size and SHA-256.
#
#   bash scripts/package.sh [--build FOLDER] [--out FOLDER]   (defaults build/package, dist)
#
# Two runs on one commit give the same bytes, in any folder and at any time: the files in the
# zip are dated by the commit (SOURCE_DATE_EPOCH, when set, wins; outside a git checkout a
# fixed date is used).
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
version=1.00
build=$root/build/package
out=$root/dist
# 2026-01-01 00:00 UTC, for a tree that is no git checkout.
fallback_date=1767225600

fail() {
  echo "package: $*" >&2
  exit 1
}

while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(realpath -m "$2"); shift 2 ;;
    --out) out=$(realpath -m "$2"); shift 2 ;;
    *) echo "usage: bash scripts/package.sh [--build FOLDER] [--out FOLDER]" >&2; exit 2 ;;
  esac
done

# shellcheck source=scripts/release-build.sh
source "$root/scripts/release-build.sh"

bash "$root/scripts/setup.sh" || fail "installing the required packages failed"

is_git_checkout() {
  [ "$(git -C "$root" rev-parse --show-toplevel 2>/dev/null)" = "$root" ]
}

source_date() {
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  elif is_git_checkout; then
    git -C "$root" log -1 --format=%ct
  else
    echo "$fallback_date"
  fi
}

if is_git_checkout && [ -n "$(git -C "$root" status --porcelain --untracked-files=no)" ]; then
  echo "package: warning: the tree has uncommitted changes; this zip is not that of a commit" >&2
fi

echo "package: building the release programs in $build"
rm -rf "$build"
korvalith_release_build "$root" "$build" || fail "the build failed (logs: $build.*.log)"

programs=()
for target in "${korvalith_release_targets[@]}"; do
  if program=$(korvalith_release_program "$build" "$target"); then
    programs+=("$program")
  fi
done
[ "$(basename "${programs[0]:-none}")" = Korvalith.exe ] || fail "the build made no Korvalith.exe"

mkdir -p "$out"
zip="$out/Korvalith-$version-win32.zip"
python3 "$root/packaging/make_zip.py" --out "$zip" --version "$version" --date "$(source_date)" \
  --readme "$root/packaging/LISEZMOI.txt" --licence "$root/LICENSE" "${programs[@]}" ||
  fail "writing the zip failed"

echo "package: $zip"
echo "package: size $(stat -c %s "$zip") bytes"
echo "package: SHA-256 $(sha256sum "$zip" | cut -d ' ' -f 1)"
