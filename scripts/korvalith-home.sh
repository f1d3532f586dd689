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

# Makes the Wine prefix on first use, or again when its making was cut short; $1 names the
# caller in its messages. wineboot's output goes to a log beside the prefix. A first making
# that fails is tried once more from nothing.
korvalith_prepare_prefix() {
  local made=${WINEPREFIX:?}/.made-whole log=$WINEPREFIX.log attempt
  [ -f "$made" ] && return 0
  # A prefix that an earlier version made, which kept no log, is whole.
  if [ -f "$WINEPREFIX/system.reg" ] && [ ! -e "$log" ]; then
    touch "$made"
    return 0
  fi
  echo "$1: making the Wine prefix $WINEPREFIX (once, about a minute)"
  for attempt in 1 2; do
    wineserver -k >/dev/null 2>&1
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    if wineboot -i >"$log" 2>&1 && wineserver -w; then
      touch "$made"
      return 0
    fi
    echo "$1: wineboot failed (attempt $attempt of 2; its output is in $log)"
  done
  return 1
}
