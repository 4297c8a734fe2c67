#!/usr/bin/env bash
# Renders docs/editing.png, the README's picture of the editing workflow:
# the main window after a face was opened, derived and replaced, drawn on
# the offscreen platform by the editing window test.
#   scripts/editing-picture.sh [build-folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j "$(nproc 2>/dev/null || echo 2)" --target gui_test_edit_commands
MORVEX_EDITING_PICTURE="$(pwd)/docs/editing.png" QT_QPA_PLATFORM=offscreen \
  "$BUILD/tests/gui/gui_test_edit_commands" editingPicture
echo "wrote docs/editing.png"
