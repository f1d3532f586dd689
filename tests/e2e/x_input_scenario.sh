#!/usr/bin/env bash
# A person's use of Korvalith, driven only by pointer clicks and key presses (X input events
# sent with xdotool) and watched only through the screen's pixels:
#   first start in an empty folder; add a CD to throw away; add a real one, typed field by
#   field, ticking the check box off for someone else's CD, and save it with a double click;
#   pick the first line and delete it with a double click; close with Alt+F4. The files left
#   behind must then hold exactly the real CD, once.
# Then, on a list of five CDs A to E: a triple click on Delete with C selected, and a double
# click whose second press is held a moment with D selected, must delete C and D only.
# It runs on a virtual display of its own, so that no window of another test lies under the
# pointer, and in a Wine prefix of its own, whose double-click time it lengthens (below).
# Every wait is a poll with a time limit; every process started here is ended.
#
# Usage: x_input_scenario.sh <wine-run of the scenario's own prefix> <Korvalith.exe>
set -euo pipefail

wine_run=$1
program=$2
# shellcheck source=scripts/x-window.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/x-window.sh"

work=$(mktemp -d)
mkdir "$work/folder"
xvfb_pid=""
program_pid=""

stop_process() {
  local pid=$1
  kill "$pid" 2>/dev/null || return 0
  local deadline=$((SECONDS + 30))
  while kill -0 "$pid" 2>/dev/null && ! process_ended "$pid" && [ $SECONDS -lt $deadline ]; do
    sleep 0.05
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

finish() {
  if [ -n "$program_pid" ]; then stop_process "$program_pid"; fi
  if [ -n "$xvfb_pid" ]; then stop_process "$xvfb_pid"; fi
  rm -rf "$work"
}
trap finish EXIT

fail() {
  echo "x_input_scenario: $*" >&2
  if [ -n "${DISPLAY:-}" ] && import -window root "$PWD/x_input_scenario_failure.png" 2>/dev/null; then
    echo "x_input_scenario: the screen at that moment: $PWD/x_input_scenario_failure.png" >&2
  fi
  if [ -s "$work/wine.log" ]; then sed 's/^/wine: /' "$work/wine.log" >&2; fi
  exit 1
}

# poll <seconds> <description> <command...>: until the command succeeds.
poll() {
  local seconds=$1 description=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -lt $deadline ] || fail "waited ${seconds} s in vain for $description"
    sleep 0.05
  done
}

# --- The display -----------------------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
poll 60 "the virtual display" test -s "$work/display"
export DISPLAY=":$(head -n 1 "$work/display")"

# --- The double-click time -------------------------------------------------------------------
# Whether two clicks make a double click depends on the time between their presses. On a
# loaded machine xdotool may send a press late, and Wine, which dates X events by the server's
# clock but never later than its own, brings dates closer together when it reads an event
# sooner after the server made it than any before: against the usual 500 ms either could change
# what the clicks below mean. Against 5 s neither does: every gap below that decides what the
# program must do lies seconds inside or beyond it.
double_click_time=5000
"$wine_run" reg add 'HKCU\Control Panel\Mouse' /v DoubleClickSpeed /t REG_SZ \
  /d "$double_click_time" /f >"$work/reg.log" 2>&1 ||
  fail "the double-click time could not be set: $(cat "$work/reg.log")"

# --- The program -----------------------------------------------------------------------------
start_program() {  # folder
  (cd "$1" && exec "$wine_run" "$program") >"$work/wine.log" 2>&1 &
  program_pid=$!

  window=$(wait_for_x_window 240 "Korvalith window" --all --pid "$program_pid" \
    --name '^Korvalith Version 1\.00$') || fail "no Korvalith window appeared"
  # The server repeats a key held down past its repeat delay: a release that a loaded xdotool
  # sends late would type a letter twice. Set while a client is connected, or the server's
  # reset at its last client's end would undo it.
  xset r off || fail "the key repeat could not be turned off"

  # Without a window manager the X window is the client area; with one it would be the whole
  # frame, whose 3-pixel border and caption lie above and left of the client area.
  eval "$(xdotool getwindowgeometry --shell "$window")"
  frame=$(((WIDTH - 499) / 2))
  client_left=$((X + frame))
  client_top=$((Y + HEIGHT - 400 - frame))
}

# Client rectangles (x y width height) of the controls, as the program lays them out.
declare -A rect=(
  [list]="10 30 234 255"
  [add]="17 295 220 20"
  [delete]="17 320 220 20"
  [save]="17 345 220 20"
  [mycd]="20 373 14 14"
)
for i in 0 1 2 3 4 5 6 7 8 9; do rect[edit$i]="260 $((54 + 34 * i)) 230 17"; done

