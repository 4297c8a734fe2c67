# Sourced by the scripts that take the README's pictures of dialogs
# (pack-pictures.sh, restore-picture.sh): the programs they run, a work
# folder removed on exit, and the steps that make game folders from the demo.
# Builds nothing itself: needs build/tools/morvex-tool,
# build/tests/pictures/morvex-pictures and build/demo-game.
root=$(cd "$(dirname "$0")/.." && pwd)
build="${MORVEX_BUILD_DIR:-$root/build}"
tool="$build/tools/morvex-tool"
exe="$build/tests/pictures/morvex-pictures"
demo="$build/demo-game"
[ -x "$tool" ] && [ -x "$exe" ] || { echo "missing $tool or $exe: build first (./dev.sh build)" >&2; exit 1; }
[ -d "$demo" ] || { echo "missing $demo: run $tool demo $demo" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "xvfb-run not found (apt-get install xvfb)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
files="G_FaceL.S9 G_FaceS.S9 G_FaceT.S9 G_FacLPK.S9 G_FacSPK.S9 G_FacTPK.S9 D_FacPnt.S9 D_FcPtPK.S9"
copy_game() {  # from folder, to folder
  mkdir -p "$2"
  for f in $files; do cp "$1/$f" "$2/$f"; done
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
# Runs morvex-pictures under a virtual X display with a settings folder of
# its own (config), so that nothing of the user's is read or written.
run_pictures() {  # morvex-pictures' arguments
  XDG_CONFIG_HOME="$config" XDG_DATA_HOME="$config" \
      xvfb-run -a -s "-screen 0 1280x900x24" "$exe" --language "$language" "$@"
}
