#!/usr/bin/env python3
"""Writes the small seed corpus of each fuzz target into fuzz/corpus/<target>/.

The seeds are a few valid and nearly valid inputs, so that fuzzing starts
from the forms the readers accept; ./dev.sh test replays them."""
import hashlib
import io
import json
import os
import re
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SIZES = {"large": (240, 240), "small": (64, 80), "tiny": (32, 40)}
FILES = ["G_FaceL.S9", "G_FaceS.S9", "G_FaceT.S9", "G_FacLPK.S9", "G_FacSPK.S9", "G_FacTPK.S9",
         "D_FacPnt.S9", "D_FcPtPK.S9"]
RECORD_HEADER = 16
PIXELS = [240 * 240, 64 * 80, 32 * 40]


def bitmap(width, height, top_down=True, bits=8, compression=0, cut=None):
    palette = bytes(b for i in range(256) for b in (i, 255 - i, i // 2, 0))
    pixels = bytes((x * 7 + y * 3) & 0xFF for y in range(height) for x in range(width))
    info = struct.pack("<IiiHHIIiiII", 40, width, -height if top_down else height, 1, bits, compression,
                       len(pixels), 0, 72, 256, 0)
    offset = 14 + len(info) + len(palette)
    head = struct.pack("<HIHHI", 0x4D42, offset + len(pixels), 0, 0, offset)
    data = head + info + palette + pixels
    return data[:cut] if cut else data


# The save journal's hash: xxHash's 64-bit construction (facedata/ContentHash.cpp).
M = (1 << 64) - 1
P1=0x9E3779B185EBCA87;P2=0xC2B2AE3D27D4EB4F;P3=0x165667B19E3779F9;P4=0x85EBCA77C2B2AE63;P5=0x27D4EB2F165667C5
def rotl(v,r): return ((v<<r)|(v>>(64-r)))&M
def rnd(a,i): return (rotl((a+i*P2)&M,31)*P1)&M
def h64(b,seed=0):
    n=len(b);p=0
    if n>=32:
        v=[(seed+P1+P2)&M,(seed+P2)&M,seed&M,(seed-P1)&M]
        while n-p>=32:
            for k in range(4): v[k]=rnd(v[k],int.from_bytes(b[p+8*k:p+8*k+8],'little'))
            p+=32
        h=(rotl(v[0],1)+rotl(v[1],7)+rotl(v[2],12)+rotl(v[3],18))&M
        for k in range(4): h=((h^rnd(0,v[k]))*P1+P4)&M
    else: h=(seed+P5)&M
    h=(h+n)&M
    while n-p>=8:
        h=(rotl(h^rnd(0,int.from_bytes(b[p:p+8],'little')),27)*P1+P4)&M; p+=8
    if n-p>=4:
        h=(rotl(h^((int.from_bytes(b[p:p+4],'little')*P1)&M),23)*P2+P3)&M; p+=4
    while p<n:
        h=(rotl(h^((b[p]*P5)&M),11)*P1)&M; p+=1
    h^=h>>33;h=(h*P2)&M;h^=h>>29;h=(h*P3)&M;h^=h>>32
    return h


JOURNAL_BLOCK = 4096


def blocks(offset, length):
    """The (start, length) pieces of a write, cut at every multiple of JOURNAL_BLOCK of its file."""
    at = 0
    while at < length:
        take = min(length - at, JOURNAL_BLOCK - (offset + at) % JOURNAL_BLOCK)
        yield at, take
        at += take


def journal(game_dir, sizes, records, damage=None, ended=False):
    """Per file its size and an identity (device, inode) made up from its number; each record
    (file, offset, new bytes, old bytes) carries the hashes of its blocks' old and new bytes."""
    out = b"MVXJRNL\x03" + struct.pack("<I", len(game_dir)) + game_dir
    out += b"".join(struct.pack("<qQQ", s, 0 if s < 0 else 2049, 0 if s < 0 else 131072 + i) for i, s in enumerate(sizes))
    check = h64(out)
    out += struct.pack("<Q", check)
    for file_id, offset, payload, old in records:
        head = bytes([ord("R"), file_id]) + struct.pack("<QI", offset, len(payload))
        for at, take in blocks(offset, len(payload)):
            head += struct.pack("<QQ", h64(old[at:at + take]), h64(payload[at:at + take]))
        check = h64(head, check)
        out += head + payload
    end = bytes([ord("E")]) + struct.pack("<I", len(records))
    check = h64(end, check)
    out += end + struct.pack("<Q", check)
    if ended:
        out += b"S" + struct.pack("<Q", h64(b"S", check))
    if damage is not None:
        out = bytearray(out)
        out[damage] ^= 0x01
        out = bytes(out)
    return out


def game_input(files):
    """files: per game file None (absent) or (total size, first bytes)."""
    out = b""
    for entry in files:
        if entry is None:
            out += bytes(7)
        else:
            total, start = entry
            out += bytes([1]) + total.to_bytes(4, "little") + len(start).to_bytes(2, "little") + start
    return out


def archive(records, size_index, header=None):
    total = 4 + records * (RECORD_HEADER + PIXELS[size_index])
    return total, struct.pack("<I", total if header is None else header) + bytes([0xEE]) * RECORD_HEADER + bytes(range(64))


def png(width, height, colour_type=6, cut=None, depth=8):
    """A PNG of 8-bit samples (or 16-bit with depth): colour type 6 (RGBA), 2 (RGB), 3 (indexed) or 0 (grey)."""
    channels = {6: 4, 2: 3, 3: 1, 0: 1}[colour_type] * depth // 8
    rows = b"".join(b"\x00" + bytes((x * 9 + y * 5 + c * 40) & 0xFF for x in range(width) for c in range(channels))
                    for y in range(height))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, 0))
    if colour_type == 3:
        data += chunk(b"PLTE", bytes(b for i in range(256) for b in (i, 255 - i, i // 3)))
    data += chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
    return data[:cut] if cut else data


def bitmap24(width, height):
    stride = (width * 3 + 3) & ~3
    pixels = b"".join(bytes((x * 11 + y + c * 60) & 0xFF for x in range(width) for c in range(3)).ljust(stride, b"\0")
                      for y in range(height))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0)
    head = struct.pack("<HIHHI", 0x4D42, 54 + len(pixels), 0, 0, 54)
    return head + info + pixels


# A 2 x 2 GIF with a four-colour table.
GIF = (b"GIF89a\x02\x00\x02\x00\x81\x00\x00" + bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255]) +
       b",\x00\x00\x00\x00\x02\x00\x02\x00\x00\x02\x03\x84\x1d\x05\x00;")


