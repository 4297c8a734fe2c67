#!/usr/bin/python3
"""Picture mapping against ImageMagick and Pillow, and the fitted import
against a Python + Pillow script.

Quality: photographs found on this machine (the ones python3-skimage ships)
are cut to the three face sizes (cover, centred); each fitted picture is
mapped onto the game's palette (entries 1-254) by morvex-tool, by
ImageMagick's -remap and by Pillow's quantize, and judged by the mean
CIEDE2000 between the fitted picture and the result; with diffusion both are
first blurred by a Gaussian of sigma 1 pixel in linear light.

Speed: 836 photographs of 240 x 240 as PNG are imported with
`morvex-tool import --fit` and by a Python + Pillow script that decodes,
quantizes (Floyd-Steinberg) and writes each face in place in the game files.

Usage: picture_quality.py MORVEX_TOOL [--quality-only]  (exit status 1 when a goal is missed)
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image
from scipy.ndimage import gaussian_filter
import skimage
from skimage.color import deltaE_ciede2000, rgb2lab

PHOTOS = ["astronaut.png", "coffee.png", "chelsea.png", "camera.png", "rocket.jpg",
          "motorcycle_left.png", "hubble_deep_field.jpg", "retina.jpg"]
SIZES = [("large", "L", 240, 240), ("small", "S", 64, 80), ("tiny", "T", 32, 40)]
NEAREST_GOAL = 0.85
DIFFUSE_GOAL = 0.95
SPEED_GOAL = 3.0
BASE_FACES, EXPANSION_FACES = 786, 50


def photo_paths():
    data = os.path.join(os.path.dirname(skimage.__file__), "data")
    found = [os.path.join(data, name) for name in PHOTOS if os.path.exists(os.path.join(data, name))]
    if not found:
        sys.exit("no photographs found under %s (install python3-skimage)" % data)
    return found


def cover(image, width, height, box=None):
    """Cuts the picture to the face's shape around its centre (or the box) and scales it."""
    image = image.convert("RGB")
    if box is not None:
        image = image.crop(box)
    w, h = image.size
    scale = max(width / w, height / h)
    cw, ch = width / scale, height / scale
    left, top = max(0.0, (w - cw) / 2), max(0.0, (h - ch) / 2)
    cw, ch = min(cw, w - left), min(ch, h - top)
    return image.resize((width, height), Image.LANCZOS, box=(left, top, left + cw, top + ch))


def palette_colours():
    table = open(os.path.join(os.path.dirname(__file__), "..", "..", "facedata", "GamePalette.inc")).read()
    values = [int(v, 16) for v in re.findall(r"0x[0-9A-Fa-f]{6}\b", table)]
    return [((v >> 16) & 255, (v >> 8) & 255, v & 255) for v in values]


def run(cmd, **kw):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, **kw)


def to_linear(rgb):
    v = rgb / 255.0
    return np.where(v <= 0.04045, v / 12.92, ((v + 0.055) / 1.055) ** 2.4)


def from_linear(lin):
    lin = np.clip(lin, 0, 1)
    return np.where(lin <= 0.0031308, lin * 12.92, 1.055 * lin ** (1 / 2.4) - 0.055)


def error(reference, result, blur):
    a = np.asarray(reference, dtype=np.float64)
    b = np.asarray(result.convert("RGB"), dtype=np.float64)
    if blur:
        a = from_linear(gaussian_filter(to_linear(a), sigma=(1, 1, 0), mode="nearest"))
        b = from_linear(gaussian_filter(to_linear(b), sigma=(1, 1, 0), mode="nearest"))
    else:
        a, b = a / 255.0, b / 255.0
    return float(np.mean(deltaE_ciede2000(rgb2lab(a), rgb2lab(b))))


