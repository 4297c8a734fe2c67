#!/usr/bin/env bash
# Renders the README's pictures of the editing workflow on the offscreen
# platform: docs/editing.png, the main window after a face was opened,
# derived and replaced (by the editing window test), and docs/fitting.png,
# the fitting dialog on a picture (by the fitting dialog's test).
#   scripts/editing-picture.sh [build-folder]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
cmake -S . -B "$BUILD" >/dev/null
cmake --build "$BUILD" -j "$(nproc 2>/dev/null || echo 2)" --target gui_test_edit_commands gui_test_fit_dialog
MORVEX_EDITING_PICTURE="$(pwd)/docs/editing.png" QT_QPA_PLATFORM=offscreen \
  "$BUILD/tests/gui/gui_test_edit_commands" editingPicture
echo "wrote docs/editing.png"
MORVEX_FITTING_PICTURE="$(pwd)/docs/fitting.png" QT_QPA_PLATFORM=offscreen \
  "$BUILD/tests/gui/gui_test_fit_dialog" fittingPicture
echo "wrote docs/fitting.png"