click_at() {  # client x, client y
  xdotool mousemove --sync $((client_left + $1)) $((client_top + $2)) click 1
}

click() {  # control name: a click in its middle
  local x y w h
  read -r x y w h <<<"${rect[$1]}"
  click_at $((x + w / 2)) $((y + h / 2))
}

# Two clicks 40 ms apart, as a person's double click: the button must act once.
double_click() {  # control name
  local x y w h
  read -r x y w h <<<"${rect[$1]}"
  xdotool mousemove --sync $((client_left + x + w / 2)) $((client_top + y + h / 2)) \
    click --repeat 2 --delay 40 1
}

type_into() {  # edit field number, text
  click "edit$1"
  xdotool type --delay 25 "$2"
}

# shows <client rectangle "w h x y"> <colour>: whether the rectangle shows the colour. A screen
# that could not be read does not.
shows() {
  local pixels w h x y
  read -r w h x y <<<"$1"
  pixels=$(import -window root -crop "${w}x$h+$((client_left + x))+$((client_top + y))" \
    -depth 8 txt:- 2>/dev/null) || return 1
  grep -q "$2" <<<"$pixels"
}

# Every look is asked as a colour that is there, never as one that is missing: the controls are
# created after the window appears, and until one is painted the background picture shows in
# its place, with neither white nor black where the tests look; then, until the first refresh,
# every control is enabled. On a loaded machine a look for "no white" passed on a window not
# yet painted, and one for white on a field not yet refreshed. The greys are those of Wine's
# default colours.
disabled_label='#A6A6A6'
disabled_field='#F5F5F5'

# A push button looks enabled when its label is drawn in black, disabled when in grey.
button_label() {
  local x y w h
  read -r x y w h <<<"${rect[$1]}"
  echo "$((w - 60)) 10 $((x + 30)) $((y + 5))"
}
button_looks_enabled() { shows "$(button_label "$1")" '#000000'; }
button_looks_disabled() { shows "$(button_label "$1")" "$disabled_label"; }

# An enabled edit field is white inside; a disabled one is grey. Its right end holds no text.
edit_inside() {
  local x y w h
  read -r x y w h <<<"${rect[edit$1]}"
  echo "1 1 $((x + w - 20)) $((y + h / 2))"
}
edit_looks_enabled() { shows "$(edit_inside "$1")" '#FFFFFF'; }
edit_looks_disabled() { shows "$(edit_inside "$1")" "$disabled_field"; }

close_program() {
  close_x_window 60 "$window" process_ended "$program_pid" || fail "Korvalith did not end after Alt+F4"
  local status=0
  wait "$program_pid" || status=$?
  program_pid=""
  [ "$status" -eq 0 ] || fail "Korvalith exited with status $status"
}

# --- What the person does --------------------------------------------------------------------
start_program "$work/folder"

# Save and Delete are created enabled; the first refresh greys them (and ticks the check box
# for the empty catalogue's cleared slot). Only then does the person start.
poll 60 "Add to look enabled after the start" button_looks_enabled add
poll 60 "the first refresh to grey Save" button_looks_disabled save
poll 60 "the first refresh to grey Delete" button_looks_disabled delete

# A CD to throw away: only its name. A first start has the check box ticked (own CD).
click add
poll 60 "Save to look enabled after Add" button_looks_enabled save
type_into 0 "A jeter"
click save
poll 60 "Add to look enabled again after Save" button_looks_enabled add

# The real CD, lent to the user by someone else.
click add
poll 60 "Save to look enabled after the second Add" button_looks_enabled save
type_into 0 "Mon album"
type_into 1 "Concert 2024"
type_into 2 "Verbatim"
type_into 3 "CD-R"
type_into 4 "700"
type_into 5 "Musique"
poll 60 "the lender field to be closed while the box is ticked" edit_looks_disabled 7
click mycd
poll 60 "the lender field to open once the box is unticked" edit_looks_enabled 7
poll 60 "the borrower field to close once the box is unticked" edit_looks_disabled 6
type_into 7 "Paul"
type_into 8 "01/03/2024"
double_click save
poll 60 "Add to look enabled after the second Save" button_looks_enabled add

# The first line is the CD to throw away, the user's own: its lender field is closed.
click_at 60 38
poll 60 "the first CD (own) to be shown" edit_looks_disabled 7
double_click delete
poll 60 "the real CD (someone else's) to be shown after Delete" edit_looks_enabled 7

close_program

# --- What it left on disk --------------------------------------------------------------------
python3 - "$work/folder" <<'EOF' || fail "the saved files are not what the person typed"
import struct, sys, os

