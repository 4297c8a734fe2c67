#!/bin/sh
# Takes pictures of the main window at every zoom and of its dialogs, in both
# languages, into one folder, to compare the look of two builds side by side
# (the face views must match pixel for pixel, everything else stand where it
# stood). Builds nothing itself: needs what picture-story.sh needs, and the
# window tests for the fitting dialog (gui_test_fit_dialog).
#   scripts/look-pictures.sh OUT_FOLDER
set -eu
. "$(dirname "$0")/picture-story.sh"
[ $# -eq 1 ] || { echo "usage: scripts/look-pictures.sh OUT_FOLDER" >&2; exit 2; }
out="$1"
mkdir -p "$out"
config="$work/config"
copy_game "$demo" "$work/game"
# A screen with room for the window at 3x.
run_large() {  # morvex-pictures' arguments
  XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$config" \
      xvfb-run -a -s "-screen 0 2400x1600x24" "$exe" --language "$language" "$@"
}
for language in zh en; do
  for zoom in 1 2 3 fit; do run_large --zoom "$zoom" "$work/game" "$out/window-$zoom-$language.png"; done
  for dialog in goto range about; do run_large --dialog "$dialog" "$work/game" "$out/$dialog-$language.png"; done
  "$root/scripts/restore-picture.sh" "$out/restore-$language.png" "$language" >/dev/null
  "$root/scripts/pack-pictures.sh" "$out/pack-$language" "$language" >/dev/null
done
MORVEX_FITTING_PICTURE="$out/fitting-zh.png" QT_QPA_PLATFORM=offscreen \
  "$build/tests/gui/gui_test_fit_dialog" fittingPicture >/dev/null
ls "$out"
