# Shared by scripts/test and scripts/run: paths, the build, and sealed Wine prefixes inside the build tree.
# shellcheck shell=bash
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${SWEEPORA_BUILD:-$ROOT/build}

# The version of project() in CMakeLists.txt: the one place it is set (the version resource takes it too).
project_version() {
  sed -n 's/^project(Sweepora VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt"
}

# configure_and_build [TARGET...]: configures the build tree once, then builds the given CMake targets (all
# of them when none is given).
configure_and_build() {
  local launcher=() targets=() target
  # Where ccache is at hand, checkouts side by side share one compile cache.
  if command -v ccache >/dev/null 2>&1; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$ROOT")}
  fi
  if [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" \
      -DCMAKE_BUILD_TYPE=Release "${launcher[@]}" >/dev/null
  fi
  for target in "$@"; do targets+=(--target "$target"); done
  cmake --build "$BUILD" -j"$(nproc)" "${targets[@]}"
}

# wine_env PREFIX: the environment every Wine process of ours runs with. HOME and XDG_DATA_HOME point into
# the build tree, so even the Recycle Bin (the XDG trash) stays inside it.
wine_env() {
  export WINEPREFIX="$1"
  export HOME="$BUILD/home"
  export XDG_DATA_HOME="$BUILD/home/.local/share"
  export XDG_CONFIG_HOME="$BUILD/home/.config"
  export XDG_CACHE_HOME="$BUILD/home/.cache"
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  export WINEARCH=win64
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
}

# make_prefix PREFIX GRAPHICS: creates a sealed prefix once. GRAPHICS is "null" (no display needed) or "x11".
make_prefix() {
  local prefix=$1 graphics=$2
  [ -f "$prefix/.sealed" ] && return 0
  rm -rf "$prefix"
  ( wine_env "$prefix"
    wineboot -i >/dev/null 2>&1
    wineserver -w
    seal_prefix "$prefix"
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1
    if [ "$graphics" = null ]; then
      wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f >/dev/null 2>&1
    fi
    wineserver -w )
  touch "$prefix/.sealed"
}

# No drive reaches the host's root, and no folder of the prefix links out of it.
seal_prefix() {
  local prefix=$1 link
  rm -f "$prefix/dosdevices/z:"
  while IFS= read -r -d '' link; do
    rm -f "$link"
    mkdir -p "$link"
  done < <(find "$prefix/drive_c" -type l -print0)
}