def game_palette():
    """The game's 256 colours as (r, g, b), from the table the program builds its palette from."""
    with open(os.path.join(HERE, "..", "facedata", "GamePalette.inc")) as f:
        values = [int(v, 16) for v in re.findall(r"0x([0-9A-Fa-f]{6})", f.read())]
    return [(v >> 16, (v >> 8) & 0xFF, v & 0xFF) for v in values]


def indexed_png(width, height, pixels):
    """An 8-bit indexed PNG of the pixels with the game's palette."""
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    rows = b"".join(b"\x00" + pixels[y * width:(y + 1) * width] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)) +
            chunk(b"PLTE", bytes(c for rgb in game_palette() for c in rgb)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def face_pack(compression=zipfile.ZIP_STORED, extra=None, own_hash=None):
    """A pack of face 12's tiny image; extra members may be added, and its hash replaced."""
    pixels = bytes(1 + (i * 7) % 250 for i in range(32 * 40))
    base = bytes(1 + (i * 3) % 250 for i in range(32 * 40))
    # The sheet of one small face under its label (drawing/ContactSheet.cpp): 72 x 99 pixels.
    preview = indexed_png(72, 99, bytes(72 * 99))
    doc = {"format": "Morvex face pack", "version": 1, "title": "seed", "author": "", "note": "",
           "created": "2024-01-01T00:00:00Z", "faceCounts": {"base": 786, "expansion": 50},
           "preview": {"sha256": hashlib.sha256(preview).hexdigest()},
           "faces": [{"number": 12, "label": "[012]", "sizes": {"tiny": {
               "base": hashlib.sha256(base).hexdigest(),
               "own": own_hash or hashlib.sha256(pixels).hexdigest()}},
               "point": {"base": {"x": 1, "y": 2}, "own": {"x": 3, "y": 4}}}]}
    members = [("pack.json", json.dumps(doc, indent=1).encode()), ("preview.png", preview),
               ("faces/012T.png", indexed_png(32, 40, pixels))] + (extra or [])
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name, data in members:
            z.writestr(zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0)), data, compress_type=compression)
    return out.getvalue()


