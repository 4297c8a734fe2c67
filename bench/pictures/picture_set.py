"""The pictures the mapping is judged on, at each face size: photographs
python3-skimage ships and photographs from other Debian packages (portraits,
an animal, flowers, wallpapers with dusk skies, misty water, a forest, fog;
whole and cut), flat colours in and out of the palette's gamut, smooth
gradients and a transparent picture on a background; and for the seam
figure many random gradients and cuts.

Each picture is an array of height x width x 3 sRGB values (uint8).
"""
import os
import random

import numpy as np
from PIL import Image
import skimage

SIZES = [("large", "L", 240, 240), ("small", "S", 64, 80), ("tiny", "T", 32, 40)]

# (name, file, the part cut out as fractions of the width and height or None)
PHOTOGRAPHS = [
    ("astronaut", "astronaut.png", None),
    ("astronaut face", "astronaut.png", (0.30, 0.03, 0.62, 0.40)),
    ("astronaut flag", "astronaut.png", (0.00, 0.00, 0.35, 0.50)),
    ("chelsea", "chelsea.png", None),
    ("chelsea eyes", "chelsea.png", (0.25, 0.15, 0.75, 0.85)),
    ("coffee", "coffee.png", None),
    ("coffee cup", "coffee.png", (0.25, 0.05, 0.70, 0.75)),
    ("coffee saucer", "coffee.png", (0.45, 0.45, 0.95, 0.95)),
    ("rocket", "rocket.jpg", None),
    ("rocket sky", "rocket.jpg", (0.10, 0.00, 0.50, 0.45)),
    ("motorcycle", "motorcycle_left.png", None),
    ("motorcycle tank", "motorcycle_left.png", (0.15, 0.25, 0.60, 0.80)),
    ("hubble", "hubble_deep_field.jpg", None),
    ("retina", "retina.jpg", None),
    ("retina centre", "retina.jpg", (0.30, 0.30, 0.70, 0.70)),
    ("ihc", "ihc.png", None),
    ("camera", "camera.png", None),
    ("camera sky", "camera.png", (0.00, 0.00, 0.50, 0.50)),
    ("moon", "moon.png", None),
    ("coins", "coins.png", None),
]

# Photographs of other Debian packages (BENCH_PACKAGES in dev.sh), by path.
WALLPAPERS = "/usr/share/wallpapers/%s/contents/images/2560x1600.jpg"
MATE = "/usr/share/backgrounds/mate/nature/%s.jpg"
SKLEARN = "/usr/lib/python3/dist-packages/sklearn/datasets/images/%s.jpg"
HOPPER = "/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg"
RACCOON = "scipy:face"  # scipy.misc.face(), from python3-scipy
DEBIAN_PHOTOGRAPHS = [
    ("hopper", HOPPER, None),
    ("hopper face", HOPPER, (0.25, 0.00, 0.80, 0.55)),
    ("raccoon", RACCOON, None),
    ("raccoon face", RACCOON, (0.35, 0.10, 0.95, 0.90)),
    ("dahlia", SKLEARN % "flower", None),
    ("summer palace", SKLEARN % "china", None),
    ("dusk sky", WALLPAPERS % "summer_1am", (0.00, 0.00, 0.60, 0.55)),
    ("dusk water", WALLPAPERS % "summer_1am", (0.30, 0.55, 0.90, 1.00)),
    ("evening glow", WALLPAPERS % "EveningGlow", None),
    ("evening glow sky", WALLPAPERS % "EveningGlow", (0.30, 0.00, 0.90, 0.40)),
    ("by the water", WALLPAPERS % "BytheWater", None),
    ("misty water", WALLPAPERS % "DarkestHour", (0.20, 0.40, 0.80, 1.00)),
    ("fog", WALLPAPERS % "ColdRipple", None),
    ("forest", WALLPAPERS % "Path", None),
    ("moss", WALLPAPERS % "OneStandsOut", None),
    ("fallen leaf", WALLPAPERS % "FallenLeaf", None),
    ("kite sky", WALLPAPERS % "Kite", (0.30, 0.10, 0.90, 0.70)),
    ("storm", MATE % "Storm", None),
    ("dune", MATE % "Dune", None),
    ("water drop", MATE % "Aqua", None),
    ("meadow", MATE % "GreenMeadow", None),
    ("ladybird", MATE % "LadyBird", None),
    ("marigold", MATE % "Garden", None),
    ("yellow flower", MATE % "YellowFlower", None),
]

FLATS = [
    ("grey 808080", (0x80, 0x80, 0x80)),
    ("skin D29C7E", (0xD2, 0x9C, 0x7E)),
    ("slate 6A7A8C", (0x6A, 0x7A, 0x8C)),
    ("dark 2A2F3A", (0x2A, 0x2F, 0x3A)),
    ("blue 0000FF", (0x00, 0x00, 0xFF)),
    ("red FF0000", (0xFF, 0x00, 0x00)),
    ("green 00C800", (0x00, 0xC8, 0x00)),
    ("magenta FF00FF", (0xFF, 0x00, 0xFF)),
]

# The transparent picture's background (not a palette colour).
TRANSPARENT_BACKGROUND = (0x60, 0x80, 0xA0)


def data_folder():
    return os.path.join(os.path.dirname(skimage.__file__), "data")


def cover(image, width, height, box=None):
    """Cuts the picture to the face's shape around the centre of the box
    (pixels; the whole picture by default) and scales it."""
    w, h = image.size
    x0, y0, x1, y1 = box if box is not None else (0, 0, w, h)
    bw, bh = x1 - x0, y1 - y0
    scale = max(width / bw, height / bh)
    cw, ch = width / scale, height / scale
    left, top = max(0.0, x0 + (bw - cw) / 2), max(0.0, y0 + (bh - ch) / 2)
    return image.resize((width, height), Image.LANCZOS, box=(left, top, left + cw, top + ch))


