"""The mappers Morvex is compared with, each onto the same palette (entries
1-254 of the game's palette): ImageMagick 6 -remap with Floyd-Steinberg and
with Riemersma, Pillow's quantize with Floyd-Steinberg, libimagequant with
every entry a fixed colour and dithering 1.0 (a small C driver, built
here), GIMP 2.10's "Floyd-Steinberg (reduced colour bleeding)" through
gimp-console, and Morvex itself through morvex-tool.

Each mapper takes a list of pictures of one size (height x width x 3 uint8)
and returns the results the same way. Results of the peers are kept in a
cache folder by the picture's content, as they never change.
"""
import hashlib
import os
import re
import shutil
import subprocess
import tempfile

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")


def palette_colours():
    """The game's 256 colours."""
    table = open(os.path.join(ROOT, "facedata", "GamePalette.inc")).read()
    values = [int(v, 16) for v in re.findall(r"0x[0-9A-Fa-f]{6}\b", table)]
    return [((v >> 16) & 255, (v >> 8) & 255, v & 255) for v in values]


USABLE = palette_colours()[1:255]  # entry 0 is the key colour, 255 repeats 254


def magick_convert():
    """ImageMagick 6's own convert (Debian's name for it), whatever else is
    called convert on the PATH."""
    return shutil.which("convert-im6.q16") or shutil.which("convert-im6") or "convert"


def run(cmd, **kw):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, **kw)


def save_png(picture, path):
    Image.fromarray(np.asarray(picture, np.uint8)).save(path)


def load_rgb(path):
    return np.asarray(Image.open(path).convert("RGB"))


