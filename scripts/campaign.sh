#!/usr/bin/env bash
# The long reliability campaign of Korvalith, out of CI: each fuzz target for at least ten
# million executions (or as many as KORVALITH_FUZZ_RUNS says), its final corpus replayed in the
# native build, the native interruption and hostile-file tests in their long forms and
# under valgrind, and the Windows program under Wine: killed, on a full disk, with files in
# the way and through 10,000 Add/Save/Delete cycles. The test command (scripts/test.sh) runs a
# short form of each.
#
# Usage: scripts/campaign.sh [fuzz|native|windows|all]...   (default: all)
# Environment:
#   KORVALITH_CAMPAIGN_BUILD  prefix of the build folders (default <repo>/build/campaign-):
#                             <prefix>native, <prefix>sanitize and <prefix>windows
#   KORVALITH_FUZZ_RUNS       executions per fuzz target (default 10000000)
#   KORVALITH_FUZZ_TARGETS    the fuzz targets, separated by spaces (default: all of fuzz/)
#   KORVALITH_FUZZ_WORKERS    parallel fuzzing processes in all (default: the cores, at most 13)
#   KORVALITH_KILL_ROUNDS     kills of a saving process (default 10000)
#   KORVALITH_LOAD_CYCLES     Add/Save/Delete cycles through the window (default 10000; 0: none)
#   KORVALITH_KILL_REPEATS    rounds of the three kills of the program under Wine (default 20)
#   KORVALITH_CDD_KILLS       kills of korvalith-cdd's writes, native (default 2500)
#   KORVALITH_CDD_WINE_KILLS  kills of korvalith-cdd.exe's writes under Wine (default 1000)
# Every figure lands in <prefix>native/campaign/figures.txt; the run ends non-zero if anything failed.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
prefix=${KORVALITH_CAMPAIGN_BUILD:-$root/build/campaign-}
fuzz_runs=${KORVALITH_FUZZ_RUNS:-10000000}
cores=$(nproc)
workers=${KORVALITH_FUZZ_WORKERS:-$((cores > 13 ? 13 : cores))}
kill_rounds=${KORVALITH_KILL_ROUNDS:-10000}
load_cycles=${KORVALITH_LOAD_CYCLES:-10000}
cdd_kills=${KORVALITH_CDD_KILLS:-2500}
cdd_wine_kills=${KORVALITH_CDD_WINE_KILLS:-1000}
work=${prefix}native/campaign
figures=$work/figures.txt
failed=()
mkdir -p "$work"

