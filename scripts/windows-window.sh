#!/usr/bin/env bash
# One session of the Windows editor's real window under Wine on Xvfb: Morvex.exe,
# alone in a folder, is given a demo game directory with a Chinese name on its
# command line, in English (the Language setting, so the translation built
# into the program is used), shows its main window titled with the game
# folder's name, paints face 0 (its small and tiny images are found
# pixel for pixel in a screenshot), opens the about box from the system menu,
# quits from File > Exit and leaves its settings in the Wine registry.
#   scripts/windows-window.sh BUILD GAME   (BUILD: the Windows build folder,
#                                           GAME: a demo game directory)
# Needs wine64, xvfb, xdotool, imagemagick (import) and python3-pil.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath "${1:?usage: windows-window.sh BUILD GAME}")
SOURCE_GAME=$(realpath "${2:?usage: windows-window.sh BUILD GAME}")
JOBS=$(nproc 2>/dev/null || echo 2)
fail() { echo "windows-window: FAILED: $*" >&2; exit 1; }
step() { echo "-- $*"; }
. "$ROOT/scripts/windows-env.sh"
for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || fail "$tool missing"
done
PYTHON=/usr/bin/python3  # Debian's, with python3-pil
[ -x "$PYTHON" ] || PYTHON=python3