def central_entry(archive, name):
    """The offset of the member's directory entry."""
    at = archive.index(b"PK\x01\x02")
    while archive[at + 46:at + 46 + len(name)] != name:
        at = archive.index(b"PK\x01\x02", at + 1)
    return at


def with_shared_header(archive):
    """preview.png's directory entry made to point at the face image's local header, with its sizes and
    checksum and name: two entries reading the same bytes (as a hostile pack's thousands would)."""
    face, preview = central_entry(archive, b"faces/012T.png"), central_entry(archive, b"preview.png")
    entry = archive[face:face + 46 + 14]
    return archive[:preview] + entry + archive[preview + 46 + 11:]


def with_local_name(archive, name):
    """The face image's local header naming another path of the same length than its directory entry."""
    local = struct.unpack("<I", archive[central_entry(archive, b"faces/012T.png") + 42:][:4])[0]
    return archive[:local + 30] + name + archive[local + 30 + len(name):]


def fix_directory_size(archive):
    """The end record's directory size made to agree with an edited directory."""
    end = archive.rindex(b"PK\x05\x06")
    start = struct.unpack("<I", archive[end + 16:end + 20])[0]
    return archive[:end + 12] + struct.pack("<I", end - start) + archive[end + 16:]


def with_lying_size(archive):
    """The first directory entry's compressed size set far past the archive's end."""
    at = archive.index(b"PK\x01\x02")
    return archive[:at + 20] + struct.pack("<I", 0xFFFFFFF0) + archive[at + 24:]
