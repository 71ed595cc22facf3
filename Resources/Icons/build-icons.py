"""Builds the application icon, the components' fallback icons and the symbol glyphs.

python3 build-icons.py symbols.txt SPRITES_DIR OUTDIR: writes OUTDIR/Orlune.png and Orlune.icns, OUTDIR/Icons/<id>.png
(each component's lit picture) and OUTDIR/Icons/Symbols/<name>.png (white glyphs, two pixels a cell)."""

import os
import shutil
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from pixelart import read_blocks, rgba, scaled, write_png  # noqa: E402

# The brand mark, as the status item draws it.
MARK = [".....1.....", ".1...1...1.", "..1.....1..", "..1111111..", ".1.......1.", "1....1....1",
        ".1.......1.", "..1111111..", "..1.....1..", ".1...1...1.", ".....1....."]


def glyph(rows):
    return [[(255, 255, 255, 255) if c == "#" else (0, 0, 0, 0) for c in row] for row in rows]


def app_icon(size):
    """Gold mark with a dark glint on a near-black tile with cut corners, sixteen cells across."""
    cells = 16
    tile = [[None] * cells for _ in range(cells)]
    for y in range(cells):
        for x in range(cells):
            corner = min(x, cells - 1 - x) + min(y, cells - 1 - y)
            if corner >= 2:
                tile[y][x] = rgba(0x18181B) if (x + y) % 2 else rgba(0x0B0B0E)
    for layer, colour in ((1, 0x795500), (0, 0xFACC15)):
        for y, row in enumerate(MARK):
            for x, c in enumerate(row):
                if c == "1":
                    tile[y + 2 + layer][x + 3] = rgba(colour)
    pixels = [[p or (0, 0, 0, 0) for p in row] for row in tile]
    return scaled(pixels, size // cells)


def png_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def write_icns(path, pngs):
    entries = b"".join(kind + struct.pack(">I", len(data) + 8) + data for kind, data in pngs)
    with open(path, "wb") as out:
        out.write(b"icns" + struct.pack(">I", len(entries) + 8) + entries)


def main():
    symbols, sprites, out = sys.argv[1], sys.argv[2], sys.argv[3]
    os.makedirs(os.path.join(out, "Icons", "Symbols"), exist_ok=True)
    for name, rows in read_blocks(symbols).items():
        write_png(os.path.join(out, "Icons", "Symbols", name + ".png"), 18, 18, scaled(glyph(rows), 2))
    for file in sorted(os.listdir(sprites)):
        if file.endswith("-on.png"):
            shutil.copyfile(os.path.join(sprites, file), os.path.join(out, "Icons", file[: -len("-on.png")] + ".png"))
    kinds = []
    for size, kind in ((128, b"ic07"), (256, b"ic08"), (512, b"ic09")):
        path = os.path.join(out, "Orlune-%d.png" % size)
        write_png(path, size, size, app_icon(size))
        kinds.append((kind, png_bytes(path)))
        if size != 512:
            os.remove(path)
    os.replace(os.path.join(out, "Orlune-512.png"), os.path.join(out, "Orlune.png"))
    write_icns(os.path.join(out, "Orlune.icns"), kinds)


main()
