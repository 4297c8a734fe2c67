#!/usr/bin/python3
"""The picture mapping judged against the mappers people use, and the fitted
import timed against a Python + Pillow script.

Every picture (photographs python3-skimage ships, whole and cut, flat colours
in and out of the palette's gamut, smooth gradients and a transparent
picture on a background) is cut to each face size and mapped onto the game's
palette (entries 1-254) by morvex-tool and by the peers (peers.py). Per size:

- Pattern gate: the luminance error's spectrum, each bin over the median of
  its ring, the mean of the strongest bins (measures.py). Morvex's score over
  the highest of the peers' (ImageMagick FS and Riemersma, Pillow FS,
  libimagequant) is at most 2 for every picture, their geometric mean at
  most 1.2.
- Fidelity: mean S-CIELAB CIEDE2000 at 40 and 80 pixels a degree and mean
  CIEDE2000 after a blur of sigma 1 in linear light, at most 0.90x the best of
  those peers and no worse than GIMP's reduced-bleeding Floyd-Steinberg.
- Seams: over 836 random gradients and 836 cuts of the photographs, the mean
  row-to-row step of the row-mean error at any row at most 1.1x its median
  over the rows.
- Speed: 836 photographs of 240 x 240 as PNG imported by `morvex-tool import
  --fit` at least 3x as fast as by a Python + Pillow script that decodes,
  quantizes (Floyd-Steinberg) and writes each face in place.

Usage:
  picture_quality.py MORVEX_TOOL [--quality-only | --speed-only] [--cache DIR]
  picture_quality.py MORVEX_TOOL --comparison OUT.png [--cache DIR]
      (only the side-by-side picture of the README)
Exit status 1 when a goal is missed.
"""
import math
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import measures  # noqa: E402
import picture_set  # noqa: E402
from peers import Morvex, Peers, USABLE, run, save_png  # noqa: E402

GATE_EACH = 2.0
GATE_MEAN = 1.2
FIDELITY_GOAL = 0.90
SEAM_GOAL = 1.1
SPEED_GOAL = 3.0
SEAM_PICTURES = 836
BASE_FACES, EXPANSION_FACES = 786, 50
REFERENCE_PEERS = ["ImageMagick FS", "ImageMagick Riemersma", "Pillow FS", "libimagequant"]
FIDELITY = [("S-CIELAB 40", lambda s, r: measures.scielab_error(s, r, 40)),
            ("S-CIELAB 80", lambda s, r: measures.scielab_error(s, r, 80)),
            ("blurred", measures.blurred_error)]


def verdict(ok):
    return "ok" if ok else "MISSED"


def map_all(peers, morvex, pictures, size, letter, gimp=True):
    """Every mapper's results for the pictures, by mapper name."""
    results = {
        "Morvex": morvex.map(pictures, size, letter),
        "ImageMagick FS": peers.magick(pictures, "FloydSteinberg"),
        "ImageMagick Riemersma": peers.magick(pictures, "Riemersma"),
        "Pillow FS": peers.pillow(pictures),
        "libimagequant": peers.libimagequant(pictures),
    }
    if gimp:
        mapped = peers.gimp(pictures)
        if mapped is not None:
            results["GIMP FS low bleed"] = mapped
    return results


def gate(names, pictures, results):
    """Prints the pattern gate of one size; True when it is met."""
    scores = {m: [measures.pattern_score(p, r) for p, r in zip(pictures, results[m])]
              for m in ["Morvex"] + REFERENCE_PEERS}
    ratios = [scores["Morvex"][i] / max(scores[m][i] for m in REFERENCE_PEERS) for i in range(len(pictures))]
    print("  %-20s %8s %8s %8s %8s %8s %7s" % ("pattern score", "Morvex", "IM FS", "IM Riem", "Pillow", "liq",
                                             "ratio"))
    for i, name in enumerate(names):
        print("  %-20s %8.2f %8.2f %8.2f %8.2f %8.2f %7.2f%s" % (
            name, scores["Morvex"][i], *(scores[m][i] for m in REFERENCE_PEERS), ratios[i],
            "  over" if ratios[i] > GATE_EACH else ""))
    over = sum(r > GATE_EACH for r in ratios)
    worst = int(np.argmax(ratios))
    mean = math.exp(np.mean(np.log(ratios)))
    ok = over == 0 and mean <= GATE_MEAN
    print("  Morvex / highest peer: %d of %d over %.1f (worst %.2f, %s), geometric mean %.2f (goal at most %.1f)  %s"
          % (over, len(ratios), GATE_EACH, ratios[worst], names[worst], mean, GATE_MEAN, verdict(ok)))
    for m in REFERENCE_PEERS:
        others = [o for o in REFERENCE_PEERS if o != m]
        r = [scores[m][i] / max(scores[o][i] for o in others) for i in range(len(pictures))]
        print("    %s / highest other peer: worst %.2f, geometric mean %.2f" % (m, max(r), math.exp(np.mean(np.log(r)))))
    return ok