sections=("$@")
[ ${#sections[@]} -gt 0 ] || sections=(all)
wants() {
  local s
  for s in "${sections[@]}"; do [ "$s" = "$1" ] || [ "$s" = all ] && return 0; done
  return 1
}

figure() { echo "$*" | tee -a "$figures"; }

# build FOLDER [CMAKE OPTIONS...] [-- TARGETS...]: everything, or only the targets named.
build() {
  local folder=$1
  shift
  local options=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do options+=("$1") && shift; done
  [ $# -gt 0 ] && shift && targets=(--target "$@")
  local log=$work/logs/$(basename "$folder")
  mkdir -p "$work/logs"
  cmake -S "$root" -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${options[@]}" \
    >"$log.configure.log" 2>&1 &&
    cmake --build "$folder" -j "$cores" "${targets[@]}" >"$log.build.log" 2>&1 ||
    { tail -n 40 "$log.build.log" "$log.configure.log" 2>/dev/null; return 1; }
}

# Real INI-style files of this machine, gathered now and kept in the build folder only: the
# .ini files of a Wine prefix and the desktop entries. Each fuzz target gets them in the form
# its input takes.
gather_seeds() {
  local seeds=$work/seeds
  rm -rf "$seeds"
  mkdir -p "$seeds/raw"
  local prefixes=("${prefix}windows/wineprefix" "$root/build/windows/wineprefix")
  local place index=0 file
  for place in "${prefixes[@]}"; do
    [ -d "$place" ] || continue
    # The prefix's .ini files and its setup .inf files, which are INI files too.
    while IFS= read -r file; do
      cp "$file" "$seeds/raw/$((index++))-$(basename "$file")"
    done < <(find "$place" -maxdepth 6 \( -iname '*.ini' -o -iname '*.inf' \) -size -64k 2>/dev/null)
    break
  done
  while IFS= read -r file; do
    cp "$file" "$seeds/raw/$((index++))-$(basename "$file")"
  done < <(find /usr/share/applications /usr/share/wine /etc/xdg -maxdepth 3 -name '*.desktop' \
    -size -64k 2>/dev/null)
  python3 - "$seeds" <<'EOF'
import os, struct, sys
seeds = sys.argv[1]
raw = os.path.join(seeds, "raw")
for target in ("fuzz_ini_load", "fuzz_ini_queries", "fuzz_ini_writer"):
    os.makedirs(os.path.join(seeds, target), exist_ok=True)
for index, name in enumerate(sorted(os.listdir(raw))):
    text = open(os.path.join(raw, name), "rb").read()[:60000]
    leaf = "%03d" % index
    open(os.path.join(seeds, "fuzz_ini_load", leaf), "wb").write(text)
    # The file, then look-ups of the names it holds, in both modes.
    script = b""
    for line in text.splitlines()[:40]:
        name_part = line.split(b"=", 1)[0].strip(b"[] \t;")[:200].replace(b"\0", b"")
        for operation in (0, 1, 3, 5):
            script += bytes([operation, 1 + operation % 2, 7, 0]) + name_part + b"\0"
    open(os.path.join(seeds, "fuzz_ini_queries", leaf), "wb").write(
        struct.pack("<H", len(text) & 0xFFFF) + text[:0xFFFF] + script)
    # The file's lines as writer calls, in plain and in raw form.
    for plain in (0, 1):
        calls = bytes([plain])
        for line in text.splitlines()[:300]:
            line = line.replace(b"\0", b"").rstrip(b"\r")
            if line.startswith(b";") or line.startswith(b"#"):
                calls += b"\0" + line[1:] + b"\0"
            elif line.startswith(b"["):
                calls += b"\1" + line.strip(b"[]") + b"\0"
            elif b"=" in line:
                key, value = line.split(b"=", 1)
                calls += b"\2" + key + b"\0" + value + b"\0"
            else:
                calls += b"\3" + b"\0"
        open(os.path.join(seeds, "fuzz_ini_writer", "%s-%d" % (leaf, plain)), "wb").write(calls)
EOF
  figure "seeds gathered from this machine: $(ls "$seeds/raw" | wc -l) INI-style files"
}

# The share of the workers that each target gets, for its cost per execution under the
# sanitizers. korvalith-cdd's command layer runs whole command lines over files it lays out,
# its report target pages of up to 300 CDs: some hundreds of executions a second, where the
# other cdd targets make thousands.
declare -A fuzz_share=([fuzz_ini_load]=8 [fuzz_catalogue_load]=2 [fuzz_catalogue_round_trip]=1
  [fuzz_ini_queries]=1 [fuzz_ini_writer]=1 [fuzz_cdd_csv]=1 [fuzz_cdd_judgement]=1
  [fuzz_cdd_command_line]=8 [fuzz_cdd_report]=4 [fuzz_cdd_discogs]=1 [fuzz_cdd_loan_dates]=1
  [fuzz_cdd_encoding]=1 [fuzz_cdd_fold]=1)
read -r -a fuzz_targets <<<"${KORVALITH_FUZZ_TARGETS:-fuzz_ini_load fuzz_catalogue_load \
  fuzz_catalogue_round_trip fuzz_ini_queries fuzz_ini_writer fuzz_cdd_csv fuzz_cdd_judgement \
  fuzz_cdd_command_line fuzz_cdd_report fuzz_cdd_discogs fuzz_cdd_loan_dates fuzz_cdd_encoding \
  fuzz_cdd_fold}"

# Runs one target for the given number of executions, spread over parallel jobs that share
# one corpus; then replays the final corpus in the native build, without libFuzzer. Prints the
# executions done, summed over the jobs, the coverage reached and what was found.
fuzz_target() {
  local target=$1 jobs=$2
  local folder=$work/fuzz/$target
  rm -rf "$folder"
  mkdir -p "$folder/corpus"
  local per_job=$(((fuzz_runs + jobs - 1) / jobs))
  local extra=()
  [ -d "$work/seeds/$target" ] && extra+=("$work/seeds/$target")
  (
    cd "$folder" &&
      TMPDIR=$fuzz_tmp ASAN_OPTIONS=detect_leaks=1 nice "${prefix}sanitize/fuzz/$target" \
        -jobs="$jobs" -workers="$jobs" -runs="$per_job" -timeout=20 -rss_limit_mb=4096 \
        -artifact_prefix="$folder/" \
        -print_final_stats=1 corpus "$root/fuzz/corpus/$target" "${extra[@]}" >fuzz.log 2>&1
  )
  local rc=$?
  local executed coverage features crashes inputs replayed
  # Each job's own log holds its final statistics; the parent's log repeats them.
  executed=$(cat "$folder"/fuzz-*.log 2>/dev/null |
    awk '/stat::number_of_executed_units/ {sum += $2} END {print sum + 0}')
  # libFuzzer's coverage (edges of the instrumented code) and features, the most a job reached.
  coverage=$(cat "$folder"/fuzz-*.log 2>/dev/null |
    awk '{for (i = 1; i < NF; i++) if ($i == "cov:" && $(i + 1) > most) most = $(i + 1)}
         END {print most + 0}')
  features=$(cat "$folder"/fuzz-*.log 2>/dev/null |
    awk '{for (i = 1; i < NF; i++) if ($i == "ft:" && $(i + 1) > most) most = $(i + 1)}
         END {print most + 0}')
  crashes=$(ls "$folder" | grep -c -E '^(crash|leak|timeout|oom)-' || true)
  inputs=$(ls "$folder/corpus" | wc -l)
  replayed=$(TMPDIR=$fuzz_tmp "${prefix}native/fuzz/$target" "$folder/corpus" 2>"$folder/replay.log")
  local replay=$?
  figure "fuzz $target: $executed executions in $jobs jobs, coverage $coverage (features" \
    "$features), final corpus $inputs inputs, $crashes failing inputs, exit $rc;" \
    "native replay: ${replayed:-nothing}, exit $replay"
  [ "$rc" -eq 0 ] && [ "$crashes" -eq 0 ] && [ "$executed" -ge "$fuzz_runs" ] && [ "$replay" -eq 0 ]
}

run_fuzz() {
  build "${prefix}sanitize" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DKORVALITH_SANITIZE=ON -DKORVALITH_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo ||
    { failed+=("sanitize build"); return; }
  build "${prefix}native" -- "${fuzz_targets[@]}" || { failed+=("native build"); return; }
  # A memory file system of our own when we may mount one: the saves flush to disk.
  fuzz_tmp=$work/fuzz-tmp
  mkdir -p "$fuzz_tmp"
  mountpoint -q "$fuzz_tmp" || mount -t tmpfs -o size=2g korvalith-fuzz "$fuzz_tmp" 2>/dev/null ||
    fuzz_tmp=${TMPDIR:-/tmp}
  gather_seeds
  # Jobs in proportion to each target's share; the targets start as workers come free, so
  # that no more than the workers run at once.
  local total=0 target
  for target in "${fuzz_targets[@]}"; do total=$((total + fuzz_share[$target])); done
  local -A jobs_of=() name_of=()
  local running=0 pid
  for target in "${fuzz_targets[@]}"; do
    local jobs=$((fuzz_share[$target] * workers / total))
    [ "$jobs" -ge 1 ] || jobs=1
    while [ "$running" -gt 0 ] && [ $((running + jobs)) -gt "$workers" ]; do
      wait -n -p pid
      [ "$?" -eq 0 ] || failed+=("${name_of[$pid]}")
      running=$((running - jobs_of[$pid]))
      jobs_of[$pid]=0
    done
    fuzz_target "$target" "$jobs" &
    jobs_of[$!]=$jobs
    name_of[$!]=$target
    running=$((running + jobs))
  done
  # The targets that the loop above did not wait for already.
  for pid in "${!name_of[@]}"; do
    [ "${jobs_of[$pid]}" -gt 0 ] || continue
    wait "$pid" || failed+=("${name_of[$pid]}")
  done
  mountpoint -q "$work/fuzz-tmp" && umount "$work/fuzz-tmp"
}

# gtest's own summary line and the figures a test printed.
summary_of() { grep -a -E '^\[  (PASSED|FAILED)  \]|^[0-9]+ kills|^seed|^FAILED|cut short|cycles:|^killed|^full disk' "$1" | tr '\n' ' '; }

run_native() {
  build "${prefix}native" || { failed+=("native build"); return; }
  local bin=${prefix}native/tests/reliability log=$work/native
  mkdir -p "$log"
  "$bin/korvalith_hostile_files_test" >"$log/hostile.log" 2>&1 || failed+=("hostile files")
  figure "native hostile files: $(summary_of "$log/hostile.log")"
  KORVALITH_KILL_ROUNDS=$kill_rounds "$bin/korvalith_save_interruption_test" \
    >"$log/interruption.log" 2>&1 || failed+=("save interruption")
  figure "native interrupted saves: $(summary_of "$log/interruption.log")"
  python3 "$root/tests/reliability/cdd_kills.py" "${prefix}native/cdd/korvalith-cdd" "$cdd_kills" \
    >"$log/cdd_kills.log" 2>&1 || failed+=("korvalith-cdd kills")
  figure "native korvalith-cdd killed: $(summary_of "$log/cdd_kills.log")"
  "$bin/korvalith_disk_full_test" >"$log/disk_full.log" 2>&1 || failed+=("native disk full")
  figure "native full disk (tmpfs): $(summary_of "$log/disk_full.log")"
  bash "$root/tests/support/run_unprivileged.sh" "$bin/korvalith_permissions_test" \
    >"$log/permissions.log" 2>&1 || failed+=("native permissions")
  figure "native permissions as nobody: $(summary_of "$log/permissions.log")"
  valgrind --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite,indirect \
    "$bin/korvalith_hostile_files_test" >"$log/valgrind.log" 2>&1 || failed+=("valgrind")
  figure "valgrind memcheck, hostile files: $(grep -a -E 'ERROR SUMMARY' "$log/valgrind.log") $(summary_of "$log/valgrind.log")"
}

# One Windows test program under Wine on a display of its own; its log is kept.
under_wine() {
  local name=$1
  shift
  xvfb-run -a -s "-screen 0 1024x768x24" "$@" >"$work/windows/$name.log" 2>&1 ||
    failed+=("windows $name")
  figure "windows $name: $(summary_of "$work/windows/$name.log")"
}

run_windows() {
  build "${prefix}windows" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" ||
    { failed+=("windows build"); return; }
  local build=${prefix}windows
  local bin=$build/tests/reliability wine_run=$build/wine-run
  local driver=$bin/korvalith_reliability_outside_driver.exe
  mkdir -p "$work/windows"
  under_wine hostile_files "$wine_run" "$bin/korvalith_hostile_files_test.exe"
  under_wine interrupted_saves "$wine_run" "$bin/korvalith_save_interruption_test.exe"
  under_wine cdd_killed python3 "$root/tests/reliability/cdd_kills.py" --runner "$wine_run" \
    "$build/cdd/korvalith-cdd.exe" "$cdd_wine_kills"
  under_wine settings_save "$wine_run" "$bin/korvalith_settings_save_test.exe"
  under_wine files_in_the_way "$wine_run" "$bin/korvalith_reliability_wine_test.exe" \
    --gtest_filter='ReliabilityFilesInTheWay.*'
  KORVALITH_KILL_REPEATS=${KORVALITH_KILL_REPEATS:-20} \
    under_wine killed bash "$root/tests/reliability/wine/kill.sh" "$wine_run" "$driver"
  under_wine full_disk bash "$root/tests/reliability/wine/small_disk.sh" "$wine_run" "$driver"
  under_wine as_nobody bash "$root/tests/reliability/wine/as_nobody.sh" "$driver" \
    "$build/shell/Korvalith.exe" "$build/tests/korvalith_wine_ready.exe"
  # After one filling of the table to 300, between 1 and 30 records: every Save and Delete
  # rebuilds the list box, which takes about a second at 300 lines under Wine.
  if [ "$load_cycles" -gt 0 ]; then
    KORVALITH_LOAD_CYCLES=$load_cycles KORVALITH_LOAD_LOW=1 KORVALITH_LOAD_HIGH=30 \
      under_wine long_use "$wine_run" "$bin/korvalith_reliability_wine_test.exe" \
      --gtest_filter='ReliabilityLongUse.*'
  fi
  WINEPREFIX="$build/wineprefix" wineserver -k >/dev/null 2>&1 || true
}

date -u '+campaign started %Y-%m-%d %H:%M UTC' | tee -a "$figures"
wants fuzz && run_fuzz
wants native && run_native
wants windows && run_windows
date -u '+campaign ended %Y-%m-%d %H:%M UTC' | tee -a "$figures"
if [ ${#failed[@]} -gt 0 ]; then
  echo "campaign FAILED: ${failed[*]}"
  exit 1
fi
echo "campaign passed; figures in $figures"
