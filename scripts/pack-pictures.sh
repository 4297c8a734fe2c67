#!/bin/sh
# Takes docs/pack-import.png and docs/pack-export.png, the README's pictures
# of the face pack dialogs: builds a small story with morvex-tool from the
# demo game (a sender who gave faces [012]-[019] new pictures and packed
# them, a receiver who had changed [014] too and already has [015]), then
# runs morvex-pictures under a virtual X display on the receiver's copy.
#   scripts/pack-pictures.sh [OUT_FOLDER [zh|en]]   (default: docs, zh)
set -eu
. "$(dirname "$0")/picture-story.sh"
out="${1:-$root/docs}"
language="${2:-zh}"

copy_game "$demo" "$work/sender"
copy_game "$demo" "$work/base"
copy_game "$demo" "$work/receiver"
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

# Two backups for the export dialog's list.
config="$work/config"
for stamp in 2024-05-01-09.30.00 2024-05-12-18.05.41; do copy_game "$demo" "$config/Morvex/BACKUP-$stamp"; done
mkdir -p "$out"
run_pictures --import-pack "$work/receiver" "$work/faces.mvxpack" "$out/pack-import.png"
run_pictures --export-pack "$work/receiver" "$out/pack-export.png"
[ -s "$out/pack-import.png" ] && [ -s "$out/pack-export.png" ] || { echo "no picture was written" >&2; exit 1; }
echo "wrote $out/pack-import.png and $out/pack-export.png"
