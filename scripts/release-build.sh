# shellcheck shell=bash
# The build of the programs a user gets, shared by the package and the desktop install
# (sourced). Release, without the tests; the flags that make its bytes the same from every
# build are in cmake/KorvalithReproducible.cmake.

# The Windows programs of a release, as build targets; each packed when the build has it.
korvalith_release_targets=(Korvalith korvalith-cdd)

# Configures and builds the release programs in the given folder; logs stay beside it.
# Prints nothing unless it fails.
korvalith_release_build() {
  local root=$1 build=$2
  mkdir -p "$(dirname "$build")"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVALITH_TESTS=OFF \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" >"$build.configure.log" 2>&1 ||
    { tail -n 40 "$build.configure.log" >&2; return 1; }
  local targets=() target
  for target in "${korvalith_release_targets[@]}"; do
    korvalith_build_has_target "$build" "$target" && targets+=("$target")
  done
  cmake --build "$build" --target "${targets[@]}" >"$build.build.log" 2>&1 ||
    { tail -n 40 "$build.build.log" >&2; return 1; }
}

korvalith_build_has_target() {
  cmake --build "$1" --target help 2>/dev/null | grep -q "^$2: "
}

# The built file of a release target, when this build has the target.
korvalith_release_program() {
  local build=$1 target=$2
  korvalith_build_has_target "$build" "$target" || return 1
  local file
  file=$(find "$build" -name "$target.exe" -type f -not -path '*/CMakeFiles/*' | sort | head -n 1)
  [ -n "$file" ] && echo "$file"
}
