#!/bin/sh
# Takes docs/main-window.png: runs the built editor under a virtual X display
# on the demo game folder; the editor saves a picture of its window after the
# first paint and quits (MORVEX_SCREENSHOT). Builds nothing itself: needs
# build/app/Morvex and build/demo-game (build/tools/morvex-tool demo build/demo-game).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MORVEX_BUILD_DIR:-$root/build}"
exe="$build/app/Morvex"
demo="$build/demo-game"
out="$root/docs/main-window.png"
[ -x "$exe" ] || { echo "missing $exe: build first (./dev.sh build)" >&2; exit 1; }
[ -d "$demo" ] || { echo "missing $demo: run build/tools/morvex-tool demo $demo" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run not found (apt-get install xvfb)" >&2; exit 1; }

# The editor reads its game folder from its settings; give it a private
# settings folder that points at the demo.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config"
printf '[Config]\nGamePath=%s/\nRecentExportPath=\nRecentImportPath=\n' "$demo" > "$config/Morvex.conf"
mkdir -p "$root/docs"
rm -f "$out"
XDG_CONFIG_HOME="$config" MORVEX_SCREENSHOT="$out" \
    xvfb-run -a -s "-screen 0 1280x900x24" "$exe"
[ -s "$out" ] || { echo "no screenshot was written" >&2; exit 1; }
echo "wrote $out"
