#!/usr/bin/env bash
# One data file, one writer, across everything that can run on this machine: while Korvalith
# runs under Wine in one prefix with a catalogue of 5 CDs, korvalith-cdd from another prefix
# and the native korvalith-cdd must refuse to import 10 CDs into its data file, and a second
# Korvalith started in the other prefix on that file must end by itself; once Korvalith has
# closed, the native import goes through and keeps what Korvalith wrote. Named kernel objects
# belong to one Wine server, so only a claim that the host sees can pass this.
# Every wait is a poll with a time limit; every process started here is ended.
#
# Usage: claim_across_prefixes.sh <wine-run> <wine-run of the other prefix> <Korvalith.exe>
#                                 <korvalith-cdd.exe> <native korvalith-cdd>
set -euo pipefail

wine_run=$1
other_wine_run=$2
program=$3
windows_cdd=$4
native_cdd=$5
# shellcheck source=scripts/x-window.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x-window.sh"

work=$(mktemp -d)
folder="$work/Catalogue de la famille"
mkdir "$folder" "$work/other"
program_pid=""

finish() {
  if [ -n "$program_pid" ]; then
    kill "$program_pid" 2>/dev/null || true
    wait "$program_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "claim_across_prefixes: $*" >&2
  if [ -s "$work/wine.log" ]; then sed 's/^/wine: /' "$work/wine.log" >&2; fi
  exit 1
}

# csv <count> <first number>: a table of that many CDs for korvalith-cdd import.
csv() {
  printf 'Nom du CD;Description;Capacité en Mo;Marque;Type;Contenu;Emprunteur;Prêteur;Emprunté le;Prêté le;À moi\n'
  for i in $(seq "$2" $(($2 + $1 - 1))); do printf 'CD %d;;700;;;;;;;;oui\n' "$i"; done
}

cd "$folder"
csv 5 1 >five.csv
csv 10 100 >ten.csv
"$native_cdd" import five.csv QZT.cdd >/dev/null || fail "the native import of 5 CDs failed"
cp QZT.cdd "$work/five.cdd"

"$wine_run" "$program" >"$work/wine.log" 2>&1 &
program_pid=$!
window=$(wait_for_x_window 120 "Korvalith window" --all --pid "$program_pid" \
  --name '^Korvalith Version 1\.00$') || fail "no Korvalith window appeared"

# refused_as <why> <label> <command...>: exit code 2 with that refusal, and the data file as it
# was.
refused_as() {
  local why=$1 label=$2 status=0
  shift 2
  "$@" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "$label: exit code $status instead of 2: $(cat "$work/err")"
  grep -q "$why" "$work/err" || fail "$label: not refused for « $why »: $(cat "$work/err")"
  cmp -s QZT.cdd "$work/five.cdd" || fail "$label: the data file was changed"
}
refused() { refused_as "est ouvert dans Korvalith" "$@"; }

refused "the native korvalith-cdd" "$native_cdd" import ten.csv QZT.cdd
refused "the native korvalith-cdd, through another path" \
  "$native_cdd" import ten.csv "$work/other/../Catalogue de la famille/QZT.cdd"
refused "korvalith-cdd from the other prefix" "$other_wine_run" "$windows_cdd" import ten.csv QZT.cdd

# Any path to the held file meets its lock: a symbolic link to it, or to its folder. A second
# name of the file itself (a hard link) is refused for what it is.
ln -s QZT.cdd lien.cdd
ln -s "$folder" "$work/dossier-lien"
native=("$native_cdd")
windows=("$other_wine_run" "$windows_cdd")
refused "the native korvalith-cdd through a link" "${native[@]}" import ten.csv lien.cdd
refused "korvalith-cdd from the other prefix through a link" \
  "${windows[@]}" import ten.csv lien.cdd
refused "the native korvalith-cdd through a linked folder" \
  "${native[@]}" import ten.csv "$work/dossier-lien/QZT.cdd"
refused "korvalith-cdd from the other prefix through a linked folder" \
  "${windows[@]}" import ten.csv "$work/dossier-lien/QZT.cdd"
ln QZT.cdd dur.cdd
refused_as "porte 2 noms sur le disque" "the native korvalith-cdd on a second name" \
  "${native[@]}" import ten.csv dur.cdd
refused_as "porte 2 noms sur le disque" "korvalith-cdd from the other prefix on a second name" \
  "${windows[@]}" import ten.csv dur.cdd
rm lien.cdd dur.cdd "$work/dossier-lien"

# A second Korvalith in the other prefix, whose settings name the data file by its full path.
windows_path="Z:${folder//\//\\}\\QZT.cdd"
printf '[POSITION]\r\nPosX=90\r\nPosY=70\r\n[CONFIG]\r\nDataCD=%s\r\n' \
  "$(printf '%s' "$windows_path" | iconv -f UTF-8 -t CP1252)" >"$work/other/QZT.ini"
cp "$work/other/QZT.ini" "$work/other.ini"
status=0
(cd "$work/other" && timeout 120 "$other_wine_run" "$program") >>"$work/wine.log" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "the second start in the other prefix ended with $status (124: it ran on)"
cmp -s "$work/other/QZT.ini" "$work/other.ini" || fail "the second start wrote its settings"
[ "$(ls -A "$work/other")" = "QZT.ini" ] || fail "the second start left $(ls -A "$work/other")"
kill -0 "$program_pid" 2>/dev/null || fail "Korvalith ended meanwhile"

# Korvalith closes as a person closes it, writing its 5 CDs, and leaves nothing else behind.
close_x_window 60 "$window" process_ended "$program_pid" ||
  fail "Korvalith did not end after Alt+F4"
status=0
wait "$program_pid" || status=$?
program_pid=""
[ "$status" -eq 0 ] || fail "Korvalith exited with status $status"
cmp -s QZT.cdd "$work/five.cdd" || fail "Korvalith's exit did not write its 5 CDs"
left=$(LC_ALL=C ls -A | tr '\n' ' ')
[ "$left" = "QZT.cdd QZT.ini five.csv ten.csv " ] || fail "Korvalith left $left"

"$native_cdd" import ten.csv QZT.cdd >"$work/out" 2>"$work/err" ||
  fail "the native import after the close failed: $(cat "$work/err")"
grep -q "le catalogue en compte 15" "$work/out" || fail "the import said: $(cat "$work/out")"
