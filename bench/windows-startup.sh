#!/usr/bin/env bash
# Start-up of the Windows editor under Wine on Xvfb, from launch to its visible
# window, as a ratio to an empty Qt window built the same way (static Qt, the
# same plugins, resources and link options). Goal: at most 1.5.
#   bench/windows-startup.sh [RUNS]    (default 7 runs of each, medians compared)
# Uses the Release build for Windows in build-windows-release/ (made when missing).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
RUNS=${1:-7}
GOAL=1.5
JOBS=$(nproc 2>/dev/null || echo 2)
BUILD=$ROOT/build-windows-release
fail() { echo "windows-startup: FAILED: $*" >&2; exit 1; }
step() { echo "-- $*"; }
. "$ROOT/scripts/windows-env.sh"

[ -f "$BUILD/build.ninja" ] || windows_configure "$BUILD" -DCMAKE_BUILD_TYPE=Release -DMORVEX_TESTS=OFF
step "building Morvex.exe, morvex-tool.exe and an empty Qt window for Windows (Release)"
cmake --build "$BUILD" -j "$JOBS" --target Morvex morvex-tool >/dev/null
WINDOWS_SOURCE=$ROOT/bench/startup windows_configure "$BUILD/startup-bench" -DCMAKE_BUILD_TYPE=Release -DMORVEX_TESTS=OFF
cmake --build "$BUILD/startup-bench" -j "$JOBS" >/dev/null

WORK=$BUILD/startup-run
rm -rf "$WORK"
mkdir -p "$WORK"
exec 8>"$WORK/display"
Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$WORK/display" ] && break; sleep 0.1; done
[ -s "$WORK/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(tr -dc 0-9 <"$WORK/display")"
wine_prefix "$BUILD/wine-prefix"
trap 'stop_wineserver; kill "$XVFB_PID" 2>/dev/null || true' EXIT
# One server for all runs, so each run starts a program, not Wine; a server
# left from display-less work ends first (its desktop has no display).
stop_wineserver
"$WINESERVER" -w 2>/dev/null || true
"$WINESERVER" -p >/dev/null 2>&1 || true

winpath() { echo "Z:${1//\//\\}"; }
GAME=$WORK/game
# The editor's title names its version and the game folder (its working folder here).
MORVEX_TITLE="Morvex $(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD/CMakeCache.txt") – game"
"$WINE" "$BUILD/tools/morvex-tool.exe" demo "$(winpath "$GAME")" >/dev/null || fail "morvex-tool demo"

# Seconds from launch until a visible window with the title exists.
launch() {  # program.exe title
  local start end pid id=
  start=$(date +%s%N)
  (cd "$GAME" && exec "$WINE" "$1") >/dev/null 2>&1 &
  pid=$!
  while [ -z "$id" ]; do
    id=$(xdotool search --onlyvisible --name "^$2\$" 2>/dev/null | head -1 || true)
    kill -0 "$pid" 2>/dev/null || fail "$(basename "$1") ended before its window showed"
    [ $(( ($(date +%s%N) - start) / 1000000000 )) -lt 60 ] || fail "no window \"$2\" within a minute"
  done
  end=$(date +%s%N)
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  # Until the window is gone, so the next search sees only the next one.
  while xdotool search --onlyvisible --name "^$2\$" >/dev/null 2>&1; do sleep 0.05; done
  awk "BEGIN { printf \"%.3f\n\", ($end - $start) / 1e9 }"
}
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# A first start of each fills the caches; then the two take turns.
launch "$BUILD/startup-bench/EmptyWindow.exe" "Empty Qt window" >/dev/null
launch "$BUILD/app/Morvex.exe" "$MORVEX_TITLE" >/dev/null
: >"$WORK/empty.txt"
: >"$WORK/morvex.txt"
for _ in $(seq "$RUNS"); do
  launch "$BUILD/startup-bench/EmptyWindow.exe" "Empty Qt window" >>"$WORK/empty.txt"
  launch "$BUILD/app/Morvex.exe" "$MORVEX_TITLE" >>"$WORK/morvex.txt"
done
EMPTY=$(median <"$WORK/empty.txt")
MORVEX=$(median <"$WORK/morvex.txt")
RATIO=$(awk "BEGIN { printf \"%.2f\", $MORVEX / $EMPTY }")
echo "Windows start-up under Wine, launch to visible window (median of $RUNS):"
echo "  empty Qt window   ${EMPTY} s   ($(tr '\n' ' ' <"$WORK/empty.txt"))"
echo "  Morvex.exe        ${MORVEX} s   ($(tr '\n' ' ' <"$WORK/morvex.txt"))"
echo "  ratio             ${RATIO}   (goal at most $GOAL)"
awk "BEGIN { exit !($RATIO <= $GOAL) }" || { echo "windows-startup: the ratio misses its goal"; exit 1; }
