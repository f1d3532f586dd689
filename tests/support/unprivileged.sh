# Sourced by the scripts that run test programs as an unprivileged user, so that file
# permissions stop them as they stop an ordinary user (root writes through them). Run as root,
# they take the user nobody; run by another user, they run the programs as that user.
#
# A build may lie in a folder that nobody cannot enter (a clone in a private temporary folder,
# or under /root), so what the user must run is copied into a folder of the run's own, made in
# a temporary folder that the user can reach, and removed at the end.

# The command prefix that runs a command as the unprivileged user (empty when that user is
# the one running the script).
unprivileged=()
# The run's own folder, set by make_run_folder.
run_folder=

# Exits 77 (a skip for CTest) when the script runs as root on a machine without a user
# nobody: no other user to take. Fails when nobody exists but cannot be taken.
take_unprivileged_user() {
  [ "$(id -u)" -eq 0 ] || return 0
  if ! id nobody >/dev/null 2>&1; then
    echo "$0: this machine has no user nobody; permission cases skipped" >&2
    exit 77
  fi
  unprivileged=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  if ! "${unprivileged[@]}" true; then
    echo "$0: cannot run a command as the user nobody" >&2
    exit 1
  fi
}

# Makes the run's folder, which the user may read but not write in, and in it the user's own
# home folder. Call remove_run_folder at exit.
make_run_folder() {
  local place
  for place in "${TMPDIR:-}" /tmp /var/tmp /dev/shm; do
    [ -n "$place" ] && "${unprivileged[@]}" test -x "$place" -a -d "$place" 2>/dev/null ||
      continue
    run_folder=$(mktemp -d "$place/korvalith-unprivileged.XXXXXX") || continue
    chmod 755 "$run_folder"
    mkdir "$run_folder/home"
    [ ${#unprivileged[@]} -eq 0 ] || chown nobody: "$run_folder/home"
    return 0
  done
  echo "$0: no temporary folder that the unprivileged user can reach" >&2
  exit 1
}

# Copies files or folders into the run's folder, for the user to read and run.
copy_for_the_user() {
  cp -R "$@" "$run_folder/"
  local name
  for name in "$@"; do
    chmod -R go+rX,go-w "$run_folder/$(basename "$name")"
  done
}

# A folder that the user may not write in may be the script runner's own, closed to that user
# too: open it again so that it can be removed.
remove_run_folder() {
  [ -n "$run_folder" ] || return 0
  chmod -R u+w "$run_folder" 2>/dev/null
  rm -rf "$run_folder"
}
