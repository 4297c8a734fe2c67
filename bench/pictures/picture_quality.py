#!/usr/bin/python3
"""The picture mapping judged against the mappers people use, and the fitted
import timed against a Python + Pillow script.

Every picture (photographs python3-skimage and other Debian packages ship,
whole and cut, flat colours in and out of the palette's gamut, smooth
gradients and a transparent picture on a background; picture_set.py) is cut
to each face size and mapped onto the game's palette (entries 1-254) by
morvex-tool, by Morvex's diffusion alone (the fitting dialog's draft, through
the benchmark's driver map_pictures) and by the peers (peers.py). Per size:

- Pattern gate: the luminance error's spectrum, each bin over the median of
  its ring, the mean of the strongest bins (measures.py). Morvex's score over
  the highest of the peers' (ImageMagick FS and Riemersma, Pillow FS,
  libimagequant) is at most 2 for every picture, their geometric mean at
  most 1.2.
- Fidelity, on the photographs and on the flats and gradients: mean
  S-CIELAB CIEDE2000 at 13, 20, 40 and 80 samples a degree (a face zoomed
  3x and 2x in the editor, and at 1x in the game, near and far) and mean
  CIEDE2000 after a blur of sigma 1 in linear light, each at most 0.95x
  GIMP's reduced-bleeding Floyd-Steinberg and at most 0.90x the best of the
  reference peers; no photograph worse than 1.2x GIMP on any of them; the
  refinement worse than the diffusion alone on none (each photograph, each
  measure, within a hundredth); the mean lightness shift over the
  photographs within 0.2 L* of the source.
- Seams: over 836 random gradients and 836 cuts of the photographs, the mean
  row-to-row step of the row-mean error at any row at most 1.1x its median
  over the rows.
- Speed: 836 photographs of 240 x 240 as PNG imported by `morvex-tool import
  --fit` at least 3x as fast as by a Python + Pillow script that decodes,
  quantizes (Floyd-Steinberg) and writes each face in place, and at least as
  fast on two cores (morvex-tool under taskset -c 0,1) as the script.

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
from peers import Morvex, MorvexDraft, Peers, USABLE, run, save_png  # noqa: E402

GATE_EACH = 2.0
GATE_MEAN = 1.2
PEER_GOAL = 0.90
GIMP_GOAL = 0.95
GIMP_EACH_GOAL = 1.2
DRAFT_SLACK = 1.01
LIGHTNESS_GOAL = 0.2
SEAM_GOAL = 1.1
SPEED_GOAL = 3.0
TWO_CORE_SPEED_GOAL = 1.0
TWO_CORES = "0,1"
SEAM_PICTURES = 836
BASE_FACES, EXPANSION_FACES = 786, 50
REFERENCE_PEERS = ["ImageMagick FS", "ImageMagick Riemersma", "Pillow FS", "libimagequant"]
GIMP = "GIMP FS low bleed"
DRAFT = "Morvex draft"
FIDELITY = [("S-CIELAB 13", lambda s, r: measures.scielab_error(s, r, 13)),
            ("S-CIELAB 20", lambda s, r: measures.scielab_error(s, r, 20)),
            ("S-CIELAB 40", lambda s, r: measures.scielab_error(s, r, 40)),
            ("S-CIELAB 80", lambda s, r: measures.scielab_error(s, r, 80)),
            ("blurred", measures.blurred_error)]


def verdict(ok):
    return "ok" if ok else "MISSED"


def map_all(peers, morvex, pictures, size, letter, gimp=True, draft=None):
    """Every mapper's results for the pictures, by mapper name."""
    results = {"Morvex": morvex.map(pictures, size, letter)}
    if draft is not None:
        results[DRAFT] = draft.map(pictures, ["--draft"])
    results.update({
        "ImageMagick FS": peers.magick(pictures, "FloydSteinberg"),
        "ImageMagick Riemersma": peers.magick(pictures, "Riemersma"),
        "Pillow FS": peers.pillow(pictures),
        "libimagequant": peers.libimagequant(pictures),
    })
    if gimp:
        mapped = peers.gimp(pictures)
        if mapped is not None:
            results[GIMP] = mapped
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