def flat_jpeg(width, height, orientation=None):
    """A baseline grey JPEG of one flat level: each block only its DC coefficient, two bits a block; with an
    Exif block giving the orientation."""
    def segment(marker, body):
        return b"\xff" + bytes([marker]) + struct.pack(">H", len(body) + 2) + body
    out = b"\xff\xd8"
    if orientation:
        tiff = b"II*\x00" + struct.pack("<IHHHII", 8, 1, 0x0112, 3, 1, orientation) + b"\x00\x00\x00\x00"
        out += segment(0xE1, b"Exif\x00\x00" + tiff)
    out += segment(0xDB, b"\x00" + bytes([1]) * 64)
    out += segment(0xC0, struct.pack(">BHHBBBB", 8, height, width, 1, 1, 0x11, 0))
    one_code = bytes([1]) + bytes(15) + b"\x00"
    out += segment(0xC4, b"\x00" + one_code) + segment(0xC4, b"\x10" + one_code)
    out += segment(0xDA, bytes([1, 1, 0, 0, 63, 0]))
    bits = ((width + 7) // 8) * ((height + 7) // 8) * 2
    out += bytes(bits // 8) + (bytes([0xFF >> (bits % 8)]) if bits % 8 else b"")
    return out + b"\xff\xd9"


def targa(width, height):
    """A Targa file of version 2: header, blue, green, red a pixel, footer."""
    head = bytes([0, 0, 2]) + bytes(9) + struct.pack("<HHBB", width, height, 24, 0x20)
    return head + bytes([40, 80, 200]) * (width * height) + bytes(8) + b"TRUEVISION-XFILE.\x00"


def fit_input(width, height, flags, tail):
    """The fit target's input: picture size, flags (fit, dither, output width), output height, background, zoom,
    offsets, then pixel bytes."""
    return bytes([width, height, flags, 39, 30, 60, 90]) + struct.pack("<HHH", 2000, 32768, 32768) + tail


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def main():
    write("bitmap", "tiny-top-down.bmp", bitmap(32, 40))
    write("bitmap", "small-bottom-up.bmp", bitmap(64, 80, top_down=False))
    write("bitmap", "tiny-cut-in-pixels.bmp", bitmap(32, 40, cut=1500))
    write("bitmap", "tiny-4-bit.bmp", bitmap(32, 40, bits=4))

    write("batch_import", "tiny.bin", bytes([2]) + bitmap(32, 40))
    write("batch_import", "small-expansion-other-case.bin", bytes([0x31]) + bitmap(64, 80, top_down=False))
    write("batch_import", "tiny-wrong-size.bin", bytes([2]) + bitmap(40, 32))

    base = [archive(786, 0), archive(786, 1), archive(786, 2)]
    expansion = [archive(50, 0), archive(50, 1), archive(50, 2)]
    points = [(786 * 2, bytes(range(40))), (50 * 2, bytes(range(10)))]
    write("file_check", "complete.bin", game_input(base + expansion + points))
    write("file_check", "base-only-short-small.bin", game_input([base[0], archive(3, 1), base[2], None, None, None,
                                                                 points[0], None]))
    write("file_check", "header-mismatch.bin", game_input([archive(786, 0, header=7)] + base[1:] + [None] * 5))
    write("file_check", "nothing.bin", game_input([None] * 8))

    sizes = [-1] * 8
    sizes[2] = 4 + 786 * (RECORD_HEADER + PIXELS[2])
    sizes[6] = 786 * 2
    records = [(2, 4 + RECORD_HEADER, bytes([7]) * PIXELS[2], bytes(PIXELS[2])), (6, 6, b"\x03\x04", b"\x00\x01")]
    write("save_journal", "two-records.journal", journal(b"/games/sango", sizes, records))
    sizes[0] = 4 + 786 * (RECORD_HEADER + PIXELS[0])
    write("save_journal", "ended-large.journal",
          journal(b"/games/sango", sizes, [(0, 4 + RECORD_HEADER, bytes([9]) * PIXELS[0], bytes(PIXELS[0]))], ended=True))
    write("save_journal", "empty.journal", journal(b"", [-1] * 8, []))
    write("save_journal", "damaged.journal", journal(b"/games/sango", sizes, records, damage=40))
    write("save_journal", "cut.journal", journal(b"/games/sango", sizes, records)[:-5])

    write("picture_decode", "rgba.png", png(12, 9))
    write("picture_decode", "indexed.png", png(8, 8, colour_type=3))
    write("picture_decode", "cut.png", png(16, 16, colour_type=2, cut=60))
    write("picture_decode", "rgb.bmp", bitmap24(7, 5))
    write("picture_decode", "four-colours.gif", GIF)
    write("picture_decode", "four-colours-interlaced.gif", GIF[:34] + b"\x40" + GIF[35:])
    write("picture_decode", "sixteen-bit-grey.png", png(9, 7, colour_type=0, depth=16))
    write("picture_decode", "flat.jpg", flat_jpeg(24, 16))
    write("picture_decode", "flat-turned.jpg", flat_jpeg(24, 16, orientation=6))
    write("picture_decode", "version-2.tga", targa(3, 2))

    write("picture_fit", "cover-diffuse.bin", fit_input(40, 30, 31, bytes(range(256))))
    write("picture_fit", "contain-nearest-small.bin", fit_input(5, 60, 32 | 64 | 7, bytes([200, 10, 90, 0, 30, 255])))
    write("pack_read", "one-face.mvxpack", face_pack())
    write("pack_read", "one-face-deflated.mvxpack", face_pack(zipfile.ZIP_DEFLATED))
    write("pack_read", "path-leaving.mvxpack", face_pack(extra=[("../evil.png", b"x")]))
    write("pack_read", "wrong-hash.mvxpack", face_pack(own_hash="00" * 32))
    write("pack_read", "lying-size.mvxpack", with_lying_size(face_pack(zipfile.ZIP_DEFLATED)))
    write("pack_read", "shared-local-header.mvxpack", fix_directory_size(with_shared_header(face_pack())))
    write("pack_read", "local-name-differs.mvxpack", with_local_name(face_pack(), b"../../evil.png"))

    write("picture_fit", "tiny-transparent.bin", fit_input(64, 64, 32 | 15, bytes([255, 255, 255, 0, 0, 0, 0, 128])))


if __name__ == "__main__":
    main()
