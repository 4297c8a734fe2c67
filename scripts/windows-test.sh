#!/usr/bin/env bash
# Builds the face data library, its tests and morvex-tool for 64-bit Windows
# with MinGW-w64 and runs them under Wine. Needs g++-mingw-w64-x86-64-posix,
# googletest (the sources in /usr/src/googletest) and wine64.
#   scripts/windows-test.sh           build in build-windows/ and test
# Environment: MORVEX_WINDOWS_BUILD (build folder), WINE (the 64-bit loader);
# GoogleTest's own GTEST_FILTER reaches the tests through Wine.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${MORVEX_WINDOWS_BUILD:-$ROOT/build-windows}
JOBS=$(nproc 2>/dev/null || echo 2)
TOOLCHAIN=$ROOT/cmake/mingw-w64-x86_64.cmake
GTEST_SOURCE=/usr/src/googletest
GTEST_PREFIX=$BUILD/gtest

fail() { echo "windows-test: FAILED: $*" >&2; exit 1; }
step() { echo "-- $*"; }

find_wine() {
  if [ -n "${WINE:-}" ]; then echo "$WINE"; return; fi
  for w in /usr/lib/wine/wine64 "$(command -v wine64 || true)" "$(command -v wine || true)"; do
    if [ -n "$w" ] && [ -x "$w" ]; then echo "$w"; return; fi
  done
  fail "no Wine loader found (install wine64)"
}

command -v x86_64-w64-mingw32-g++-posix >/dev/null || fail "x86_64-w64-mingw32-g++-posix missing (install g++-mingw-w64-x86-64-posix)"
[ -f "$GTEST_SOURCE/CMakeLists.txt" ] || fail "$GTEST_SOURCE missing (install googletest)"
WINE=$(find_wine)
mkdir -p "$BUILD"

# --- GoogleTest for Windows, built once from Debian's sources ----------------------
if [ ! -f "$GTEST_PREFIX/lib/cmake/GTest/GTestConfig.cmake" ]; then
  step "building GoogleTest for Windows"
  cmake -S "$GTEST_SOURCE" -B "$BUILD/gtest-build" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$GTEST_PREFIX" >"$BUILD/gtest-build.log" 2>&1 ||
    { cat "$BUILD/gtest-build.log" >&2; fail "GoogleTest configure"; }
  cmake --build "$BUILD/gtest-build" -j "$JOBS" >>"$BUILD/gtest-build.log" 2>&1 ||
    { tail -40 "$BUILD/gtest-build.log" >&2; fail "GoogleTest build"; }
  cmake --install "$BUILD/gtest-build" >>"$BUILD/gtest-build.log" 2>&1 || fail "GoogleTest install"
fi

# --- Morvex without the window layer ------------------------------------------------------
step "building Morvex for Windows in $BUILD"
# Tests are run straight from here, so ctest's discovery of the test names
# waits until ctest runs instead of starting Wine during the build.
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DMORVEX_GUI=OFF -DMORVEX_TESTS=ON -DCMAKE_FIND_ROOT_PATH="$GTEST_PREFIX" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST >/dev/null
cmake --build "$BUILD" -j "$JOBS"

TESTS_EXE=$BUILD/tests/facedata/facedata_tests.exe
TOOL_EXE=$BUILD/tools/morvex-tool.exe
[ -f "$TESTS_EXE" ] || fail "$TESTS_EXE was not built"
[ -f "$TOOL_EXE" ] || fail "$TOOL_EXE was not built"

# --- Wine: a private prefix, no display, no Mono or Gecko installers ----------------------
export WINEPREFIX=$BUILD/wine-prefix
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
WINESERVER=$(dirname "$WINE")/wineserver
[ -x "$WINESERVER" ] || WINESERVER=$(command -v wineserver || true)
stop_wineserver() { if [ -n "$WINESERVER" ]; then "$WINESERVER" -k >/dev/null 2>&1 || true; fi; }
trap stop_wineserver EXIT
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  step "making the Wine prefix $WINEPREFIX"
  "$WINE" wineboot --init >/dev/null 2>&1 || fail "wineboot"
  [ -z "$WINESERVER" ] || "$WINESERVER" -w
