#!/usr/bin/env bash
# Renders the README's pictures of the editing workflow on the offscreen
# platform: docs/editing.png, the main window after a face was opened,
# derived and replaced (by the editing window test), and docs/fitting.png,
# the fitting dialog on a picture (by the fitting dialog's test).
#   scripts/editing-picture.sh [build-folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=$(cd "${1:-build}" 2>/dev/null && pwd || echo "$ROOT/${1:-build}")
cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j "${MORVEX_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target gui_test_edit_commands gui_test_fit_dialog
# The windows as they open on a laptop's screen (1366x768 less the taskbar):
# the offscreen platform takes its screen from a file in the working folder.
screen=$(mktemp -d)
trap 'rm -rf "$screen"' EXIT
echo '{"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 728, "logicalDpi": 96, "logicalBaseDpi": 96}]}' \
  > "$screen/screen.json"
cd "$screen"
MORVEX_EDITING_PICTURE="$ROOT/docs/editing.png" QT_QPA_PLATFORM=offscreen:configfile=screen.json \
  "$BUILD/tests/gui/gui_test_edit_commands" editingPicture
echo "wrote docs/editing.png"
MORVEX_FITTING_PICTURE="$ROOT/docs/fitting.png" QT_QPA_PLATFORM=offscreen:configfile=screen.json \
  "$BUILD/tests/gui/gui_test_fit_dialog" fittingPicture
echo "wrote docs/fitting.png"