def fidelity(label, pictures, results):
    """Prints the fidelity figures of one set of pictures; True when met."""
    means = {}
    for m, mapped in results.items():
        means[m] = [float(np.mean([f(p, r) for p, r in zip(pictures, mapped)])) for _, f in FIDELITY]
    print("  %-32s %12s %12s %12s" % ("fidelity, " + label, *(n for n, _ in FIDELITY)))
    for m, v in means.items():
        print("  %-32s %12.3f %12.3f %12.3f" % (m, *v))
    ok = True
    for k, (name, _) in enumerate(FIDELITY):
        best_peer = min(REFERENCE_PEERS, key=lambda m: means[m][k])
        ratio = means["Morvex"][k] / means[best_peer][k]
        line_ok = ratio <= FIDELITY_GOAL
        text = "  %-12s Morvex / best peer (%s) %.3f (goal at most %.2f)" % (name, best_peer, ratio, FIDELITY_GOAL)
        if "GIMP FS low bleed" in means:
            g = means["Morvex"][k] / means["GIMP FS low bleed"][k]
            line_ok = line_ok and g <= 1.0
            text += ", / GIMP %.3f (goal at most 1)" % g
        print(text + "  " + verdict(line_ok))
        ok = ok and line_ok
    return ok


def nearest(peers, morvex, pictures, size, letter):
    """The nearest colours, plain CIEDE2000: Morvex's exact optimum beside
    ImageMagick's and Pillow's plain mapping (for information)."""
    from skimage.color import deltaE_ciede2000
    from measures import lab_from_xyz, to_linear, RGB_TO_XYZ
    lab = lambda p: lab_from_xyz(to_linear(p) @ RGB_TO_XYZ.T)
    def mean_error(mapped):
        return float(np.mean([np.mean(deltaE_ciede2000(lab(p), lab(r))) for p, r in zip(pictures, mapped)]))
    mine = mean_error(morvex.map(pictures, size, letter, ["--dither", "none"]))
    magick = mean_error(peers.magick(pictures, "None"))
    print("  nearest colours, mean CIEDE2000: Morvex %.3f, ImageMagick %.3f (ratio %.3f)" %
          (mine, magick, mine / magick))


def quality(peers, morvex):
    ok = True
    for size, letter, width, height in picture_set.SIZES:
        judged = picture_set.judged_pictures(width, height)
        names = [n for _, n, _ in judged]
        pictures = [p for _, _, p in judged]
        print("\n== %s (%dx%d): %d pictures ==" % (size, width, height, len(pictures)))
        results = map_all(peers, morvex, pictures, size, letter)
        ok &= gate(names, pictures, results)
        for kinds, label in ((("photograph",), "photographs"), (("flat", "gradient", "transparent"), "flat, gradients")):
            chosen = [i for i, (k, _, _) in enumerate(judged) if k in kinds]
            ok &= fidelity(label, [pictures[i] for i in chosen],
                           {m: [r[i] for i in chosen] for m, r in results.items()})
        counts = {m: measures.colour_count(r[names.index("grey 808080")]) for m, r in results.items()}
        print("  colours in flat grey 808080: " + ", ".join("%s %d" % kv for kv in counts.items()))
        nearest(peers, morvex, pictures, size, letter)
    return ok


def seams(peers, morvex):
    ok = True
    print("\n== Seams: the largest mean row-to-row step of the row-mean error over its median (goal at most %.1f)"
          % SEAM_GOAL)
    for size, letter, width, height in picture_set.SIZES:
        for label, pictures in (("gradients", picture_set.seam_gradients(width, height, SEAM_PICTURES)),
                                ("photographs", picture_set.photograph_cuts(width, height, SEAM_PICTURES))):
            results = map_all(peers, morvex, pictures, size, letter, gimp=False)
            figures = {m: measures.seam_figure([measures.row_steps(p, r) for p, r in zip(pictures, mapped)])
                       for m, mapped in results.items()}
            mine, row = figures["Morvex"]
            line_ok = mine <= SEAM_GOAL
            ok &= line_ok
            print("  %-6s %-12s Morvex %.3f (row %d)  %s;  " % (size, label, mine, row, verdict(line_ok)) +
                  ", ".join("%s %.3f (row %d)" % (m, f, r) for m, (f, r) in figures.items() if m != "Morvex"))
    return ok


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