folder = sys.argv[1]
problems = []

data = open(os.path.join(folder, "QZT.cdd"), "rb").read()
header = b"[QZT]\0\0\0" + struct.pack("<fi", 1.0, 1)
if data[:16] != header:
    problems.append("header %r, expected %r" % (data[:16], header))
if len(data) != 16 + 2568:
    problems.append("QZT.cdd has %d bytes, expected %d" % (len(data), 16 + 2568))
else:
    used, not_mine = struct.unpack("<ii", data[16:24])
    if (used, not_mine) != (1, 1):
        problems.append("used, notMine = %d, %d; expected 1, 1" % (used, not_mine))
    expected = ["Mon album", "Concert 2024", "700", "Verbatim", "CD-R", "Musique",
                "", "Paul", "01/03/2024", ""]
    for i, wanted in enumerate(expected):
        field = data[24 + 256 * i:24 + 256 * (i + 1)]
        text = field.split(b"\0", 1)[0].decode("cp1252")
        if b"\0" not in field or text != wanted:
            problems.append("text field %d is %r, expected %r" % (i + 1, text, wanted))

lines = open(os.path.join(folder, "QZT.ini"), "rb").read().split(b"\r\n")
rule = b";" + b"=" * 36
expected_lines = [rule, b";                QZT.INI pour QZT v1.00", None, rule, b"",
                  b"[POSITION]", b"PosX=259", b"PosY=171", b"", b"[CONFIG]",
                  b"DataCD=QZT.cdd", b""]
if len(lines) != len(expected_lines):
    problems.append("QZT.ini has lines %r" % lines)
else:
    for number, (line, wanted) in enumerate(zip(lines, expected_lines), 1):
        if wanted is None:
            if not (line.startswith(b";" + b" " * 15) and len(line) > 16 and line[16:17] != b" "):
                problems.append("QZT.ini line %d is %r, not a credit line" % (number, line))
        elif line != wanted:
            problems.append("QZT.ini line %d is %r, expected %r" % (number, line, wanted))

for problem in problems:
    print("x_input_scenario:", problem, file=sys.stderr)
sys.exit(1 if problems else 0)
EOF
# --- Quick clicks on Delete ------------------------------------------------------------------
# Five CDs A to E; C and D are someone else's, so that the lender field shows when they are.
mkdir "$work/five"
python3 - "$work/five/QZT.cdd" <<'EOF'
import struct, sys
data = b"[QZT]\0\0\0" + struct.pack("<fi", 1.0, 5)
for name in "ABCDE":
    image = struct.pack("<ii", 1, 1 if name in "CD" else 0)
    for field in range(10):
        text = (name + " champ %d" % field).encode()
        image += text + b"\0" * (256 - len(text))
    data += image
open(sys.argv[1], "wb").write(data)
EOF
start_program "$work/five"
poll 60 "the first refresh to show A (own)" edit_looks_disabled 7

# Line 2, whatever the list's line height (15 or 16 pixels with the system font).
click_at 60 70
poll 60 "C (someone else's) to be shown" edit_looks_enabled 7
read -r x y w h <<<"${rect[delete]}"
delete_x=$((client_left + x + w / 2))
delete_y=$((client_top + y + h / 2))
# Three presses 2.8 s apart: each within the double-click time of the one before, the third
# beyond that of the first, which counted.
xdotool mousemove --sync "$delete_x" "$delete_y" click --repeat 3 --delay 2800 1
poll 60 "A (own) to be shown after the triple click" edit_looks_disabled 7

# The person pauses longer than the double-click time, selects D (now on line 2), then
# double-clicks Delete holding the second press: presses 200 ms apart, releases 6.2 s apart,
# beyond the double-click time.
sleep 8
click_at 60 70
poll 60 "D (someone else's) to be shown" edit_looks_enabled 7
xdotool mousemove --sync "$delete_x" "$delete_y" \
  mousedown 1 mouseup 1 sleep 0.2 mousedown 1 sleep 6 mouseup 1
poll 60 "A (own) to be shown after the held double click" edit_looks_disabled 7
close_program

python3 - "$work/five/QZT.cdd" <<'EOF' || fail "quick clicks on Delete deleted other CDs than C and D"
import struct, sys
data = open(sys.argv[1], "rb").read()
count = struct.unpack("<i", data[12:16])[0]
names = [data[16 + 2568 * i + 8:16 + 2568 * i + 9].decode() for i in range(count)]
if names != ["A", "B", "E"]:
    print("x_input_scenario: the CDs left are %s, expected A, B, E" % ", ".join(names),
          file=sys.stderr)
    sys.exit(1)
EOF
echo "x_input_scenario: passed"
