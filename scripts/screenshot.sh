#!/bin/sh
# Takes docs/main-window.png: runs the main window under a virtual X display
# on the demo game folder through morvex-pictures (built with the tests),
# which saves a picture of it after the first paint and quits. Builds nothing
# itself: needs build/tests/pictures/morvex-pictures and build/demo-game
# (build/tools/morvex-tool demo build/demo-game).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MORVEX_BUILD_DIR:-$root/build}"
exe="$build/tests/pictures/morvex-pictures"
demo="$build/demo-game"
out="$root/docs/main-window.png"
[ -x "$exe" ] || { echo "missing $exe: build first (./dev.sh build)" >&2; exit 1; }
[ -d "$demo" ] || { echo "missing $demo: run build/tools/morvex-tool demo $demo" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run not found (apt-get install xvfb)" >&2; exit 1; }

mkdir -p "$root/docs"
rm -f "$out"
# A settings folder of its own, so that nothing of the user's is read or written.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$config" \
    xvfb-run -a -s "-screen 0 1280x900x24" "$exe" "$demo" "$out"
[ -s "$out" ] || { echo "no screenshot was written" >&2; exit 1; }
echo "wrote $out"
