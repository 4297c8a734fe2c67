#!/bin/sh
# Takes docs/restore.png, the README's picture of the restore command's list:
# three backups of the demo game (one from before five faces were given
# other pictures, one the same as the game, one made automatically before a
# restore), each noting the game it was made of, and one of another
# installation, then morvex-pictures under a virtual X display.
#   scripts/restore-picture.sh [OUT.png [zh|en]]   (default: docs/restore.png, zh)
set -eu
. "$(dirname "$0")/picture-story.sh"
out="${1:-$root/docs/restore.png}"
language="${2:-zh}"

config="$work/config"
copy_game "$demo" "$work/game"
copy_game "$demo" "$config/Morvex/BACKUP-2024-05-01-09.30.00"
give_faces "$work/game" 400 20 5
copy_game "$work/game" "$config/Morvex/BACKUP-2024-05-12-18.05.41"
copy_game "$work/game" "$config/Morvex/BACKUP-2024-05-20-21.14.07-before-restore"
copy_game "$demo" "$config/Morvex/BACKUP-2024-05-16-11.42.10"
# The note of the game a backup was made of (its folder is enough to tell).
note_origin() {  # backup folder, game folder's full path
  printf 'Morvex backup origin 1\nfolder %s\n' "$2" >"$1/backup-origin.txt"
}
for b in BACKUP-2024-05-01-09.30.00 BACKUP-2024-05-12-18.05.41 BACKUP-2024-05-20-21.14.07-before-restore; do
  note_origin "$config/Morvex/$b" "$(realpath "$work/game")"
done
note_origin "$config/Morvex/BACKUP-2024-05-16-11.42.10" "/home/player/Games/Other Game"

mkdir -p "$(dirname "$out")"
run_pictures --restore "$work/game" "$out"
[ -s "$out" ] || { echo "no picture was written" >&2; exit 1; }
echo "wrote $out"
