#!/usr/bin/env bash
# Puts Korvalith in the current user's application menu, with its icon, started under Wine in
# the data folder of the run command (scripts/run.sh). For this user only, after the
# freedesktop.org desktop-entry and icon-theme conventions:
#
#   bash scripts/install-desktop.sh              builds the release program and installs
#   bash scripts/install-desktop.sh --uninstall  removes exactly what the install wrote
#
# It writes, with home the Korvalith folder (KORVALITH_HOME, or ~/.local/share/korvalith) and
# share the user's data folder (XDG_DATA_HOME, or ~/.local/share):
#   ~/.local/bin/korvalith                                the launcher
#   home/program/Korvalith.exe                            the program the launcher starts
#   share/applications/korvalith.desktop                  the menu entry
#   share/icons/hicolor/{32x32,48x48}/apps/korvalith.png  the icon
# and the list of those files and of the folders it made, in home/desktop-install.list, which
# the uninstall reads. The data folder and the Wine prefix are the user's: they stay.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# shellcheck source=scripts/korvalith-home.sh
source "$root/scripts/korvalith-home.sh"
# shellcheck source=scripts/release-build.sh
source "$root/scripts/release-build.sh"

home=$(korvalith_home)
share=${XDG_DATA_HOME:-$HOME/.local/share}
list=$home/desktop-install.list
build=$root/build/release
icon_sizes=(32 48)

launcher=$HOME/.local/bin/korvalith
program=$home/program/Korvalith.exe
entry=$share/applications/korvalith.desktop
icon_file() { echo "$share/icons/hicolor/$1x$1/apps/korvalith.png"; }

fail() {
  echo "install-desktop: $*" >&2
  exit 1
}

# --- What was installed, and its removal ----------------------------------------------------

installed=()
made_folders=()

# Makes the folder and those above it that are missing, remembering each one made.
make_folder() {
  local folder=$1
  [ -d "$folder" ] && return 0
  make_folder "$(dirname "$folder")"
  mkdir "$folder"
  made_folders+=("$folder")
}

# Installs, with the given mode, the file that the command after them prints.
install_output() {
  local path=$1 mode=$2
  shift 2
  make_folder "$(dirname "$path")"
  installed+=("$path")
  "$@" >"$path" || fail "writing $path failed"
  chmod "$mode" "$path"
}

write_list() {
  local path
  make_folder "$home"
  {
    for path in "${made_folders[@]}"; do printf 'folder %s\n' "$path"; done
    for path in "${installed[@]}"; do printf 'file %s\n' "$path"; done
  } >"$list"
}

# Removes the listed files, then the listed folders that are left empty, the deepest first.
uninstall() {
  [ -f "$list" ] || { echo "install-desktop: nothing to remove (no $list)"; return 0; }
  local kind path folders=()
  while IFS=' ' read -r kind path; do
    case $kind in
      file) rm -f "$path" && echo "install-desktop: removed $path" ;;
      folder) folders=("$path" "${folders[@]}") ;;
    esac
  done <"$list"
  rm -f "$list"
  for path in "${folders[@]}"; do rmdir "$path" 2>/dev/null || true; done
}

# --- The files ------------------------------------------------------------------------------

# A word of the Exec key: quoted, with the four characters the quoting reserves escaped, then
# backslashes doubled for the string value that holds it; % is doubled for the field codes.
exec_word() {
  local word=$1
  word=${word//\\/\\\\}
  word=${word//\"/\\\"}
  word=${word//\`/\\\`}
  word=${word//\$/\\\$}
  word=${word//\\/\\\\}
  word=${word//%/%%}
  printf '"%s"' "$word"
}

launcher_text() {
  cat <<'EOF'
#!/usr/bin/env bash
# Starts Korvalith under Wine in its data folder, as scripts/run.sh of Korvalith does.
# Written by its scripts/install-desktop.sh; "install-desktop.sh --uninstall" removes it.
set -euo pipefail
EOF
  printf 'home=%q\n\n' "$home"
  cat "$root/scripts/korvalith-home.sh"
  cat <<'EOF'

program="$home/program/Korvalith.exe"
korvalith_use_wine "$home"
data=$(korvalith_data_folder "$home")
mkdir -p "$data"
korvalith_prepare_prefix korvalith >&2 || { echo "korvalith: Wine did not start" >&2; exit 1; }
cd "$data"
exec wine "$program"
EOF
}

# The launcher's path may hold any character but a newline: sed's replacement would take & and
# \ as its own, so the line is put together here.
entry_text() {
  local exec line
  exec=$(exec_word "$launcher")
  while IFS= read -r line; do
    if [ "$line" = "Exec=@EXEC@" ]; then printf 'Exec=%s\n' "$exec"; else printf '%s\n' "$line"; fi
  done <"$root/packaging/korvalith.desktop.in"
}

icon_png() {
  icotool -x --width="$1" --height="$1" -o - "$root/resources/korvalith.ico"
}

# The paths the install writes must be free or its own: a file of another's stays.
check_free() {
  local paths=("$launcher" "$program" "$entry") size path
  for size in "${icon_sizes[@]}"; do paths+=("$(icon_file "$size")"); done
  for path in "${paths[@]}"; do
    [ ! -e "$path" ] || fail "$path is there and is not this install's: move it away first"
  done
}

# --- Main -----------------------------------------------------------------------------------

case ${1:-} in
  --uninstall)
    [ $# -eq 1 ] || fail "usage: bash scripts/install-desktop.sh [--uninstall]"
    uninstall
    exit 0
    ;;
  "") ;;
  *) fail "usage: bash scripts/install-desktop.sh [--uninstall]" ;;
esac

uninstall >/dev/null
check_free
bash "$root/scripts/setup.sh" || fail "installing the required packages failed"
echo "install-desktop: building the release program in $build"
korvalith_release_build "$root" "$build" || fail "the build failed (logs: $build.*.log)"
built=$(korvalith_release_program "$build" Korvalith) || fail "the build made no Korvalith.exe"

# The list is written even when a step fails, so that --uninstall finds what was written.
trap write_list EXIT
install_output "$program" 644 cat "$built"
install_output "$launcher" 755 launcher_text
for size in "${icon_sizes[@]}"; do install_output "$(icon_file "$size")" 644 icon_png "$size"; done
install_output "$entry" 644 entry_text
desktop-file-validate "$entry" || fail "the menu entry $entry is not valid"
echo "install-desktop: Korvalith is in the application menu (entry $entry)"
echo "install-desktop: it runs under Wine in $(korvalith_data_folder "$home")"
echo "install-desktop: to remove it: bash scripts/install-desktop.sh --uninstall"