def quality(tool, work, photos):
    colours = palette_colours()
    usable = colours[1:255]  # entry 0 is the key colour, 255 repeats 254
    remap = os.path.join(work, "palette.png")
    strip = Image.new("RGB", (len(usable), 1))
    strip.putdata(usable)
    strip.save(remap)
    pil_palette = Image.new("P", (1, 1))
    pil_palette.putpalette([c for rgb in usable + [usable[0]] * 2 for c in rgb])

    totals = {}
    game = os.path.join(work, "game")
    run([tool, "demo", game])
    for size, letter, width, height in SIZES:
        fitted = {}
        folder = os.path.join(work, "fit-" + size)
        os.makedirs(folder)
        for slot, path in enumerate(photos):
            fitted[slot] = cover(Image.open(path), width, height)
            fitted[slot].save(os.path.join(folder, "%03d%s.png" % (slot, letter)))
        for dither, blur in (("none", False), ("diffuse", True)):
            run([tool, "import", game, folder, "--size", size, "--fit", "--dither", dither])
            out = os.path.join(work, "out-%s-%s" % (size, dither))
            run([tool, "export", game, out, "--size", size, "--format", "png", "--to", str(len(photos) - 1)])
            for slot, picture in fitted.items():
                src = os.path.join(folder, "%03d%s.png" % (slot, letter))
                magick = os.path.join(work, "magick.png")
                run(["convert", src, "-dither", "None" if dither == "none" else "FloydSteinberg",
                     "-remap", remap, magick])
                pil = picture.quantize(palette=pil_palette,
                                       dither=Image.Dither.NONE if dither == "none" else Image.Dither.FLOYDSTEINBERG)
                mine = Image.open(os.path.join(out, "%03d%s.png" % (slot, letter)))
                key = (dither, size)
                t = totals.setdefault(key, [0.0, 0.0, 0.0])
                t[0] += error(picture, mine, blur)
                t[1] += error(picture, Image.open(magick), blur)
                t[2] += error(picture, pil, blur)
    failed = False
    print("Mean CIEDE2000 over %d photographs (Morvex / ImageMagick / Pillow):" % len(photos))
    for dither, goal in (("none", NEAREST_GOAL), ("diffuse", DIFFUSE_GOAL)):
        sums = [0.0, 0.0, 0.0]
        for size, *_ in SIZES:
            t = [v / len(photos) for v in totals[(dither, size)]]
            sums = [a + b for a, b in zip(sums, t)]
            print("  %-8s %-6s %.3f / %.3f / %.3f   ratios %.3f %.3f" %
                  (dither, size, t[0], t[1], t[2], t[0] / t[1], t[0] / t[2]))
        r_magick, r_pil = sums[0] / sums[1], sums[0] / sums[2]
        ok = r_magick <= goal and r_pil <= goal
        failed |= not ok
        print("  %-15s all sizes: ratio to ImageMagick %.3f, to Pillow %.3f (goal at most %.2f%s)  %s" %
              (dither, r_magick, r_pil, goal, ", blurred" if dither == "diffuse" else "",
               "ok" if ok else "OVER THE GOAL"))
    return failed


PILLOW_SCRIPT = r'''
import os, sys
from PIL import Image
game, folder, palette = sys.argv[1], sys.argv[2], sys.argv[3]
pal = Image.open(palette)
record = 16 + 240 * 240
files = [open(os.path.join(game, name), "r+b") for name in ("G_FaceL.S9", "G_FacLPK.S9")]
for slot in range(836):
    path = os.path.join(folder, "%03dL.png" % slot)
    face = Image.open(path).convert("RGB").quantize(palette=pal, dither=Image.Dither.FLOYDSTEINBERG)
    f, index = (files[0], slot) if slot < 786 else (files[1], slot - 786)
    f.seek(4 + 16 + index * record)
    f.write(face.tobytes())
for f in files:
    f.close()
'''


def speed(tool, work, photos):
    folder = os.path.join(work, "import-836")
    os.makedirs(folder)
    rng = random.Random(11)
    sources = [Image.open(p).convert("RGB") for p in photos]
    for slot in range(BASE_FACES + EXPANSION_FACES):
        src = sources[slot % len(sources)]
        w, h = src.size
        side = rng.uniform(0.3, 1.0) * min(w, h)
        x, y = rng.uniform(0, w - side), rng.uniform(0, h - side)
        cover(src, 240, 240, (x, y, x + side, y + side)).save(os.path.join(folder, "%03dL.png" % slot))
    palette = os.path.join(work, "pil-palette.png")
    usable = palette_colours()[1:255]
    p = Image.new("P", (1, 1))
    p.putpalette([c for rgb in usable + [usable[0]] * 2 for c in rgb])
    p.save(palette)
    script = os.path.join(work, "pillow_import.py")
    open(script, "w").write(PILLOW_SCRIPT)

    def timed(cmd):
        best = []
        for _ in range(3):
            game = os.path.join(work, "speed-game")
            shutil.rmtree(game, ignore_errors=True)
            run([tool, "demo", game])
            start = time.perf_counter()
            run([c.replace("GAME", game) for c in cmd])
            best.append(time.perf_counter() - start)
        return sorted(best)[1]

    mine = timed([tool, "import", "GAME", folder, "--size", "large", "--fit"])
    pillow = timed([sys.executable, script, "GAME", folder, palette])
    ratio = pillow / mine
    ok = ratio >= SPEED_GOAL
    print("Import of 836 pictures of 240x240 as PNG on %d cores: morvex-tool %.3f s, Python + Pillow %.3f s" %
          (os.cpu_count(), mine, pillow))
    print("  Pillow / Morvex %.2f (goal at least %.1f)  %s" % (ratio, SPEED_GOAL, "ok" if ok else "UNDER THE GOAL"))
    return not ok


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    tool = os.path.abspath(sys.argv[1])
    photos = photo_paths()
    work = tempfile.mkdtemp(prefix="morvex-pictures-")
    try:
        failed = quality(tool, work, photos)
        if "--quality-only" not in sys.argv:
            failed |= speed(tool, work, photos)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
