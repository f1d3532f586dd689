#!/usr/bin/env bash
# The desktop install, for a user of its own whose home folder's name holds a space: refused
# over a file of another's; once installed, the menu entry is valid, its icon is found in the
# icon theme at both sizes; started as a desktop starts it, the program opens its window under
# Wine (grouped with the entry) and saves in the run command's data folder; the uninstall
# then removes exactly what the install wrote and leaves the user's data.
#   bash packaging/tests/desktop.sh [WORK]   (default build/desktop-test)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(realpath -m "${1:-$root/build/desktop-test}")
title="Korvalith Version 1.00"
theme_index=/usr/share/icons/hicolor/index.theme
# shellcheck source=scripts/x-window.sh
source "$root/scripts/x-window.sh"

check_name=desktop
# shellcheck source=tests/support/checks.sh
source "$root/tests/support/checks.sh"
fail() {
  echo "desktop: FAILED: $*" >&2
  exit 1
}

rm -rf "$work"
export HOME="$work/home with space"
unset XDG_DATA_HOME KORVALITH_HOME
share=$HOME/.local/share
data=$share/korvalith/data
entry=$share/applications/korvalith.desktop
launcher=$HOME/.local/bin/korvalith
installed=("$launcher" "$share/korvalith/program/Korvalith.exe" "$entry"
  "$share/icons/hicolor/32x32/apps/korvalith.png" "$share/icons/hicolor/48x48/apps/korvalith.png")

# Files of another program in the folders the install writes to.
mkdir -p "$share/applications" "$HOME/.local/bin"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n' >"$share/applications/other.desktop"
printf 'another program\n' >"$HOME/.local/bin/other"
snapshot() { (cd "$HOME" && find . | LC_ALL=C sort); }
snapshot >"$work/before.txt"

echo "== desktop: a file of another's where the launcher goes"
printf 'not ours\n' >"$launcher"
if bash "$root/scripts/install-desktop.sh" >"$work/refused.log" 2>&1; then
  check "the install wrote over a file of another's" false
fi
check "the file in the way was changed" [ "$(cat "$launcher")" = "not ours" ]
check "the refused install left files" [ ! -e "$entry" ]
rm "$launcher"

echo "== desktop: install"
bash "$root/scripts/install-desktop.sh" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "the install failed"; }
for path in "${installed[@]}"; do check "not installed: $path" [ -s "$path" ]; done
check "the launcher is not executable" [ -x "$launcher" ]
check "the menu entry is not valid" desktop-file-validate "$entry"

# The icon as a desktop looks it up: the theme's folders for both sizes, a PNG of that size
# in each, a round picture on a transparent ground.
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 32 48; do
  png=$share/icons/hicolor/${size}x$size/apps/$icon.png
  check "the hicolor theme has no ${size}x$size/apps folder" \
    grep -q "^\[${size}x$size/apps\]" "$theme_index"
  check "$png is no ${size}x$size PNG with transparency" \
    [ "$(identify -format '%m %w %h %[channels] %[opaque]' "$png" 2>/dev/null)" = \
    "PNG $size $size srgba false" ]
  # The corner is clear; a disc with a hole covers between half and four fifths of the square.
  shape=$(convert "$png" -alpha extract -format '%[fx:p{0,0}] %[fx:mean>0.5&&mean<0.8]' info:)
  check "$png is not a disc on a transparent ground ($shape)" [ "$shape" = "0 1" ]
done

echo "== desktop: start from the menu entry, on a virtual display"
xvfb_pid=""
cleanup() {
  WINEPREFIX="$share/korvalith/wineprefix" wineserver -k >/dev/null 2>&1 || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
display_file=$work/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 600); do [ -s "$display_file" ] && break; sleep 0.1; done
[ -s "$display_file" ] || fail "the virtual display did not start within 60 s"
DISPLAY=":$(head -n 1 "$display_file")"
export DISPLAY
# GLib's own reading of the entry (its Exec quoting included), as a GNOME menu uses it.
gio launch "$entry" >"$work/launch.log" 2>&1 || { cat "$work/launch.log"; fail "gio launch failed"; }
# The first start makes the Wine prefix.
if ! window=$(wait_for_x_window 240 "Korvalith window after the start from the entry" \
  --onlyvisible --name "$title"); then
  cat "$work/launch.log" "$share/korvalith/wineprefix.log" 2>/dev/null
  fail "the program started from the entry showed no window"
fi
class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\([^"]*\)".*/\1/p')
check "the window's class $class is not the entry's StartupWMClass" \
  grep -qx "StartupWMClass=$class" "$entry"
settings_saved() { [ -s "$data/QZT.ini" ]; }
close_x_window 60 "$window" settings_saved ||
  check "Korvalith saved no QZT.ini in the run command's data folder $data" false
check "Korvalith saved no QZT.cdd in $data" [ -s "$data/QZT.cdd" ]
WINEPREFIX="$share/korvalith/wineprefix" timeout 60 wineserver -w || true

echo "== desktop: uninstall"
bash "$root/scripts/install-desktop.sh" --uninstall >"$work/uninstall.log" 2>&1 ||
  { cat "$work/uninstall.log"; fail "the uninstall failed"; }
for path in "${installed[@]}"; do check "left after the uninstall: $path" [ ! -e "$path" ]; done
snapshot >"$work/after.txt"
# Everything that was there stays; what is new lies in the user's Korvalith folder alone,
# where the program saved and Wine made its prefix (and in the cache folder that gio itself
# makes).
removed=$(LC_ALL=C comm -23 "$work/before.txt" "$work/after.txt")
check "the uninstall removed what it had not written: $removed" [ -z "$removed" ]
left=$(LC_ALL=C comm -13 "$work/before.txt" "$work/after.txt" |
  grep -v -E '^\./\.local/share/korvalith(/data(/.*)?|/wineprefix(/.*)?|/wineprefix\.log)?$|^\./\.cache$' || true)
check "the uninstall left what the install wrote: $left" [ -z "$left" ]
check "the uninstall removed the user's data" [ -s "$data/QZT.cdd" ]

checks_end "installed, valid, started from the menu entry, saved in $data, removed exactly"
