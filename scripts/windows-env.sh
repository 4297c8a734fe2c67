# Shared by the Windows scripts (sourced): the Wine loader, the Windows Qt,
# GoogleTest for Windows and the cross build's configuration.
#   windows_configure BUILD cmake-args...   configure BUILD for Windows (the tree, or
#                                           WINDOWS_SOURCE; GoogleTest too
#                                           unless -DMORVEX_TESTS=OFF is among the args)
#   wine_prefix DIR                         use (and make) a private Wine prefix
# Expects fail and step from the caller.

WINDOWS_TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake

find_wine() {
  if [ -n "${WINE:-}" ]; then echo "$WINE"; return; fi
  local w
  for w in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
    if [ -n "$w" ] && [ -x "$w" ]; then echo "$w"; return; fi
  done
  fail "no Wine loader found (install wine64)"
}
WINE=$(find_wine)
WINESERVER=$(dirname "$WINE")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || true)

windows_gtest() {  # build: GoogleTest for Windows, built once from Debian's sources into build/gtest
  local build=$1 prefix=$1/gtest  # absolute
  [ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ] && return
  [ -f /usr/src/googletest/CMakeLists.txt ] || fail "/usr/src/googletest missing (install googletest)"
  step "building GoogleTest for Windows"
  cmake -S /usr/src/googletest -B "$build/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" >"$build/gtest-build.log" 2>&1 ||
    { cat "$build/gtest-build.log" >&2; fail "GoogleTest configure"; }
  cmake --build "$build/gtest-build" -j "$JOBS" >>"$build/gtest-build.log" 2>&1 ||
    { tail -40 "$build/gtest-build.log" >&2; fail "GoogleTest build"; }
  cmake --install "$build/gtest-build" >>"$build/gtest-build.log" 2>&1 || fail "GoogleTest install"
}

windows_configure() {  # build cmake-args...
  local build; build=$(realpath -m "$1"); shift
  local qt roots multiarch
  qt=$("$ROOT/scripts/windows-qt.sh") || fail "no Qt for Windows"
  roots=$qt
  mkdir -p "$build"
  # CMake keeps the Qt packages it found (Qt6*_DIR) in its cache: a build folder
  # configured with another Qt recipe starts its cache anew, or it would go on
  # linking the old Qt.
  if [ -f "$build/CMakeCache.txt" ] && ! grep -qxF "CMAKE_PREFIX_PATH:UNINITIALIZED=$qt" "$build/CMakeCache.txt"; then
    step "the Windows Qt changed: configuring $build anew"
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
  fi
  if [[ " $* " != *" -DMORVEX_TESTS=OFF "* ]]; then
    windows_gtest "$build"
    roots="$roots;$build/gtest"
  fi
  multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
  # Tests are run straight from the build folder, so ctest's discovery of the
  # test names waits until ctest runs instead of starting Wine during the build.
  cmake -S "${WINDOWS_SOURCE:-$ROOT}" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$WINDOWS_TOOLCHAIN" \
    -DCMAKE_PREFIX_PATH="$qt" -DCMAKE_FIND_ROOT_PATH="$roots" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
    -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST "$@" >"$build/configure.log" 2>&1 ||
    { tail -40 "$build/configure.log" >&2; fail "configure for Windows"; }
}

stop_wineserver() { if [ -n "$WINESERVER" ]; then "$WINESERVER" -k >/dev/null 2>&1 || true; fi; }

wine_prefix() {  # dir: a private prefix, no Mono or Gecko installers; its server stops at exit
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  trap stop_wineserver EXIT
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    step "making the Wine prefix $WINEPREFIX"
    DISPLAY= "$WINE" wineboot --init >/dev/null 2>&1 || fail "wineboot"
    [ -z "$WINESERVER" ] || "$WINESERVER" -w
  fi
}
