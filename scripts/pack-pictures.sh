#!/bin/sh
# Takes docs/pack-import.png and docs/pack-export.png, the README's pictures
# of the face pack dialogs: builds a small story with morvex-tool from the
# demo game (a sender who gave faces [012]-[019] new pictures and packed
# them, a receiver who had changed [014] too and already has [015]), then
# runs morvex-pictures under a virtual X display on the receiver's copy.
# Builds nothing itself: needs build/tools/morvex-tool,
# build/tests/pictures/morvex-pictures and build/demo-game.
#   scripts/pack-pictures.sh [OUT_FOLDER [zh|en]]   (default: docs, zh)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MORVEX_BUILD_DIR:-$root/build}"
tool="$build/tools/morvex-tool"
exe="$build/tests/pictures/morvex-pictures"
demo="$build/demo-game"
out="${1:-$root/docs}"
language="${2:-zh}"
[ -x "$tool" ] && [ -x "$exe" ] || { echo "missing $tool or $exe: build first (./dev.sh build)" >&2; exit 1; }
[ -d "$demo" ] || { echo "missing $demo: run $tool demo $demo" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run not found (apt-get install xvfb)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files="G_FaceL.S9 G_FaceS.S9 G_FaceT.S9 G_FacLPK.S9 G_FacSPK.S9 G_FacTPK.S9 D_FacPnt.S9 D_FcPtPK.S9"
copy_game() {  # folder
  mkdir -p "$1"
  for f in $files; do cp "$demo/$f" "$1/$f"; done
}
# Gives faces first.. the demo's faces from..: their bitmaps exported and
# imported under the new numbers, in all three sizes.
give_faces() {  # game folder, from, first, count
  bmp="$work/bmp-$$"
  for size in large small tiny; do
    rm -rf "$bmp"
    "$tool" export "$demo" "$bmp" --size "$size" --from "$2" --to $(( $2 + $4 - 1 )) >/dev/null
    k=0
    for f in "$bmp"/*.bmp; do
      letter=$(basename "$f" .bmp | cut -c4)
      mv "$f" "$bmp/$(printf %03d $(( $3 + k )))$letter.new"
      k=$(( k + 1 ))
    done
    for f in "$bmp"/*.new; do mv "$f" "${f%.new}.bmp"; done
    "$tool" import "$1" "$bmp" --size "$size" --from "$3" --to $(( $3 + $4 - 1 )) >/dev/null
  done
}

copy_game "$work/sender"
copy_game "$work/base"
copy_game "$work/receiver"
give_faces "$work/sender" 300 12 8
if [ "$language" = en ]; then
  title="New faces, part one"; author="A modder"; note="New pictures for the faces [012]-[019]."
else
  title="新头像 第一辑"; author="某位模组作者"; note="为 [012]-[019] 换上新画像。"
fi
"$tool" pack "$work/sender" "$work/faces.mvxpack" --base "$work/base" --title "$title" --author "$author" \
    --note "$note" >/dev/null
give_faces "$work/receiver" 500 14 1   # changed here too: a conflict
give_faces "$work/receiver" 303 15 1   # already the pack's

# A settings folder of its own, so that nothing of the user's is read or
# written; it holds two backups for the export dialog's list.
config="$work/config"
for stamp in 2024-05-01-09.30.00 2024-05-12-18.05.41; do copy_game "$config/Morvex/BACKUP-$stamp"; done
mkdir -p "$out"
run() {
  XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$config" \
      xvfb-run -a -s "-screen 0 1280x900x24" "$exe" --language "$language" "$@"
}
run --import-pack "$work/receiver" "$work/faces.mvxpack" "$out/pack-import.png"
run --export-pack "$work/receiver" "$out/pack-export.png"
[ -s "$out/pack-import.png" ] && [ -s "$out/pack-export.png" ] || { echo "no picture was written" >&2; exit 1; }
echo "wrote $out/pack-import.png and $out/pack-export.png"
