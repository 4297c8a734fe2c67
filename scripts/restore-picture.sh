#!/bin/sh
# Takes docs/restore.png, the README's picture of the restore command's list:
# three backups of the demo game (one from before five faces were given
# other pictures, one the same as the game, one made automatically before a
# restore), then morvex-pictures under a virtual X display.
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

mkdir -p "$(dirname "$out")"
run_pictures --restore "$work/game" "$out"
[ -s "$out" ] || { echo "no picture was written" >&2; exit 1; }
echo "wrote $out"
