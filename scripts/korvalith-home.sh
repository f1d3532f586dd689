# shellcheck shell=bash
# The user's Korvalith folder, where the program runs under Wine between runs: its data folder
# (the program keeps QZT.ini and QZT.cdd in its current folder) and its Wine prefix. Sourced
# by scripts/run.sh and copied whole into the launcher that scripts/install-desktop.sh writes,
# so that both start the program in the same place.

# KORVALITH_HOME, or ~/.local/share/korvalith.
korvalith_home() {
  echo "${KORVALITH_HOME:-${HOME:?HOME is not set}/.local/share/korvalith}"
}

korvalith_data_folder() {
  echo "$1/data"
}

# Wine for the Korvalith folder $1: its own 32-bit prefix, quiet, without the Mono and Gecko
# installers, and without Wine's menu builder, which would fill the user's menus and file
# associations with Wine's own programs.
korvalith_use_wine() {
  export WINEPREFIX="$1/wineprefix"
  export WINEARCH=win32
  export WINEDEBUG=${WINEDEBUG:--all}
  export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree=;mshtml=;winemenubuilder.exe=d}
}

# Makes the Wine prefix on first use; $1 names the caller in its message.
korvalith_prepare_prefix() {
  [ -f "$WINEPREFIX/system.reg" ] && return 0
  echo "$1: making the Wine prefix $WINEPREFIX (once, about a minute)"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || return 1
  wineserver -w || true
}