def fidelity(label, names, pictures, results, each=False):
    """Prints the fidelity figures of one set of pictures (and with each,
    the goals for every picture and the lightness shift); True when met."""
    figures = {m: np.array([[f(p, r) for _, f in FIDELITY] for p, r in zip(pictures, mapped)])
               for m, mapped in results.items()}
    shifts = {m: [measures.lightness_shift(p, r) for p, r in zip(pictures, mapped)] for m, mapped in results.items()}
    print("  %-24s %s %12s" % ("fidelity, " + label, " ".join("%12s" % n for n, _ in FIDELITY), "lightness"))
    for m, v in figures.items():
        print("  %-24s %s %12.3f" % (m, " ".join("%12.3f" % x for x in v.mean(axis=0)), float(np.mean(shifts[m]))))
    ok = True
    mine = figures["Morvex"].mean(axis=0)
    gimp = GIMP in figures
    if not gimp:
        print("  GIMP is not installed (gimp-console): its goals were not measured  MISSED")
        ok = False
    for k, (name, _) in enumerate(FIDELITY):
        best_peer = min(REFERENCE_PEERS, key=lambda m: figures[m][:, k].mean())
        ratio = mine[k] / figures[best_peer][:, k].mean()
        line_ok = ratio <= PEER_GOAL
        text = "  %-12s Morvex / best peer (%s) %.3f (goal at most %.2f)" % (name, best_peer, ratio, PEER_GOAL)
        if gimp:
            g = mine[k] / figures[GIMP][:, k].mean()
            line_ok = line_ok and g <= GIMP_GOAL
            text += ", / GIMP %.3f (goal at most %.2f)" % (g, GIMP_GOAL)
        print(text + "  " + verdict(line_ok))
        ok = ok and line_ok
    if not each:
        return ok
    if gimp:
        per = figures["Morvex"] / figures[GIMP]
        worst = np.unravel_index(int(np.argmax(per)), per.shape)
        over = int(np.sum(per.max(axis=1) > GIMP_EACH_GOAL))
        line_ok = over == 0
        print("  each photograph / GIMP: %d of %d over %.1f on some measure (worst %.2f, %s, %s)  %s" % (
            over, len(pictures), GIMP_EACH_GOAL, per[worst], names[worst[0]], FIDELITY[worst[1]][0], verdict(line_ok)))
        ok = ok and line_ok
    if DRAFT in figures:
        per = figures["Morvex"] / figures[DRAFT]
        worst = np.unravel_index(int(np.argmax(per)), per.shape)
        over = int(np.sum(per.max(axis=1) > DRAFT_SLACK))
        line_ok = over == 0
        print("  refined / diffusion alone: %d of %d photographs worse on some measure (worst %.3f, %s, %s; "
              "goal none over %.2f)  %s" % (over, len(pictures), per[worst], names[worst[0]], FIDELITY[worst[1]][0],
                                            DRAFT_SLACK, verdict(line_ok)))
        ok = ok and line_ok
    shift = float(np.mean(shifts["Morvex"]))
    line_ok = abs(shift) <= LIGHTNESS_GOAL
    darkest = int(np.argmin(shifts["Morvex"]))
    print("  mean lightness shift of the photographs %+.3f L* (goal within %.1f; darkest %+.2f, %s)  %s" % (
        shift, LIGHTNESS_GOAL, shifts["Morvex"][darkest], names[darkest], verdict(line_ok)))
    return ok and line_ok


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


