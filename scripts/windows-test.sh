#!/usr/bin/env bash
# Builds all of Morvex (editor, morvex-tool, every test) for 64-bit Windows
# with MinGW-w64 and a static Qt, and runs it under Wine: every test program,
# a morvex-tool session, and one session of the editor's real window on Xvfb.
# Needs g++-mingw-w64-x86-64-posix, googletest (the sources in
# /usr/src/googletest), wine64, qt6-base-dev-tools, xvfb, xdotool, imagemagick,
# and what scripts/windows-qt.sh needs.
#   scripts/windows-test.sh           build in build-windows/ and test
# Environment: MORVEX_WINDOWS_BUILD (build folder), MORVEX_JOBS (parallel
# build jobs; default: all cores), WINE (the 64-bit loader),
# and those of scripts/windows-qt.sh; GoogleTest's own GTEST_FILTER reaches
# the tests through Wine.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${MORVEX_WINDOWS_BUILD:-$ROOT/build-windows}
JOBS=${MORVEX_JOBS:-$(nproc 2>/dev/null || echo 2)}
GTEST_SOURCE=/usr/src/googletest

fail() { echo "windows-test: FAILED: $*" >&2; exit 1; }
step() { echo "-- $*"; }

command -v x86_64-w64-mingw32-g++-posix >/dev/null || fail "x86_64-w64-mingw32-g++-posix missing (install g++-mingw-w64-x86-64-posix)"
[ -f "$GTEST_SOURCE/CMakeLists.txt" ] || fail "$GTEST_SOURCE missing (install googletest)"
. "$ROOT/scripts/windows-env.sh"
mkdir -p "$BUILD"

# --- Qt and GoogleTest for Windows, then all of Morvex -------------------------------------
# Every program links all of a static Qt: with debugging data and symbols the
# tests alone took some 2 GB, more than a build machine may have free. Without
# them they take a fifth of that.
windows_configure "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMORVEX_TESTS=ON -DCMAKE_EXE_LINKER_FLAGS_RELEASE=-s
step "building Morvex for Windows in $BUILD"
cmake --build "$BUILD" -j "$JOBS"

TOOL_EXE=$BUILD/tools/morvex-tool.exe
[ -f "$BUILD/app/Morvex.exe" ] || fail "Morvex.exe was not built"
[ -f "$TOOL_EXE" ] || fail "$TOOL_EXE was not built"

# --- Wine: a private prefix without a display ----------------------------------------------
unset DISPLAY WAYLAND_DISPLAY
wine_prefix "$BUILD/wine-prefix"

run_windows() {  # program.exe args... (stdout/stderr pass through; exit code returned)
  "$WINE" "$@"
}

# --- every test program ------------------------------------------------------------------------
# Each runs in its own folder, several at once; a failed one shows its log.
mapfile -t TEST_EXES < <(find "$BUILD/tests" -name '*.exe' -type f | sort)
[ ${#TEST_EXES[@]} -gt 0 ] || fail "no test programs were built"
LOGS=$BUILD/test-logs
rm -rf "$LOGS"
mkdir -p "$LOGS"
step "${#TEST_EXES[@]} test programs under Wine"
# Wine keeps QT_* variables of the Unix side away from Windows programs; it
# hands them over when named WINEQT_*. QtTest logs to the console only when
# told to (Wine gives it a pipe), and the offscreen platform reads its fonts
# from one folder.
FONT_DIR=$(dirname "$(fc-match -f '%{file}' 'WenQuanYi Micro Hei' 2>/dev/null || echo /usr/share/fonts/truetype/wqy/x)")
export WINEQT_QPA_PLATFORM=offscreen WINEQT_FORCE_STDERR_LOGGING=1 WINEQT_QPA_FONTDIR="Z:$FONT_DIR"
run_test() {  # program.exe: runs it, keeps its log, prints one line
  local exe=$1 name rc=0 args=()
  name=$(basename "$exe" .exe)
  # GoogleTest programs get plain output; QtTest ones know no such option.
  if grep -qa gtest_color "$exe"; then args=(--gtest_color=no); fi
  (cd "$(dirname "$exe")" && timeout 600 "$WINE" "$exe" "${args[@]}" >"$LOGS/$name.log" 2>&1) || rc=$?
  if [ "$rc" -eq 0 ]; then echo "   passed  $name"; else echo "   FAILED  $name (exit $rc)"; echo "$rc" >"$LOGS/$name.failed"; fi
}
export -f run_test
export WINE LOGS
printf '%s\n' "${TEST_EXES[@]}" | xargs -P "$JOBS" -I{} bash -c 'run_test "$1"' _ {}
unset WINEQT_QPA_PLATFORM WINEQT_FORCE_STDERR_LOGGING WINEQT_QPA_FONTDIR
failed=$(find "$LOGS" -name '*.failed' | wc -l)
if [ "$failed" -gt 0 ]; then
  for f in "$LOGS"/*.failed; do
    name=$(basename "$f" .failed)
    echo "==== $name ====" >&2
    grep -v '^PASS' "$LOGS/$name.log" | tail -60 >&2
  done
  fail "$failed test programs failed under Wine"
fi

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

# --- the editor's real window on Xvfb ------------------------------------------------------------
"$ROOT/scripts/windows-window.sh" "$BUILD" "$GAME" || fail "the editor's window session"

echo "windows-test: all Windows tests passed"
