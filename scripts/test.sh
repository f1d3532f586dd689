#!/usr/bin/env bash
# Builds and runs every test of Korvalith: the native build (g++), the sanitizer build
# (clang with AddressSanitizer, UndefinedBehaviorSanitizer and short libFuzzer runs) and the
# 32-bit Windows build, whose tests CTest runs under Wine on a virtual display; then the
# release: the Windows zip built twice and compared, and the desktop install.
# Exits non-zero when any build or test fails.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/setup.sh" || exit 1

jobs=$(nproc)
failed=()

configure_and_build() {
  local name=$1
  shift
  echo "== build: $name"
  cmake -S "$root" -B "$root/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Debug "$@" >"$root/build/$name.configure.log" 2>&1 ||
    { cat "$root/build/$name.configure.log"; return 1; }
  cmake --build "$root/build/$name" -j "$jobs" >"$root/build/$name.build.log" 2>&1 ||
    { tail -n 60 "$root/build/$name.build.log"; return 1; }
}

run_ctest() {
  local name=$1
  shift
  echo "== tests: $name"
  (cd "$root/build/$name" && "$@" ctest --output-on-failure -j "$jobs" --timeout 600)
}

mkdir -p "$root/build"

if configure_and_build native; then
  run_ctest native || failed+=(native)
else
  failed+=("native build")
fi

if configure_and_build sanitize -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKORVALITH_SANITIZE=ON -DKORVALITH_FUZZ=ON; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest sanitize || failed+=(sanitize)
else
  failed+=("sanitize build")
fi

if configure_and_build windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake"; then
  run_ctest windows xvfb-run -a -s "-screen 0 1024x768x24" || failed+=(windows)
  # The build's prefix and the tests' own ones each keep a Wine server after their last program.
  for prefix in "$root"/build/windows/wineprefix*/; do
    WINEPREFIX=${prefix%/} wineserver -k >/dev/null 2>&1 || true
  done
else
  failed+=("windows build")
fi

echo "== tests: release"
bash "$root/packaging/tests/run.sh" || failed+=(release)

if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}"
  exit 1
fi
echo "all builds and tests passed"
