#!/usr/bin/env bash
# Packages this tree twice and compares: once from the checkout itself, once from a copy of its
# files in another, deeper folder, later, in another time zone and with another umask. Both
# Korvalith.exe and the zip must be the same bytes; then the zip's contents are checked.
#   bash packaging/tests/reproducible.sh [WORK]   (default build/reproducible)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(realpath -m "${1:-$root/build/reproducible}")
zip_name=Korvalith-1.00-win32.zip
first=$work/first
copy=$work/second/somewhere/else/korvalith-copy

fail() {
  echo "reproducible: $*" >&2
  exit 1
}

rm -rf "$work"
mkdir -p "$first" "$copy"
# The copy gets the files git knows of (or would take), not the build output.
(
  cd "$root"
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' file; do [ ! -e "$file" ] || printf '%s\0' "$file"; done |
    xargs -0 cp --parents -t "$copy"
)
[ -f "$copy/scripts/package.sh" ] || fail "copying the tree to $copy failed"
date=$(git -C "$root" log -1 --format=%ct)

echo "== package: the checkout"
bash "$root/scripts/package.sh" --build "$first/build" --out "$first/dist" | tee "$first/package.log"
echo "== package: a copy in another folder, another time zone and another umask"
(
  cd "$copy"
  umask 077
  TZ=Pacific/Auckland SOURCE_DATE_EPOCH=$date bash scripts/package.sh | tee ../package.log
)

failed=0
same() {
  local name=$1 one=$2 other=$3
  if cmp "$one" "$other"; then
    echo "reproducible: $name the same in both: SHA-256 $(sha256sum "$one" | cut -d ' ' -f 1)"
  else
    echo "reproducible: $name differs between the two builds" >&2
    failed=1
  fi
}
same Korvalith.exe "$first/build/shell/Korvalith.exe" "$copy/build/package/shell/Korvalith.exe"
same "$zip_name" "$first/dist/$zip_name" "$copy/dist/$zip_name"

# A reader other than the writer's own library.
unzip -tq "$first/dist/$zip_name" || { echo "reproducible: unzip finds the zip damaged" >&2; failed=1; }
cdd=no
grep -q '^korvalith-cdd: ' <(cmake --build "$first/build" --target help) && cdd=yes
python3 "$root/packaging/tests/check_zip.py" "$first/dist/$zip_name" --build "$first/build" \
  --date "$date" --licence "$root/LICENSE" --cdd "$cdd" \
  --path "$root" --path "$first" --path "$copy" --path "$work" || failed=1
exit "$failed"