def speed(tool, work):
    folder = os.path.join(work, "import-836")
    os.makedirs(folder)
    for slot, picture in enumerate(picture_set.photograph_cuts(240, 240, BASE_FACES + EXPANSION_FACES)):
        save_png(picture, os.path.join(folder, "%03dL.png" % slot))
    palette = os.path.join(work, "pil-palette.png")
    p = Image.new("P", (1, 1))
    p.putpalette([c for rgb in USABLE + [USABLE[0]] * 2 for c in rgb])
    p.save(palette)
    script = os.path.join(work, "pillow_import.py")
    open(script, "w").write(PILLOW_SCRIPT)

    def timed(cmd):
        times = []
        for _ in range(3):
            game = os.path.join(work, "speed-game")
            shutil.rmtree(game, ignore_errors=True)
            run([tool, "demo", game])
            start = time.perf_counter()
            run([c.replace("GAME", game) for c in cmd])
            times.append(time.perf_counter() - start)
        return sorted(times)[1]

    # In turn, so that the machine's load weighs on both alike.
    mine = timed([tool, "import", "GAME", folder, "--size", "large", "--fit"])
    pillow = timed([sys.executable, script, "GAME", folder, palette])
    ratio = pillow / mine
    ok = ratio >= SPEED_GOAL
    print("\n== Speed: import of 836 photographs of 240x240 as PNG on %d cores" % os.cpu_count())
    print("  Python + Pillow / morvex-tool import --fit: %.2f (goal at least %.1f)  %s  (%.2f s against %.2f s)" %
          (ratio, SPEED_GOAL, verdict(ok), mine, pillow))
    return ok


# The side-by-side picture: a part of each large face at 3x.
COMPARISON = [("astronaut face", (72, 40)), ("chelsea eyes", (20, 60)), ("coffee cup", (70, 60)), ("sky", (72, 72))]
COMPARISON_PART, COMPARISON_SCALE = 96, 3


def comparison(peers, morvex, out):
    from PIL import ImageDraw
    pictures = {n: p for _, n, p in picture_set.judged_pictures(240, 240)}
    chosen = [pictures[n] for n, _ in COMPARISON if n in pictures]
    columns = [("source", chosen), ("Morvex", morvex.map(chosen, "large", "L")),
               ("ImageMagick FS", peers.magick(chosen, "FloydSteinberg")), ("Pillow FS", peers.pillow(chosen))]
    tile, label, gap = COMPARISON_PART * COMPARISON_SCALE, 24, 8
    sheet = Image.new("RGB", (len(columns) * (tile + gap) + gap, label + len(chosen) * (tile + gap) + gap),
                      (255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    for c, (title, images) in enumerate(columns):
        x = gap + c * (tile + gap)
        draw.text((x, 6), title, fill=(0, 0, 0))
        for r, ((_, (px, py)), image) in enumerate(zip(COMPARISON, images)):
            part = Image.fromarray(image[py:py + COMPARISON_PART, px:px + COMPARISON_PART])
            sheet.paste(part.resize((tile, tile), Image.NEAREST), (x, label + r * (tile + gap)))
    sheet.save(out, optimize=True)
    print("wrote " + out)


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("-"):
        sys.exit(__doc__)
    tool = os.path.abspath(args[0])
    cache = os.path.join(tempfile.gettempdir(), "morvex-picture-peers")
    if "--cache" in args:
        cache = os.path.abspath(args[args.index("--cache") + 1])
    work = tempfile.mkdtemp(prefix="morvex-pictures-")
    try:
        peers, morvex = Peers(work, cache), Morvex(tool, work)
        if "--comparison" in args:
            comparison(peers, morvex, os.path.abspath(args[args.index("--comparison") + 1]))
            return 0
        ok = True
        if "--speed-only" not in args:
            ok &= quality(peers, morvex)
            ok &= seams(peers, morvex)
        if "--quality-only" not in args:
            ok &= speed(tool, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
