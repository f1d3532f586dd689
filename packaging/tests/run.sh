#!/usr/bin/env bash
# The release's tests: the zip writer, the package built twice and its contents, and the
# desktop install. Work folders under build/; exits non-zero when any fails.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
tests=$root/packaging/tests
failed=()

echo "== release: zip writer"
python3 "$tests/test_make_zip.py" || failed+=("zip writer")
echo "== release: package built twice"
bash "$tests/reproducible.sh" "$root/build/reproducible" >"$root/build/reproducible.log" 2>&1 ||
  failed+=("reproducible package")
grep -E '^(reproducible|check_zip):' "$root/build/reproducible.log"
echo "== release: desktop install"
bash "$tests/desktop.sh" "$root/build/desktop-test" >"$root/build/desktop-test.log" 2>&1 ||
  failed+=("desktop install")
grep -E '^desktop:' "$root/build/desktop-test.log"

if [ ${#failed[@]} -gt 0 ]; then
  echo "release FAILED: ${failed[*]} (logs in build/)"
  exit 1
fi
