#!/usr/bin/env bash
# Runs every benchmark of Korvalith and prints one table: benchmark, ours, reference, ratio
# (ours divided by the reference, each pair measured in the same run, medians of several
# repetitions), goal, met?.
#   bash scripts/bench.sh [--repetitions N]
# Native benchmarks (INI component against inih, catalogue file against fwrite/fread) run from
# build/bench-native, an optimised (-O2) build; the whole program runs under Wine on a virtual
# display from build/bench-windows, against two minimal Win32 programs of our own.
# The raw results stay in build/bench-native/results.json and build/bench-windows/results.json.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

repetitions=10
wine_repetitions=5
while [ $# -gt 0 ]; do
  case $1 in
    --repetitions)
      repetitions=$2
      wine_repetitions=$2
      shift 2
      ;;
    *)
      echo "usage: bash scripts/bench.sh [--repetitions N]" >&2
      exit 2
      ;;
  esac
done

bash "$root/scripts/setup.sh"

native=$root/build/bench-native
windows=$root/build/bench-windows
jobs=$(nproc)
mkdir -p "$root/build"

build() {
  local folder=$1
  shift
  echo "== build: ${folder#"$root"/}"
  cmake -S "$root" -B "$folder" -G Ninja -DKORVALITH_BENCHMARKS=ON -DKORVALITH_TESTS=OFF "$@" \
    >"$folder.configure.log" 2>&1 || { cat "$folder.configure.log"; return 1; }
  cmake --build "$folder" -j "$jobs" >"$folder.build.log" 2>&1 ||
    { tail -n 60 "$folder.build.log"; return 1; }
}

build "$native" -DCMAKE_BUILD_TYPE=RelWithDebInfo
build "$windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"

echo "== native benchmarks ($repetitions repetitions each, interleaved)"
# The sample files go to a temporary folder on the same disk as the build, so that the
# flush to disk of the catalogue save reaches a real disk rather than a memory file system.
mkdir -p "$native/tmp"
TMPDIR="$native/tmp" "$native/bench/korvalith_bench" \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_display_aggregates_only=true \
  --benchmark_out="$native/results.json" --benchmark_out_format=json

echo "== whole program under Wine ($wine_repetitions repetitions of each pair)"
rm -f "$windows/results.json"
xvfb-run -a -s "-screen 0 1024x768x24" \
  python3 "$root/bench/wine/run_wine_bench.py" --programs "$windows/bench/wine_programs.txt" \
  --out "$windows/results.json" --repetitions "$wine_repetitions" ||
  echo "bench: the measurements under Wine failed; their rows stay empty" >&2

machine() {
  local cpu memory system
  cpu=$(sed -n 's/^model name[[:space:]]*: *//p' /proc/cpuinfo | head -n 1)
  memory=$(awk '/^MemTotal:/ {printf "%.1f GiB", $2 / 1048576}' /proc/meminfo)
  system=$(. /etc/os-release && echo "$PRETTY_NAME")
  echo "- Date: $(date -u +%Y-%m-%d)"
  echo "- Machine: $(nproc) logical CPUs, ${cpu:-unknown CPU}, ${memory} of memory"
  echo "- System: ${system}, Linux $(uname -r), $(wine --version)"
  echo "- Repetitions: ${repetitions} (native, interleaved), ${wine_repetitions} (Wine); medians"
}

wine_results=()
[ -f "$windows/results.json" ] && wine_results=(--wine "$windows/results.json")
# The report says 1 when a benchmark could not be measured; pipefail passes that on.
{
  echo
  machine
  echo
  python3 "$root/bench/report.py" --native "$native/results.json" "${wine_results[@]}"
} | tee "$root/build/bench-report.md"