def quality(peers, morvex, draft):
    ok = True
    for size, letter, width, height in picture_set.SIZES:
        judged = picture_set.judged_pictures(width, height)
        names = [n for _, n, _ in judged]
        pictures = [p for _, _, p in judged]
        print("\n== %s (%dx%d): %d pictures ==" % (size, width, height, len(pictures)))
        results = map_all(peers, morvex, pictures, size, letter, draft=draft)
        ok &= gate(names, pictures, results)
        for kinds, label in ((("photograph",), "photographs"), (("flat", "gradient", "transparent"), "flat, gradients")):
            chosen = [i for i, (k, _, _) in enumerate(judged) if k in kinds]
            ok &= fidelity(label, [names[i] for i in chosen], [pictures[i] for i in chosen],
                           {m: [r[i] for i in chosen] for m, r in results.items()}, each=kinds == ("photograph",))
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

    def once(cmd):
        game = os.path.join(work, "speed-game")
        shutil.rmtree(game, ignore_errors=True)
        run([tool, "demo", game])
        start = time.perf_counter()
        run([c.replace("GAME", game) for c in cmd])
        return time.perf_counter() - start

    # The three in turn, three times, so that the machine's load weighs on
    # all alike; the median of each.
    mine = [tool, "import", "GAME", folder, "--size", "large", "--fit"]
    commands = {"all": mine, "two": ["taskset", "-c", TWO_CORES] + mine,
                "pillow": [sys.executable, script, "GAME", folder, palette]}
    times = {k: [] for k in commands}
    for _ in range(3):
        for k, cmd in commands.items():
            times[k].append(once(cmd))
    median = {k: sorted(v)[1] for k, v in times.items()}
    ok = True
    cores = len(os.sched_getaffinity(0))
    print("\n== Speed: import of 836 photographs of 240x240 as PNG (Pillow's script on one core)")
    for k, goal, what in (("all", SPEED_GOAL, "on %d cores" % cores), ("two", TWO_CORE_SPEED_GOAL, "on 2 cores")):
        ratio = median["pillow"] / median[k]
        line_ok = ratio >= goal
        ok = ok and line_ok
        print("  Python + Pillow / morvex-tool import --fit %-12s %.2f (goal at least %.1f)  %s  (%.2f s against %.2f s)"
              % (what, ratio, goal, verdict(line_ok), median[k], median["pillow"]))
    return ok


# The side-by-side picture: a part of each large face at 3x (as the
# editor shows it), and two whole large faces at 1x (as the game does).
COMPARISON = [("astronaut face", (72, 40)), ("chelsea eyes", (20, 60)), ("coffee cup", (70, 60)), ("sky", (72, 72)),
              ("dusk sky", (72, 96)), ("forest", (100, 100))]
COMPARISON_WHOLE = ["dusk sky", "forest"]
COMPARISON_PART, COMPARISON_SCALE = 96, 3


def comparison(peers, morvex, out):
    from PIL import ImageDraw
    pictures = {n: p for _, n, p in picture_set.judged_pictures(240, 240)}
    rows = [(n, part, COMPARISON_SCALE) for n, part in COMPARISON if n in pictures]
    rows += [(n, None, 1) for n in COMPARISON_WHOLE if n in pictures]
    names = sorted({n for n, _, _ in rows})
    chosen = [pictures[n] for n in names]
    columns = [("source", chosen), ("Morvex", morvex.map(chosen, "large", "L"))]
    gimp = peers.gimp(chosen)
    if gimp is not None:
        columns.append(("GIMP FS reduced bleeding", gimp))
    columns += [("ImageMagick FS", peers.magick(chosen, "FloydSteinberg")), ("Pillow FS", peers.pillow(chosen))]
    tile, label, gap = COMPARISON_PART * COMPARISON_SCALE, 24, 8
    sheet = Image.new("RGB", (len(columns) * (tile + gap) + gap, label + len(rows) * (tile + gap) + gap),
                      (255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    for c, (title, images) in enumerate(columns):
        x = gap + c * (tile + gap)
        draw.text((x, 6), title, fill=(0, 0, 0))
        for r, (name, part, scale) in enumerate(rows):
            image = images[names.index(name)]
            y = label + r * (tile + gap)
            if part is None:
                shown = Image.fromarray(image)
            else:
                px, py = part
                shown = Image.fromarray(image[py:py + COMPARISON_PART, px:px + COMPARISON_PART])
                shown = shown.resize((tile, tile), Image.NEAREST)
            sheet.paste(shown, (x, y))
            if c == 0:
                draw.text((x + 4, y + shown.height - 14), "%s, %dx" % (name, scale), fill=(255, 255, 255))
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
        # The diffusion alone, through the driver the benchmark build makes
        # beside morvex-tool.
        driver = os.path.join(os.path.dirname(os.path.dirname(tool)), "bench", "map_pictures")
        draft = MorvexDraft(driver, work) if os.path.exists(driver) else None
        if "--comparison" in args:
            comparison(peers, morvex, os.path.abspath(args[args.index("--comparison") + 1]))
            return 0
        ok = True
        if "--speed-only" not in args:
            if draft is None:
                print("map_pictures is not built beside morvex-tool (-DMORVEX_BENCH=ON): the diffusion alone is not "
                      "measured")
            ok &= quality(peers, morvex, draft)
            ok &= seams(peers, morvex)
        if "--quality-only" not in args:
            ok &= speed(tool, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
