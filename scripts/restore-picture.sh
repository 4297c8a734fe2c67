#!/bin/sh
# Takes docs/restore.png, the README's picture of the restore command's list:
# three backups of the demo game in a settings folder of its own (one the
# same as the game, one from before five faces were given other pictures,
# one made automatically before a restore), then morvex-pictures under a
# virtual X display. Builds nothing itself: needs build/tools/morvex-tool,
# build/tests/pictures/morvex-pictures and build/demo-game.
#   scripts/restore-picture.sh [OUT.png [zh|en]]   (default: docs/restore.png, zh)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MORVEX_BUILD_DIR:-$root/build}"
tool="$build/tools/morvex-tool"
exe="$build/tests/pictures/morvex-pictures"
demo="$build/demo-game"
out="${1:-$root/docs/restore.png}"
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
copy_game "$work/game"
config="$work/config"
copy_game "$config/Morvex/BACKUP-2024-05-01-09.30.00"
copy_game "$config/Morvex/BACKUP-2024-05-12-18.05.41"
copy_game "$config/Morvex/BACKUP-2024-05-20-21.14.07-before-restore"
# The game's faces [020]-[024] given other pictures after the first backup.
bmp="$work/bmp"
for size in large small tiny; do
  rm -rf "$bmp"
  "$tool" export "$demo" "$bmp" --size "$size" --from 400 --to 404 >/dev/null
  k=20
  for f in "$bmp"/*.bmp; do
    mv "$f" "$bmp/$(printf %03d $k)$(basename "$f" .bmp | cut -c4).new"
    k=$(( k + 1 ))
  done
  for f in "$bmp"/*.new; do mv "$f" "${f%.new}.bmp"; done
  "$tool" import "$work/game" "$bmp" --size "$size" --from 20 --to 24 >/dev/null
done
for f in $files; do cp "$work/game/$f" "$config/Morvex/BACKUP-2024-05-12-18.05.41/$f"; done
for f in $files; do cp "$work/game/$f" "$config/Morvex/BACKUP-2024-05-20-21.14.07-before-restore/$f"; done

mkdir -p "$(dirname "$out")"
XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$config" \
    xvfb-run -a -s "-screen 0 1280x900x24" "$exe" --language "$language" --restore "$work/game" "$out"
[ -s "$out" ] || { echo "no picture was written" >&2; exit 1; }
echo "wrote $out"