TOOL_EXE=$BUILD/tools/morvex-tool.exe
[ -f "$BUILD/CMakeCache.txt" ] || fail "$BUILD is not a configured build folder"
SESSION=$BUILD/window-session
rm -rf "$SESSION"
GAME="$SESSION/游戏 目录"
mkdir -p "$GAME"
cp "$SOURCE_GAME"/*.S9 "$GAME/"
# The editor runs alone in a folder of its own: nothing else beside it.
MORVEX_EXE="$SESSION/程序/Morvex.exe"
mkdir -p "$(dirname "$MORVEX_EXE")"
cp "$BUILD/app/Morvex.exe" "$MORVEX_EXE"

step "the editor's window under Wine on Xvfb"
# The session's own display, its number chosen by the server.
exec 8>"$SESSION/display"
Xvfb -displayfd 8 -screen 0 1280x1024x24 -nolisten tcp >"$SESSION/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$SESSION/display" ] && break; sleep 0.1; done
[ -s "$SESSION/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(tr -dc 0-9 <"$SESSION/display")"
MORVEX_PID=
cleanup() {
  [ -z "$MORVEX_PID" ] || kill "$MORVEX_PID" 2>/dev/null || true
  stop_wineserver
  kill "$XVFB_PID" 2>/dev/null || true
}
wine_prefix "$BUILD/wine-prefix"
trap cleanup EXIT
# Wine's desktop process keeps the display of the server's first program:
# a server still running from display-less work must end first.
stop_wineserver
[ -z "$WINESERVER" ] || "$WINESERVER" -w 2>/dev/null || true

winpath() { echo "Z:${1//\//\\}"; }
"$WINE" reg delete 'HKCU\Software\Morvex' /f >/dev/null 2>&1 || true
"$WINE" reg add 'HKCU\Software\Morvex\Config' /v Language /t REG_SZ /d en /f >/dev/null 2>&1 ||
  fail "setting Language in the Wine registry"

# Face 0's pictures as the game files hold them, to look for on the screen.
(cd "$SESSION" && "$WINE" "$TOOL_EXE" export "$(winpath "$GAME")" "$(winpath "$SESSION/small")" --size small --from 0 --to 0 >/dev/null) ||
  fail "exporting face 0"
(cd "$SESSION" && "$WINE" "$TOOL_EXE" export "$(winpath "$GAME")" "$(winpath "$SESSION/tiny")" --size tiny --from 0 --to 0 >/dev/null) ||
  fail "exporting face 0"

started=$(date +%s.%N)
(cd "$(dirname "$MORVEX_EXE")" && exec "$WINE" "$MORVEX_EXE" "$(winpath "$GAME")") >"$SESSION/morvex.log" 2>&1 &
MORVEX_PID=$!

window_named() {  # title seconds: the X window id of a visible window with that title
  local until=$(( $(date +%s) + $2 )) id
  while [ "$(date +%s)" -lt "$until" ]; do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1 || true)
    if [ -n "$id" ]; then echo "$id"; return 0; fi
    kill -0 "$MORVEX_PID" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}
# The title names the game folder it was given.
TITLE="Morvex – $(basename "$GAME")"
MAIN=$(window_named "$TITLE" 60) || { cat "$SESSION/morvex.log" >&2; fail "no window \"$TITLE\""; }
echo "   window \"$TITLE\" shown after $(awk "BEGIN { printf \"%.1f\", $(date +%s.%N) - $started }") s"

# The face list reads its thumbnails after the window shows.
found=
for _ in $(seq 20); do
  sleep 0.5
  import -window root "$SESSION/screen.png"
  if "$PYTHON" "$ROOT/scripts/find-picture.py" "$SESSION/screen.png" "$SESSION/small/000S.bmp" "$SESSION/tiny/000T.bmp" \
       >"$SESSION/found.txt" 2>&1; then found=1; break; fi
done
[ -n "$found" ] || { cat "$SESSION/found.txt" >&2; fail "face 0 is not painted (see $SESSION/screen.png)"; }
sed 's/^/   /' "$SESSION/found.txt"

# The about item at the end of the window's system menu.
xdotool windowfocus --sync "$MAIN" 2>/dev/null || xdotool windowfocus "$MAIN"
sleep 0.3
xdotool key alt+space
sleep 0.5
xdotool key Up Return
ABOUT=$(window_named "About Morvex" 15) || { import -window root "$SESSION/menu.png"; fail "the system menu's about item opened no \"About Morvex\" (see $SESSION/menu.png)"; }
echo "   about box from the system menu"
import -window root "$SESSION/about.png"
xdotool windowfocus --sync "$ABOUT" 2>/dev/null || true
xdotool key Return
for _ in $(seq 50); do xdotool search --onlyvisible --name "^About Morvex\$" >/dev/null 2>&1 || break; sleep 0.2; done

# &File > E&xit from the keyboard.
xdotool windowfocus --sync "$MAIN" 2>/dev/null || xdotool windowfocus "$MAIN"
sleep 0.3
xdotool key alt+f
sleep 0.5
xdotool key x
for _ in $(seq 150); do kill -0 "$MORVEX_PID" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$MORVEX_PID" 2>/dev/null; then
  import -window root "$SESSION/exit.png"
  fail "Morvex.exe did not quit from File > Exit (see $SESSION/exit.png)"
fi
rc=0
wait "$MORVEX_PID" || rc=$?
MORVEX_PID=
[ "$rc" -eq 0 ] || fail "Morvex.exe exited with $rc"
echo "   quit from File > Exit"

# Wine keeps the registry in memory until its server ends.
stop_wineserver
[ -z "$WINESERVER" ] || "$WINESERVER" -w 2>/dev/null || true
"$PYTHON" - "$WINEPREFIX/user.reg" <<'EOF' || fail "no GamePath, or Language not \"en\", under Software\\Morvex\\Config in the Wine registry"
import re, sys
text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
m = re.search(r'^\[Software\\\\Morvex\\\\Config\][^\n]*\n(.*?)(?:\n\n|\Z)', text, re.S | re.M)
if not m or not re.search(r'^"GamePath"=', m.group(1), re.M) or not re.search(r'^"Language"="en"$', m.group(1), re.M):
    sys.exit(1)
print("   registry: [Software\\Morvex\\Config] " + re.search(r'^"GamePath"=.*$', m.group(1), re.M).group(0) + ', "Language"="en"')
EOF
echo "windows-window: the editor's window session passed"