class Peers:
    def __init__(self, work, cache):
        self.work = work
        self.cache = cache
        os.makedirs(cache, exist_ok=True)
        self.remap = os.path.join(work, "palette.png")
        strip = Image.new("RGB", (len(USABLE), 1))
        strip.putdata(USABLE)
        strip.save(self.remap)
        self.pil_palette = Image.new("P", (1, 1))
        self.pil_palette.putpalette([c for rgb in USABLE + [USABLE[0]] * 2 for c in rgb])
        self._liq = None

    # --- the cache -------------------------------------------------------------

    def _key(self, method, picture):
        h = hashlib.sha1(method.encode())
        h.update(np.asarray(picture.shape, np.int64).tobytes())
        h.update(np.ascontiguousarray(picture).tobytes())
        h.update(repr(USABLE).encode())
        return os.path.join(self.cache, method + "-" + h.hexdigest() + ".png")

    def _cached(self, method, pictures, compute):
        """compute(list of (picture, out path)) writes the missing results."""
        paths = [self._key(method, p) for p in pictures]
        missing = [(p, path) for p, path in zip(pictures, paths) if not os.path.exists(path)]
        if missing:
            compute(missing)
        return [load_rgb(path) for path in paths]

    def _folder(self, name):
        folder = tempfile.mkdtemp(prefix=name + "-", dir=self.work)
        return folder

    # --- the peers -------------------------------------------------------------

    def magick(self, pictures, dither):
        """ImageMagick's -remap, a batch of pictures a command."""
        def compute(missing):
            folder = self._folder("magick")
            for start in range(0, len(missing), 200):
                batch = missing[start:start + 200]
                names = []
                for i, (picture, _) in enumerate(batch):
                    names.append(os.path.join(folder, "in-%04d.png" % (start + i)))
                    save_png(picture, names[-1])
                out = os.path.join(folder, "out-%04d.png")
                run([magick_convert()] + names + ["-dither", dither, "-remap", self.remap,
                                           "-scene", str(start), out])
                for i, (_, path) in enumerate(batch):
                    shutil.move(out % (start + i), path)
            shutil.rmtree(folder, ignore_errors=True)
        return self._cached("magick-" + dither.lower(), pictures, compute)

    def pillow(self, pictures):
        def compute(missing):
            for picture, path in missing:
                mapped = Image.fromarray(picture).quantize(palette=self.pil_palette,
                                                           dither=Image.Dither.FLOYDSTEINBERG)
                mapped.convert("RGB").save(path)
        return self._cached("pillow-fs", pictures, compute)

    def _liq_driver(self):
        if self._liq is None:
            self._liq = os.path.join(self.work, "liq_remap")
            run(["cc", "-O2", "-o", self._liq, os.path.join(HERE, "liq_remap.c"), "-limagequant"])
            self._liq_palette = os.path.join(self.work, "palette.rgb")
            open(self._liq_palette, "wb").write(bytes(c for rgb in USABLE for c in rgb))
        return self._liq

    def libimagequant(self, pictures):
        def compute(missing):
            driver = self._liq_driver()
            folder = self._folder("liq")
            h, w = missing[0][0].shape[:2]
            args = []
            for i, (picture, _) in enumerate(missing):
                rgba = np.dstack([picture, np.full(picture.shape[:2], 255, np.uint8)])
                src = os.path.join(folder, "%04d.rgba" % i)
                open(src, "wb").write(np.ascontiguousarray(rgba).tobytes())
                args += [src, os.path.join(folder, "%04d.idx" % i)]
            for start in range(0, len(args), 400):
                run([driver, self._liq_palette, str(w), str(h)] + args[start:start + 400])
            table = np.array(USABLE, np.uint8)
            for i, (_, path) in enumerate(missing):
                indices = np.frombuffer(open(os.path.join(folder, "%04d.idx" % i), "rb").read(), np.uint8)
                save_png(table[indices].reshape(h, w, 3), path)
            shutil.rmtree(folder, ignore_errors=True)
        return self._cached("liq", pictures, compute)

    def gimp(self, pictures):
        """GIMP's reduced-bleeding Floyd-Steinberg onto a custom palette, all
        pictures in one gimp-console run; None when GIMP is not installed."""
        console = shutil.which("gimp-console-2.10") or shutil.which("gimp-console")
        if console is None:
            return None

        def compute(missing):
            folder = self._folder("gimp")
            lines = ['(define pal (car (gimp-palette-new "morvex-judged")))']
            lines += ['(gimp-palette-add-entry pal "" \'(%d %d %d))' % rgb for rgb in USABLE]
            for i, (picture, path) in enumerate(missing):
                src = os.path.join(folder, "%04d.png" % i)
                save_png(picture, src)
                out = os.path.join(folder, "%04d-out.png" % i)
                lines.append(
                    '(let* ((image (car (file-png-load RUN-NONINTERACTIVE "%s" "%s"))))'
                    ' (gimp-image-convert-indexed image CONVERT-DITHER-FS-LOWBLEED CONVERT-PALETTE-CUSTOM'
                    ' 0 FALSE FALSE pal)'
                    ' (file-png-save2 RUN-NONINTERACTIVE image (car (gimp-image-get-active-drawable image))'
                    ' "%s" "%s" 0 9 0 0 0 0 0 0 0)'
                    ' (gimp-image-delete image))' % (src, src, out, out))
            lines += ["(gimp-palette-delete pal)", "(gimp-quit 0)"]
            profile = os.path.join(folder, "profile")
            env = dict(os.environ, GIMP2_DIRECTORY=profile)
            subprocess.run([console, "-i", "-d", "-f", "-n", "-b", "-"], input="\n".join(lines).encode(),
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
            for i, (_, path) in enumerate(missing):
                save_png(load_rgb(os.path.join(folder, "%04d-out.png" % i)), path)
            shutil.rmtree(folder, ignore_errors=True)
        return self._cached("gimp-fs-lowbleed", pictures, compute)


class MorvexDraft:
    """The diffusion alone, without the refinement (the fitting dialog's
    draft), through the benchmark's own driver (bench/pictures/map_pictures.cpp)."""

    def __init__(self, driver, work):
        self.driver = driver
        self.work = work

    def map(self, pictures, extra=()):
        folder = tempfile.mkdtemp(prefix="draft-", dir=self.work)
        h, w = pictures[0].shape[:2]
        args = []
        for i, picture in enumerate(pictures):
            src = os.path.join(folder, "%04d.rgb" % i)
            open(src, "wb").write(np.ascontiguousarray(picture, np.uint8).tobytes())
            args += [src, os.path.join(folder, "%04d.out" % i)]
        run([self.driver] + list(extra) + [str(w), str(h)] + args)
        results = [np.frombuffer(open(os.path.join(folder, "%04d.out" % i), "rb").read(), np.uint8).reshape(h, w, 3)
                   for i in range(len(pictures))]
        shutil.rmtree(folder, ignore_errors=True)
        return results


class Morvex:
    """morvex-tool: the pictures imported into a demo game's faces of one
    size and exported again, 836 at a time."""

    FACES = 836

    def __init__(self, tool, work):
        self.tool = tool
        self.work = work

    def map(self, pictures, size, letter, extra=()):
        results = []
        for start in range(0, len(pictures), self.FACES):
            batch = pictures[start:start + self.FACES]
            folder = tempfile.mkdtemp(prefix="morvex-", dir=self.work)
            game, source, out = (os.path.join(folder, n) for n in ("game", "in", "out"))
            os.makedirs(source)
            run([self.tool, "demo", game])
            for slot, picture in enumerate(batch):
                save_png(picture, os.path.join(source, "%03d%s.png" % (slot, letter)))
            run([self.tool, "import", game, source, "--size", size, "--fit"] + list(extra))
            run([self.tool, "export", game, out, "--size", size, "--format", "png", "--to", str(len(batch) - 1)])
            results += [load_rgb(os.path.join(out, "%03d%s.png" % (slot, letter))) for slot in range(len(batch))]
            shutil.rmtree(folder, ignore_errors=True)
        return results