fi

run_windows() {  # program.exe args... (stdout/stderr pass through; exit code returned)
  "$WINE" "$@"
}

# --- the face data tests -------------------------------------------------------------------------
step "facedata_tests.exe under Wine"
rc=0
(cd "$BUILD/tests/facedata" && run_windows "$TESTS_EXE" --gtest_color=no) || rc=$?
[ "$rc" -eq 0 ] || fail "facedata_tests.exe exited with $rc"

# --- a short morvex-tool session -------------------------------------------------------------------
step "morvex-tool.exe session under Wine"
SESSION=$BUILD/tool-session
rm -rf "$SESSION"
mkdir -p "$SESSION"
winpath() { echo "Z:${1//\//\\}"; }  # Wine maps the Unix root to drive Z:

tool() {  # args...: runs morvex-tool.exe, fails the script on a nonzero exit code
  local rc=0
  run_windows "$TOOL_EXE" "$@" || rc=$?
  [ "$rc" -eq 0 ] || fail "morvex-tool.exe $* exited with $rc"
}

size_of() { stat -c %s "$1" 2>/dev/null || echo missing; }
expect_size() {  # file bytes
  local got; got=$(size_of "$1")
  [ "$got" = "$2" ] || fail "$1 is $got bytes, expected $2"
}

GAME=$SESSION/game
tool demo "$(winpath "$GAME")"
expect_size "$GAME/G_FaceL.S9" 45286180
expect_size "$GAME/G_FaceS.S9" 4036900
expect_size "$GAME/G_FaceT.S9" 1018660
expect_size "$GAME/G_FacLPK.S9" 2880804
expect_size "$GAME/G_FacSPK.S9" 256804
expect_size "$GAME/G_FacTPK.S9" 64804
CHECK_OUT=$(tool check "$(winpath "$GAME")") || exit 1
echo "$CHECK_OUT"
grep -q "Base faces: 786" <<<"$CHECK_OUT" || fail "check did not count 786 base faces"
grep -q "Expansion faces: 50" <<<"$CHECK_OUT" || fail "check did not count 50 expansion faces"

# Small faces are 64x80: a 256-colour bitmap of 14 + 40 + 1024 + 5120 bytes.
SMALL_BMP_BYTES=6198
tool export "$(winpath "$GAME")" "$(winpath "$SESSION/out")" --size small --from 0 --to 9
[ "$(ls "$SESSION/out" | wc -l)" -eq 10 ] || fail "export wrote $(ls "$SESSION/out" | wc -l) files, expected 10"
for n in 000 009; do expect_size "$SESSION/out/${n}S.bmp" "$SMALL_BMP_BYTES"; done

# Import face 5's picture as face 7, then export face 7 again: the game file
# now holds face 5's pixels at face 7, and no game file changed its size.
mkdir -p "$SESSION/in"
cp "$SESSION/out/005S.bmp" "$SESSION/in/007S.bmp"
tool import "$(winpath "$GAME")" "$(winpath "$SESSION/in")" --size small --from 7 --to 7
expect_size "$GAME/G_FaceS.S9" 4036900
tool export "$(winpath "$GAME")" "$(winpath "$SESSION/again")" --size small --from 7 --to 7
cmp -s "$SESSION/again/007S.bmp" "$SESSION/out/005S.bmp" || fail "imported face 7 does not read back as face 5's picture"
cmp -s "$SESSION/out/005S.bmp" "$SESSION/out/007S.bmp" && fail "faces 5 and 7 of the demo game were equal before the import"

# A folder name outside any ANSI code page reaches the file layer intact
# (the programs run with the UTF-8 code page).
UNICODE_OUT="$SESSION/导出 头像"
tool export "$(winpath "$GAME")" "$(winpath "$UNICODE_OUT")" --size tiny --from 0 --to 0
expect_size "$UNICODE_OUT/000T.bmp" 2358

echo "windows-test: all Windows tests passed"
