#!/usr/bin/env python3
"""Finds pictures pixel for pixel in a screenshot.

    find-picture.py SCREEN.png PICTURE.bmp...

Prints where each picture lies; exit 1 when one of them is nowhere."""
import sys

from PIL import Image


def find(screen, picture):
    """The top-left corner of the first exact copy of picture in screen, or None."""
    sw, sh = screen.size
    pw, ph = picture.size
    srows = [screen.crop((0, y, sw, y + 1)).tobytes() for y in range(sh)]
    prows = [picture.crop((0, y, pw, y + 1)).tobytes() for y in range(ph)]
    for y in range(sh - ph + 1):
        start = srows[y].find(prows[0])
        while start >= 0:
            if start % 3 == 0:
                x = start // 3
                if x + pw <= sw and all(
                    srows[y + r][3 * x:3 * (x + pw)] == prows[r] for r in range(1, ph)
                ):
                    return x, y
            start = srows[y].find(prows[0], start + 1)
    return None


def main():
    screen = Image.open(sys.argv[1]).convert("RGB")
    missing = 0
    for path in sys.argv[2:]:
        picture = Image.open(path).convert("RGB")
        at = find(screen, picture)
        name = path.rsplit("/", 1)[-1]
        if at is None:
            print(f"{name} ({picture.size[0]}x{picture.size[1]}) is not on the screen")
            missing += 1
        else:
            print(f"{name} ({picture.size[0]}x{picture.size[1]}) painted at {at[0]},{at[1]}")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