def _path(name):
    return name if os.path.isabs(name) else os.path.join(data_folder(), name)


def _exists(name):
    if name == RACCOON:
        return os.path.exists(os.path.join(os.path.dirname(np.__file__), "..", "scipy", "misc", "face.dat"))
    return os.path.exists(_path(name))


def _load(name):
    if name == RACCOON:
        import warnings
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            import scipy.misc
            return Image.fromarray(scipy.misc.face())
    return Image.open(_path(name)).convert("RGB")


def photographs(width, height):
    found = []
    for name, file, part in PHOTOGRAPHS + DEBIAN_PHOTOGRAPHS:
        if not _exists(file):
            continue
        image = _load(file)
        box = None
        if part is not None:
            w, h = image.size
            box = (part[0] * w, part[1] * h, part[2] * w, part[3] * h)
        found.append((name, np.asarray(cover(image, width, height, box))))
    return found


def _to_srgb(linear):
    linear = np.clip(linear, 0, 1)
    v = np.where(linear <= 0.0031308, linear * 12.92, 1.055 * linear ** (1 / 2.4) - 0.055)
    return np.clip(np.rint(v * 255), 0, 255).astype(np.uint8)


def _ramp(width, height, start, end, angle):
    """A smooth ramp from one sRGB colour to another along a direction."""
    y, x = np.mgrid[0:height, 0:width].astype(np.float64)
    d = np.cos(angle) * x + np.sin(angle) * y
    t = (d - d.min()) / max(d.max() - d.min(), 1e-9)
    a, b = np.array(start, float), np.array(end, float)
    return np.clip(np.rint(a + (b - a) * t[..., None]), 0, 255).astype(np.uint8)


def gradients(width, height):
    y, x = np.mgrid[0:height, 0:width].astype(np.float64)
    r = np.hypot((x - width / 2) / width, (y - height / 2) / height) / 0.71
    vignette = np.clip(np.rint(200 - 150 * r[..., None] * np.ones(3)), 0, 255).astype(np.uint8)
    hue = (x / width)[..., None]
    light = (y / height)[..., None]
    rainbow = 0.5 + 0.5 * np.cos(2 * np.pi * (hue - np.array([0.0, 1 / 3, 2 / 3])))
    rainbow = _to_srgb((rainbow * (0.15 + 0.7 * light)) ** 2.2)
    return [
        ("grey ramp", _ramp(width, height, (0, 0, 0), (255, 255, 255), 0.0)),
        ("sky", _ramp(width, height, (0x28, 0x50, 0xA0), (0xD8, 0xE8, 0xF8), np.pi / 2)),
        ("skin ramp", _ramp(width, height, (0x60, 0x30, 0x20), (0xF0, 0xC8, 0xA8), np.pi / 4)),
        ("deep blue", _ramp(width, height, (0x06, 0x0C, 0x38), (0x28, 0x48, 0xA8), np.pi / 2)),
        ("dusk", _ramp(width, height, (0x48, 0x44, 0x98), (0xE8, 0xB0, 0xC0), np.pi / 2)),
        ("hues", rainbow),
        ("vignette", vignette),
    ]


def transparent(width, height):
    """skimage's logo (transparent round its disc) on a flat background."""
    path = os.path.join(data_folder(), "logo.png")
    if not os.path.exists(path):
        return []
    logo = Image.open(path).convert("RGBA")
    scaled = np.asarray(cover(logo, width, height)).astype(np.float64) / 255.0
    alpha = scaled[..., 3:4]
    background = np.array(TRANSPARENT_BACKGROUND, float) / 255.0
    lin = lambda v: np.where(v <= 0.04045, v / 12.92, ((v + 0.055) / 1.055) ** 2.4)
    return [("logo on 6080A0", _to_srgb(lin(scaled[..., :3]) * alpha + lin(background) * (1 - alpha)))]


def judged_pictures(width, height):
    """(kind, name, picture) for every judged picture of one size."""
    pictures = [("photograph", n, p) for n, p in photographs(width, height)]
    pictures += [("flat", n, np.full((height, width, 3), c, np.uint8)) for n, c in FLATS]
    pictures += [("gradient", n, p) for n, p in gradients(width, height)]
    pictures += [("transparent", n, p) for n, p in transparent(width, height)]
    return pictures


def seam_gradients(width, height, count, seed=7):
    """Random smooth ramps between random colours in random directions."""
    rng = random.Random(seed)
    out = []
    for _ in range(count):
        a = tuple(rng.randrange(256) for _ in range(3))
        b = tuple(rng.randrange(256) for _ in range(3))
        out.append(_ramp(width, height, a, b, rng.uniform(0, 2 * np.pi)))
    return out


def photograph_cuts(width, height, count, seed=11):
    """Random square-ish cuts of the colour photographs, scaled to the size."""
    rng = random.Random(seed)
    sources = [_load(f) for f in sorted({f for _, f, _ in PHOTOGRAPHS}) if _exists(f)]
    out = []
    for i in range(count):
        image = sources[i % len(sources)]
        w, h = image.size
        side = rng.uniform(0.3, 1.0) * min(w, h)
        x, y = rng.uniform(0, w - side), rng.uniform(0, h - side)
        out.append(np.asarray(cover(image, width, height, (x, y, x + side, y + side))))
    return out
